/*
 * Dispatches numeric server replies through a table, built once in the constructor, that maps each
 * reply number to a handler. Depending on the number, a reply is shown on the status chat, applied
 * to the server features, passed to the inquiry reply collector, written into a channel window, or
 * turned into a signal for the channel list, notify and monitor code. A number with no handler
 * goes to the error display when ErrorReplies counts it as an error, and is otherwise ignored.
 * reset restores the per-connection channel count and the remembered user-count text.
 */
#include "irc/Numerics.h"

#include "base/EventNames.h"
#include "chat/ChatWindow.h"
#include "base/LineKind.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "base/CoreServices.h"
#include "chat/WindowList.h"
#include "irc/ErrorReplies.h"
#include "irc/InquiryReplyCollector.h"
#include "irc/ServerFeatures.h"

namespace halyx {

namespace {

// The reply numbers this client acts on.
enum Reply : int {
    Welcome = 1,
    YourHost = 2,
    Created = 3,
    MyInfo = 4,
    Supported = 5,
    UserCount = 251,
    OperatorCount = 252,
    ChannelCount = 254,
    ClientCount = 255,
    LocalUsers = 265,
    GlobalUsers = 266,
    Away = 301,
    Userhost = 302,
    Ison = 303,
    WhoisUser = 311,
    WhoisServer = 312,
    WhoisOperator = 313,
    WhoisIdle = 317,
    EndOfWhois = 318,
    WhoisChannels = 319,
    ListStart = 321,
    List = 322,
    ListEnd = 323,
    ChannelModeIs = 324,
    NoTopic = 331,
    Topic = 332,
    ListRefused = 334,
    NamesReply = 353,
    EndOfNames = 366,
    BanListEntry = 367,
    EndOfBanList = 368,
    Motd = 372,
    MotdStart = 375,
    MotdMore = 377,
    NoSuchNick = 401,
    MonitorOnline = 730,
    MonitorOffline = 731,
    MonitorListFull = 734,
    BannedFromChannel = 474,
};

// Any group without a standing of its own maps to Other.
OwnStatus ownStatusOf(NickGroup group)
{
    switch (group) {
    case NickGroup::Operator:
        return OwnStatus::Operator;
    case NickGroup::Voiced:
        return OwnStatus::Voiced;
    case NickGroup::Other:
        break;
    }
    return OwnStatus::Other;
}

} // namespace

Numerics::Numerics(const Parts &p, QObject *parent)
    : QObject(parent)
    , parts(p)
    , errors(p.windows, p.host)
{
    buildTable();
}

// Several numbers may share one handler; each is entered on its own so handle finds it with a
// single lookup.
void Numerics::route(std::initializer_list<int> numbers, Handler handler)
{
    for (const int number : numbers)
        table.insert(number, handler);
}

void Numerics::buildTable()
{
    InquiryReplyCollector &inquiry = parts.replyCollector;
    route({Welcome, YourHost, Created, MyInfo, ClientCount, Motd, MotdStart, MotdMore},
          [this](const Message &m) { showText(m); });
    // "count maximum :Current local users: 2, Max: 2": the text says it all.
    route({LocalUsers, GlobalUsers}, [this](const Message &m) {
        const QStringList f = m.parametersAfterTarget();
        // When nothing follows the target, the whole trailing text is shown instead.
        show(f.isEmpty() ? m.rest : f.constLast());
    });
    route({Supported}, [this](const Message &m) {
        parts.features.apply(m);
        // Passed on after each 005 line, so channel lookups compare names the way the server last
        // announced.
        parts.windows.setCaseMapping(parts.features.caseMapping());
    });
    for (const int number : {UserCount, OperatorCount, ChannelCount})
        route({number}, [this, number](const Message &m) { statistics(m, number); });
    route({Away}, [this](const Message &m) { away(m); });
    route({Userhost}, [&inquiry](const Message &m) { inquiry.userhost(m); });
    route({Ison}, [this](const Message &m) { Q_EMIT isonReplied(m.rest.trimmed()); });
    route({WhoisUser}, [&inquiry](const Message &m) { inquiry.whoisUser(m); });
    route({WhoisServer}, [&inquiry](const Message &m) { inquiry.whoisServer(m); });
    route({WhoisOperator}, [&inquiry](const Message &m) { inquiry.whoisOperator(m); });
    route({WhoisIdle}, [&inquiry](const Message &m) { inquiry.whoisIdle(m); });
    route({EndOfWhois}, [&inquiry](const Message &m) { inquiry.whoisEnd(m); });
    route({WhoisChannels}, [&inquiry](const Message &m) { inquiry.whoisChannels(m); });
    route({ListStart}, [this](const Message &) {
        parts.host.statusOutput(QStringLiteral("Receiving Channel List..."));
        // channels is the count from the last 254 reply, or the default, handed on for the list's
        // gauge.
        Q_EMIT channelListStarted(channels);
    });
    route({List}, [this](const Message &m) { channelListEntryReply(m); });
    route({ListEnd}, [this](const Message &) { Q_EMIT channelListEnded(); });
    route({ChannelModeIs}, [this](const Message &m) {
        // channel modes [arguments]
        QStringList arguments = m.parametersAfterTarget();
        // Both the channel and the mode string are needed; whatever follows them is passed on as
        // the mode arguments.
        if (arguments.size() < 2)
            return;
        const QString channel = arguments.takeFirst();
        const QString modes = arguments.takeFirst();
        Q_EMIT channelModesReported(channel, modes, arguments);
    });
    route({Topic}, [this](const Message &m) { topicOnJoin(m); });
    route({NoTopic}, [this](const Message &m) { noTopic(m); });
    route({ListRefused}, [this](const Message &) {
        parts.host.statusOutput(QStringLiteral("Unable to get Channel List.  Enable 'Special Processing' then try again."));
        Q_EMIT channelListRefused();
    });
    route({NamesReply}, [this](const Message &m) { names(m); });
    route({EndOfNames}, [this, &inquiry](const Message &m) {
        const QStringList f = m.parametersAfterTarget();
        // A names end for a channel with no open window or no nick list only reaches the
        // collector.
        if (ChatWindow *window = f.isEmpty() ? nullptr : parts.windows.findChannel(f.constFirst()))
            if (window->nickList())
                window->nickList()->namesEnded();
        inquiry.namesEnd(m);
    });
    route({BanListEntry}, [&inquiry](const Message &m) { inquiry.banEntry(m); });
    route({EndOfBanList}, [&inquiry](const Message &m) { inquiry.banListEnd(m); });
    route({BannedFromChannel}, [this](const Message &m) { banned(m); });
    // "nick!user@host,other!user@host" or "nick,other": the nicknames the server watches.
    const auto monitored = [](const QString &list) {
        QStringList nicks;
        for (const QString &target : list.split(u',', Qt::SkipEmptyParts))
            nicks << target.section(u'!', 0, 0).trimmed();
        return nicks;
    };
    route({MonitorOnline, MonitorOffline}, [this, monitored](const Message &m) {
        // The command string decides the state: only "730" counts as on line.
        Q_EMIT monitorReported(monitored(m.parametersAfterTarget().value(0)), m.command == QLatin1String("730"));
    });
    route({MonitorListFull}, [this, monitored](const Message &m) {
        // limit nicks :Monitor list is full.
        Q_EMIT monitorListFull(monitored(m.parametersAfterTarget().value(1)));
    });
    // No such nickname: a WHOIS waiting for it shows the server's text where it was asked, and
    // no empty record follows.
    route({NoSuchNick}, [this, &inquiry](const Message &m) {
        const MissingNick missing = inquiry.noSuchNick(m);
        // When the collector marks the reply quiet nothing is shown; otherwise the error goes to
        // the window the collector names.
        if (!missing.quiet)
            errors.show(m, missing.window);
    });
}

void Numerics::reset()
{
    channels = defaultChannelCount;
    usersText.clear();
}

void Numerics::handle(const Message &reply)
{
    if (!reply.isValid())
        return;
    // NOTICE lines come through here too and are shown as they are, before any numeric checks.
    if (reply.command == QStringLiteral("NOTICE")) {
        show(reply.rest);
        return;
    }
    // Beyond a notice, a reply carries something after its target or nothing at all.
    if (reply.separators < 3)
        return;
    bool numeric = false;
    // A non-numeric command stops here; toInt reads "005" as 5, so padded numbers still match the
    // table.
    const int number = reply.command.toInt(&numeric);
    if (!numeric)
        return;
    const auto handler = table.constFind(number);
    if (handler != table.constEnd())
        (*handler)(reply);
    else if (ErrorReplies::isError(number))
        errors.show(reply);
}

void Numerics::show(const QString &text)
{
    parts.statusChat.addLine(LineKind::Other, text);
}

void Numerics::showText(const Message &reply)
{
    show(reply.rest);
}

void Numerics::statistics(const Message &reply, int number)
{
    QString text = reply.rest;
    // Every colon is removed, so "2 :operator(s) online" reads "2 operator(s) online".
    text.remove(u':');
    switch (number) {
    case UserCount:
        // The 251 text is kept until 252 arrives, and the two then go to the status line as one,
        // joined by a comma.
        usersText = text;
        break;
    case OperatorCount:
        parts.host.statusOutput(usersText + QStringLiteral(", ") + text);
        break;
    case ChannelCount: {
        // count :channels formed
        bool ok = false;
        const int count = reply.parametersAfterTarget().value(0).toInt(&ok);
        // A count the server cannot state keeps the gauge's maximum generous.
        channels = ok && count > 0 ? count : defaultChannelCount;
        parts.host.statusOutput(text);
        break;
    }
    default:
        break;
    }
    // Every statistics reply is also written to the status chat, whatever the switch did.
    show(text);
}

void Numerics::away(const Message &reply)
{
    // nick :message (a server that leaves out the ":" still sends the whole message)
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() < 2)
        return;
    // Everything after the nickname is joined with blanks, so parameters ann, gone, out give "ann
    // is AWAY (gone out)".
    const QString message = f.mid(1).join(u' ');
    parts.host.statusOutput(QStringLiteral("%1 is AWAY (%2)").arg(f.at(0), message));
}

