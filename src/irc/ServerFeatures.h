#pragma once

#include "base/CaseMapping.h"
#include "chat/NickList.h"

#include <QString>
#include <QStringList>

namespace halyx {

struct Message;

// How a channel mode letter uses the mode arguments.
enum class ModeArgument {
    None,        // never takes one
    Always,      // takes one whether set or removed (lists, keys, member modes)
    WhenSetting, // takes one only when set with "+" (a limit)
};

// A nickname as a NAMES reply lists it, its status prefixes taken off.
struct PrefixedName
{
    NickGroup group = NickGroup::Other;
    QString nick;
    QString ranks; // the member mode letters of every prefix listed, highest first ("ov")
};

// What the server announces about itself in its 005 replies: the nickname prefixes and the mode
// letters they stand for (PREFIX), how each channel mode letter takes arguments (CHANMODES),
// which characters begin a channel name (CHANTYPES) and how names compare (CASEMAPPING). Until a
// server says otherwise the classic rules stand: "@" operator and "+" voice, v, o, k and b always
// take an argument, l only when set, only "#" begins a channel, and names compare as rfc1459. Fed every 005 reply; reset when a connection ends.
class ServerFeatures
{
public:
    ServerFeatures() { reset(); }

    // Back to the classic rules.
    void reset();
    // Reads the tokens of one 005 reply (parameters after the nickname, up to the trailing text).
    void apply(const Message &reply);
    void applyTokens(const QStringList &tokens);

    // Whether target names a channel: it begins with one of the channel types.
    bool isChannel(const QString &target) const;
    QString channelTypes() const { return chanTypes; }
    // How the server compares names (CASEMAPPING); rfc1459 until it says otherwise.
    CaseMapping caseMapping() const { return mapping; }

    // How letter takes arguments on this server.
    ModeArgument argumentOf(QChar letter) const;
    bool takesArgument(QChar letter, bool adding) const;

    // Whether letter is a member mode (like o and v): its argument is a nickname.
    bool isMemberMode(QChar letter) const { return prefixModes.contains(letter); }
    // The nick list group a member mode letter gives: operator for q, a, o (and their peers),
    // voiced for h and v. Other for letters that are no member mode.
    NickGroup groupOfMode(QChar letter) const;
    // The group of a status prefix character ("~", "&", "@" operator; "%", "+" voiced).
    NickGroup groupOfPrefix(QChar prefix) const;
    bool isPrefix(QChar c) const { return prefixChars.contains(c); }

    // Takes every status prefix off a NAMES entry ("@+nick" lists several); the highest gives
    // the group.
    PrefixedName splitName(QStringView entry) const;

    // ranks with letter added or taken away, kept highest first.
    QString withRank(const QString &ranks, QChar letter, bool adding) const;
    // The group of the highest rank held; Other for none.
    NickGroup groupOfRanks(const QString &ranks) const;

    // Whether the server watches nicknames for the client (MONITOR), and for how many at most
    // (0: no limit stated).
    bool offersMonitor() const { return monitorOffered; }
    int monitorLimit() const { return monitorMaximum; }

    QString memberModes() const { return prefixModes; }
    QString memberPrefixes() const { return prefixChars; }

private:
    void applyPrefix(const QString &value);
    void applyChanModes(const QString &value);

    QString prefixModes;  // member mode letters, highest first ("ov")
    QString prefixChars;  // their prefix characters, in the same order ("@+")
    QString listModes;    // CHANMODES type A: always an argument (lists)
    QString alwaysModes;  // type B: always an argument
    QString settingModes; // type C: an argument only when set
    QString plainModes;   // type D: never an argument
    QString chanTypes;
    CaseMapping mapping = CaseMapping::Rfc1459;
    bool monitorOffered = false;
    int monitorMaximum = 0;
};

} // namespace halyx
