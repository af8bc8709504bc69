/*
 * Builds the fixed sample a theme preview draws: a short channel conversation as pairs of line
 * kind and raw text, and a nick list of group letters and nicknames. The text still holds the raw
 * control characters, so the caller handles each code itself. Both functions build fresh lists on
 * every call and share no state.
 */
#include "themes/PreviewSample.h"

namespace halyx::PreviewSample {

QList<QPair<LineKind, QString>> lines()
{
    // Bold, reverse and underline lines wrap their text in the same code twice, turning the effect
    // on and then off. The coloured word puts a colour code with a number pair before each letter
    // and ends with the plain code.
    const QChar bold(0x02), colour(0x03), plain(0x0F), reverse(0x16), underline(0x1F);
    const QString word = colour + QStringLiteral("8,2T") + colour + QStringLiteral("11,10h") + colour
        + QStringLiteral("13,6e") + colour + QStringLiteral("9,3m") + colour + QStringLiteral("7,5e") + plain;
    return {
        {LineKind::Server, QStringLiteral("*** Mira (mira@lakeside.example) has joined #halyx")},
        {LineKind::Other, QStringLiteral("<Mira> Hello everybody, how is the new look coming along?")},
        {LineKind::Server, QStringLiteral("*** Tobin (tobin@harbour.example) has joined #halyx")},
        {LineKind::You, QStringLiteral("<Tobin> Hi Mira! It is coming along nicely.")},
        {LineKind::Server, QStringLiteral("*** ChanServ sets mode: +o Tobin")},
        {LineKind::You, QStringLiteral("<Tobin> Let's see how this theme shows the text codes people use.")},
        {LineKind::Other, QStringLiteral("<Mira> HalyxIRC can show the codes that other clients send:")},
        {LineKind::Other, QStringLiteral("<Mira> ") + bold + QStringLiteral("This text is bold.") + bold},
        {LineKind::Other, QStringLiteral("<Mira> ") + reverse + QStringLiteral("This text is reversed.") + reverse},
        {LineKind::Other, QStringLiteral("<Mira> ") + underline + QStringLiteral("This text is underlined.") + underline},
        {LineKind::Other, QStringLiteral("<Mira> ") + word},
        {LineKind::Other, QStringLiteral("<Mira> Some themes switch these codes off, so they show as plain text.")},
    };
}

QList<Member> members()
{
    // Tobin, who speaks as You and is given +o in the sample, is in group 'a'; Mira, who speaks as
    // Other, is in 'b'.
    return {
        {'a', QStringLiteral("Tobin")},  {'a', QStringLiteral("Ardent")}, {'a', QStringLiteral("Quill")},
        {'a', QStringLiteral("Sable")},  {'b', QStringLiteral("Mira")},   {'b', QStringLiteral("Juniper")},
        {'b', QStringLiteral("Pike")},   {'c', QStringLiteral("Hollis")}, {'c', QStringLiteral("Wren")},
        {'c', QStringLiteral("Dorian")}, {'c', QStringLiteral("Fable")},  {'c', QStringLiteral("Otto")},
    };
}

} // namespace halyx::PreviewSample