void Numerics::topicOnJoin(const Message &reply)
{
    // channel :topic
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() < 2)
        return;
    const QString channel = f.constFirst();
    const QString topic = f.constLast();
    ChatWindow *window = parts.windows.findChannel(channel);
    if (!window)
        return;
    window->setTopic(topic);
    // The topic line is written only when takeTopicAsked returns true; the stored topic and the
    // event happen either way.
    if (window->takeTopicAsked())
        parts.windows.addLine(window, QStringLiteral("TOPIC: ") + topic, LineKind::Server);
    parts.host.raiseEvent(window, EventNames::initialTopic, {channel, topic});
}

void Numerics::noTopic(const Message &reply)
{
    // channel :No topic is set
    const QStringList f = reply.parametersAfterTarget();
    ChatWindow *window = f.isEmpty() ? nullptr : parts.windows.findChannel(f.constFirst());
    if (!window)
        return;
    // An empty topic replaces any earlier one.
    window->setTopic(QString());
    if (window->takeTopicAsked())
        parts.windows.addLine(window, QStringLiteral("*** No topic is set."), LineKind::Server);
}

void Numerics::names(const Message &reply)
{
    // [= * @] channel :names — servers of old leave the channel kind out.
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() < 2)
        return;
    // The channel is counted from the end, so the optional kind symbol does not shift it: "= #c :a
    // b" and "#c :a b" both give #c.
    const QString channel = f.at(f.size() - 2);
    const QString list = f.last();
    ChatWindow *window = parts.windows.findChannel(channel);
    if (!window || !window->nickList()) {
        // Names for a channel with no window or no nick list go to the collector instead.
        parts.replyCollector.names(channel, list);
        return;
    }
    const QString own = parts.host.ownNickname();
    std::vector<NickList::RankedMember> members;
    // Blanks plus one covers every entry, with room to spare when blanks repeat.
    members.reserve(std::size_t(list.count(u' ')) + 1);
    for (const QStringView entry : QStringView(list).tokenize(u' ', Qt::SkipEmptyParts)) {
        PrefixedName name = parts.features.splitName(entry);
        if (name.nick.isEmpty())
            continue;
        // The size check rejects most names before the case-blind compare; a match sets the user's
        // own standing from the entry's group.
        if (name.nick.size() == own.size() && name.nick.compare(own, Qt::CaseInsensitive) == 0)
            window->setOwnStatus(ownStatusOf(name.group));
        // Every rank listed is kept (all of them when the server sends multi-prefix NAMES), so
        // losing one later still shows the others.
        members.push_back({name.group, std::move(name.nick), std::move(name.ranks)});
    }
    // All members from one reply go to the nick list in a single call.
    window->nickList()->addManyRanked(members);
}

void Numerics::banned(const Message &reply)
{
    const QStringList f = reply.parametersAfterTarget();
    if (f.isEmpty())
        return;
    parts.host.statusOutput(QStringLiteral("Can't Join %1.  You're Banned from this Channel.").arg(f.at(0)));
    // The chat the join was typed in hears it too, in the server's words.
    if (ChatWindow *chat = errors.chatFor(f.at(0)))
        parts.windows.addLine(chat, QStringLiteral("*** ") + ErrorReplies::text(reply), LineKind::Server);
}

void Numerics::channelListEntryReply(const Message &reply)
{
    // channel users :topic
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() < 2)
        return;
    // A missing topic becomes an empty string, and a user count that is not a number becomes 0.
    Q_EMIT channelListEntry(f.at(0), f.at(1).toInt(), f.size() >= 3 ? f.last() : QString());
}

} // namespace halyx
