/*
 * Tracks the running style of an IRC message while its control codes are read. Bold, underline,
 * reverse and plain toggle or reset fields, and the colour code also consumes its digits from the
 * rest of the text. style() folds the current fields into a WordStyle for the next word. Codes the
 * user chose to ignore leave their fields unchanged.
 */
#include "chat/TextFormat.h"

#include "themes/Theme.h"

namespace halyx {

namespace {

bool isAsciiDigit(QStringView rest)
{
    return !rest.isEmpty() && rest.front() >= QLatin1Char('0') && rest.front() <= QLatin1Char('9');
}

bool startsWithComma(QStringView rest)
{
    return !rest.isEmpty() && rest.front() == QLatin1Char(',');
}

int takeDigit(QStringView &rest)
{
    // Callers check isAsciiDigit first; rest is left starting after the digit.
    const int digit = rest.front().unicode() - '0';
    rest = rest.mid(1);
    return digit;
}

// Colour numbers 0 to 15 name a palette entry; larger numbers are consumed but not applied.
constexpr int paletteSize = 16;

} // namespace

// Bold starts from the line's own bold, so a bold code inside a bold line turns bold off.
FormatState::FormatState(LineKind lineKind, bool lineBold, const IgnoredCodes &ignoredCodes)
    : kind(lineKind)
    , baseBold(lineBold)
    , ignored(ignoredCodes)
    , bold(lineBold)
{
}

WordStyle FormatState::style() const
{
    // backgroundOverride, set by reverse and by background colours, wins over background; with
    // neither set, the kind's colour is used.
    const quint8 back = backgroundOverride ? *backgroundOverride : background.value_or(WordStyle::KindColour);
    return WordStyle::make(kind, bold, underline, text, opaque, back);
}

void FormatState::apply(QChar code, QStringView &rest)
{
    switch (code.unicode()) {
    case IrcCodes::Bold:
        if (!ignored.bold)
            bold = !bold;
        break;
    case IrcCodes::Underline:
        if (!ignored.underline)
            underline = !underline;
        break;
    case IrcCodes::Reverse:
        if (!ignored.reverse)
            applyReverse();
        break;
    // Plain is applied even when some codes are ignored.
    case IrcCodes::Plain:
        applyPlain();
        break;
    case IrcCodes::Colour:
        applyColour(rest);
        break;
    default:
        break;
    }
}

// Reverse always swaps the kind's own colours, whatever colour codes set before it.
void FormatState::applyReverse()
{
    // Turning reverse off goes back to the kind's colours, not to the colours set before reverse
    // was turned on.
    if (!reversed) {
        background = WordStyle::KindColour;
        text = WordStyle::ViewBackground;
        backgroundOverride = WordStyle::KindColour;
        opaque = true;
    } else {
        text = WordStyle::KindColour;
        background.reset();
        backgroundOverride.reset();
        opaque = false;
    }
    reversed = !reversed;
}

void FormatState::applyPlain()
{
    // Bold goes back to the line's own bold, not to plain text.
    bold = baseBold;
    underline = false;
    text = WordStyle::KindColour;
    background.reset();
    backgroundOverride.reset();
    opaque = false;
    reversed = false;
}

// The colour code takes one or two digits of text colour and, after a comma, up to two digits of
// background colour. The digits are removed even when the number names no colour (16 and above).
void FormatState::applyColour(QStringView &rest)
{
    opaque = false;
    // A bare colour code with no digit resets both text and background colours.
    if (!isAsciiDigit(rest)) {
        text = WordStyle::KindColour;
        background.reset();
        backgroundOverride.reset();
        return;
    }
    int number = takeDigit(rest);
    // The comma may be anywhere later in the text, and a second digit is still taken first:
    // "12,04" gives text 12 and background 4, and "5,3" gives text 5 and background 3.
    if (rest.contains(QLatin1Char(','))) {
        if (isAsciiDigit(rest))
            number = number * 10 + takeDigit(rest);
        else if (startsWithComma(rest))
            rest = rest.mid(1);
        if (!ignored.textColour && number < paletteSize)
            text = quint8(number);
        if (startsWithComma(rest))
            rest = rest.mid(1);
        int back = -1;
        // Up to two background digits are taken. back stays -1 when no digit follows, and qMax
        // turns -1 into 0 before the first digit is added, so "07" gives 7.
        for (int taken = 0; taken < 2 && isAsciiDigit(rest); ++taken)
            back = qMax(back, 0) * 10 + takeDigit(rest);
        if (back >= 0 && back < paletteSize && !ignored.backColour) {
            background = quint8(back);
            backgroundOverride = quint8(back);
            opaque = true;
        }
        return;
    }
    // Without a comma, at most two digits are taken, so "123" sets colour 12 and leaves "3" as
    // text.
    if (isAsciiDigit(rest))
        number = number * 10 + takeDigit(rest);
    if (!ignored.textColour && number < paletteSize) {
        text = quint8(number);
        background.reset();
    }
}

} // namespace halyx
