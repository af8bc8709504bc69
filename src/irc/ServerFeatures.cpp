/*
 * Holds what the server announced in its 005 replies as plain strings of mode letters and
 * characters, and answers questions about modes, prefixes and channel names from them. apply drops
 * the trailing text and hands the rest to applyTokens, which splits each KEY=VALUE token and
 * passes PREFIX and CHANMODES to their own parsers. The query methods only read these strings, so
 * their answers follow the latest reply, or the classic defaults that reset restores.
 */
#include "irc/ServerFeatures.h"

#include "irc/Message.h"

namespace halyx {

namespace {

// These known characters are grouped by these fixed lists first; only other characters fall back
// to the server's PREFIX order.
const QString operatorPrefixes = QStringLiteral("~&@");
const QString voicedPrefixes = QStringLiteral("%+");

} // namespace

void ServerFeatures::reset()
{
    prefixModes = QStringLiteral("ov");
    prefixChars = QStringLiteral("@+");
    listModes = QStringLiteral("b");
    alwaysModes = QStringLiteral("k");
    settingModes = QStringLiteral("l");
    plainModes = QStringLiteral("imnpst");
    chanTypes = QStringLiteral("#");
    mapping = CaseMapping::Rfc1459;
    monitorOffered = false;
    monitorMaximum = 0;
}

void ServerFeatures::apply(const Message &reply)
{
    // After the user's nickname; a trailing text ("are supported by this server") holds a blank
    // and is no token.
    QStringList tokens = reply.parametersAfterTarget();
    if (!tokens.isEmpty() && tokens.constLast().contains(QLatin1Char(' ')))
        tokens.removeLast();
    applyTokens(tokens);
}

void ServerFeatures::applyTokens(const QStringList &tokens)
{
    for (const QString &token : tokens) {
        const qsizetype eq = token.indexOf(QLatin1Char('='));
        // Keys are compared in upper case so "prefix=" also matches; the value keeps its case. A
        // leading "-" marks a token that withdraws an earlier setting.
        const QString key = (eq < 0 ? token : token.left(eq)).toUpper();
        const QString value = eq < 0 ? QString() : token.mid(eq + 1);
        if (key == QLatin1String("PREFIX"))
            applyPrefix(value);
        else if (key == QLatin1String("CHANMODES"))
            applyChanModes(value);
        else if (key == QLatin1String("CHANTYPES"))
            chanTypes = value.isEmpty() ? QStringLiteral("#") : value;
        else if (key == QLatin1String("-CHANTYPES"))
            chanTypes = QStringLiteral("#");
        else if (key == QLatin1String("CASEMAPPING"))
            mapping = CaseFolding::fromName(value);
        else if (key == QLatin1String("-CASEMAPPING"))
            mapping = CaseMapping::Rfc1459;
        else if (key == QLatin1String("MONITOR")) {
            monitorOffered = true;
            // toInt gives 0 for a missing or non-numeric value, and qMax turns a negative one into
            // 0, so both read as "no limit stated".
            monitorMaximum = qMax(0, value.toInt());
        } else if (key == QLatin1String("-MONITOR"))
            monitorOffered = false;
    }
}

void ServerFeatures::applyPrefix(const QString &value)
{
    // "(qaohv)~&@%+": letters and characters pair up in order. A value that does not pair up is
    // not trusted; the classic pair stands.
    const qsizetype close = value.indexOf(QLatin1Char(')'));
    // A value that is not "(...)..." leaves the pair as it was; only an empty "PREFIX=" clears
    // both, leaving no member modes.
    if (!value.startsWith(QLatin1Char('(')) || close < 0) {
        if (value.isEmpty()) {
            prefixModes.clear();
            prefixChars.clear();
        }
        return;
    }
    // For "(ov)@+", close is 3, so modes is "ov" and chars is "@+".
    const QString modes = value.mid(1, close - 1);
    const QString chars = value.mid(close + 1);
    if (modes.size() != chars.size())
        return;
    prefixModes = modes;
    prefixChars = chars;
}

void ServerFeatures::applyChanModes(const QString &value)
{
    const QStringList kinds = value.split(QLatin1Char(','));
    // Fewer than four comma groups leaves every kind unchanged; groups past the fourth are
    // ignored.
    if (kinds.size() < 4)
        return;
    listModes = kinds.at(0);
    alwaysModes = kinds.at(1);
    settingModes = kinds.at(2);
    plainModes = kinds.at(3);
}

bool ServerFeatures::isChannel(const QString &target) const
{
    return !target.isEmpty() && chanTypes.contains(target.at(0));
}

ModeArgument ServerFeatures::argumentOf(QChar letter) const
{
    // Member modes take an argument both ways, since it is the member's nickname.
    if (prefixModes.contains(letter) || listModes.contains(letter) || alwaysModes.contains(letter))
        return ModeArgument::Always;
    if (settingModes.contains(letter))
        return ModeArgument::WhenSetting;
    return ModeArgument::None;
}

bool ServerFeatures::takesArgument(QChar letter, bool adding) const
{
    switch (argumentOf(letter)) {
    case ModeArgument::Always: return true;
    case ModeArgument::WhenSetting: return adding;
    case ModeArgument::None: return false;
    }
    return false;
}

NickGroup ServerFeatures::groupOfPrefix(QChar prefix) const
{
    if (operatorPrefixes.contains(prefix))
        return NickGroup::Operator;
    if (voicedPrefixes.contains(prefix))
        return NickGroup::Voiced;
    // A character this client does not know: ranked at or above "@" it stands for an operator.
    const qsizetype rank = prefixChars.indexOf(prefix);
    if (rank < 0)
        return NickGroup::Other;
    const qsizetype opRank = prefixChars.indexOf(QLatin1Char('@'));
    return opRank >= 0 && rank <= opRank ? NickGroup::Operator : NickGroup::Voiced;
}

NickGroup ServerFeatures::groupOfMode(QChar letter) const
{
    const qsizetype rank = prefixModes.indexOf(letter);
    // A letter without a character at the same position gives Other.
    if (rank < 0 || rank >= prefixChars.size())
        return NickGroup::Other;
    return groupOfPrefix(prefixChars.at(rank));
}

PrefixedName ServerFeatures::splitName(QStringView entry) const
{
    PrefixedName name;
    qsizetype i = 0;
    // Leading characters are consumed while they are prefixes; the first other character starts
    // the nickname. With the defaults "@+nick" gives ranks "ov", group Operator and nick "nick";
    // an entry of prefixes only gives an empty nick.
    for (; i < entry.size(); ++i) {
        const qsizetype rank = prefixChars.indexOf(entry.at(i));
        if (rank < 0)
            break;
        if (rank < prefixModes.size())
            name.ranks = withRank(name.ranks, prefixModes.at(rank), true);
        const NickGroup group = groupOfPrefix(entry.at(i));
        // The letters of the groups sort highest first, so the smaller one wins.
        if (char(group) < char(name.group))
            name.group = group;
    }
    name.nick = entry.mid(i).toString();
    return name;
}

QString ServerFeatures::withRank(const QString &ranks, QChar letter, bool adding) const
{
    // The first rank is the whole list: most members of a NAMES reply hold at most one.
    if (adding && ranks.isEmpty() && prefixModes.count(letter) == 1)
        return QString(letter);
    QString kept;
    // In the server's order, highest first; letters the server does not rank go last.
    for (const QChar mode : prefixModes)
        if ((mode == letter) ? adding : ranks.contains(mode))
            kept += mode;
    for (const QChar mode : ranks)
        if (!prefixModes.contains(mode) && mode != letter)
            kept += mode;
    return kept;
}

NickGroup ServerFeatures::groupOfRanks(const QString &ranks) const
{
    // Starting from Other makes empty ranks give Other; letters that are no member mode give Other
    // too and never win.
    NickGroup best = NickGroup::Other;
    for (const QChar mode : ranks) {
        const NickGroup group = groupOfMode(mode);
        if (char(group) < char(best))
            best = group;
    }
    return best;
}

} // namespace halyx
