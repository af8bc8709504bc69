/*
 * Turns what the user types in a chat into protocol lines, echoed window lines and calls on the
 * command host. submit converts format codes and records the origin, then routes the text: a
 * leading "/" goes to interpret, a "!" line with a blank may become a request, and anything else
 * is sent as plain text line by line. interpret matches the lowered line against a static command
 * table in table order, and the first entry whose word prefixes it wins. An unmatched line goes to
 * runAlias, which stores an alias definition or expands a stored alias and calls interpret again
 * one level deeper, capped by maxAliasDepth and maxAliasLength. Message text goes through
 * sendMessage, which cuts it into pieces that each fit one protocol line.
 */
#include "commands/CommandInterpreter.h"

#include "base/EventNames.h"
#include "base/OutgoingLines.h"
#include "chat/ChatWindow.h"
#include "chat/FormatCodes.h"
#include "chat/NickList.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "commands/CommandHost.h"
#include "commands/IgnoreCommands.h"
#include "commands/MessageSplitter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace halyx {

namespace {

// An alias's expanded line is at most this long (far beyond any protocol line or paste).
constexpr qsizetype maxAliasLength = 64 * 1024;

// Built once per interpret call and handed to every table entry: the chat the line was typed in
// (may be null), its kind, and the default destination, which is the chat's label.
struct Context
{
    ChatWindow *chat;
    ChatKind kind;
    QString target;
};

// The first word and the rest: the text before and after the first blank (no blank: an empty
// first word and the whole text as the rest).
std::pair<QString, QString> splitFirst(const QString &text)
{
    // Example: "bob hello there" gives {"bob", "hello there"}, while "bob" gives {"", "bob"};
    // callers that want a lone word in first therefore append a blank before splitting.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {QString(), text};
    return {text.left(blank), text.mid(blank + 1)};
}

// One row of the command table; rows are tried in vector order, so an earlier word that prefixes a
// later one would hide it unless wholeWord keeps them apart.
struct Command
{
    // Lowercase, slash included, and may hold a blank ("/dcc send"); it is compared against the
    // lowered typed line with startsWith.
    const char *word;
    // When set, the row is skipped outside channel windows and the search goes on to later rows
    // and then to aliases.
    bool channelOnly;
    std::function<void(CommandInterpreter &, CommandHost &, const Context &, const QString &rest)> run;
    // Taken only as a word of its own (followed by a blank or nothing), so the short names of
    // other clients' commands never swallow longer aliases.
    bool wholeWord = false;
};

// "/leave" and the commands like it: a channel is parted, other chats close.
void leaveChat(CommandHost &host, ChatWindow *chat)
{
    // A null chat (a line run with no window) leaves nothing.
    if (!chat)
        return;
    // Only channels raise the leaving event, carrying the channel name, and they raise it before
    // the window list drops the chat.
    if (chat->isChannel())
        host.raiseEvent(chat, EventNames::youLeaving, {chat->channelName()});
    host.windows().leave(chat);
}

void showIn(CommandHost &host, ChatWindow *chat, const QString &text, LineKind kind)
{
    // Without a chat the line is dropped, not redirected to the status list.
    if (chat)
        host.windows().addLine(chat, text, kind);
}

} // namespace

QStringList CommandInterpreter::helpText()
{
    // The lines /help prints, each shown as its own server-style line in the asking chat.
    return {
        QStringLiteral("----- Command Reference -----"),
        QStringLiteral("  /showtopic  -  Shows the current Topic"),
        QStringLiteral("  /leave  -  Exits the current Chat"),
        QStringLiteral("  /clear  -  Exits the Chat window"),
        QStringLiteral("  /join #channelname  -  Joins the channel called #channelname"),
        QStringLiteral("  /nick  -  Changes your Nickname to nick"),
        QStringLiteral("  /whois nick  -  Does a Whois on nick"),
        QStringLiteral("  /version nick  -  Does a Version on nick"),
        QStringLiteral("  /ping nick  -  Does a Ping on nick"),
        QStringLiteral("  /time nick  -  Does a Time on nick"),
        QStringLiteral("  /action message  -  Does action with message in current Chat"),
        QStringLiteral("  /me message  -  Does action with message in current Chat"),
        QStringLiteral("  /msg dest message -  Sends a Private Message to dest"),
        QStringLiteral("  /ctcp dest message -  Sends a CTCP to dest with message"),
        QStringLiteral("  /kick nick message  -  Kicks nick with message"),
        QStringLiteral("  /invite nick #channelname -  Invites nick to channelname"),
        QStringLiteral("  /topic topictext  -  Sets the Topic to topictext in current Channel"),
        QStringLiteral("  /omsg message  -  Sends message to Ops in Channel."),
        QStringLiteral("  /mode nickorchannel mode argument -  Sets mode in nickorchannel"),
        QStringLiteral("  /sound soundfile  -  Plays soundfile (.wav or .mid) in current Chat"),
        QStringLiteral("  /names #channelname  - List the users in #channelname"),
        QStringLiteral("  /list  -  Fills the Channel List page with the server's channels"),
        QStringLiteral("  /statusclear  -  Clears the status list"),
        QStringLiteral("  /ignore nick [minutes]  -  Ignores nick (for the default ignore time when no minutes are given, 0 for good)"),
        QStringLiteral("  /unignore nick  -  Takes nick off the ignore list"),
        QStringLiteral("  /dns nickname  -  Gets the IP address for nickname"),
        QStringLiteral("  /notice nickorchannel message  -  Sends a Notice to nick or channel"),
        QStringLiteral("  /raw rawservercommand -  Sends rawservercommand to server in RFC 1459 form"),
        QStringLiteral("  /dcc send nickname filename -  Sends file like '/home/you/photo.jpg' to nick"),
        QStringLiteral("  /dcc chat nickname  -  Requests DCC Chat with nickname"),
        QStringLiteral("  /run filename  -  Opens the filename.  filename must be full path like '/home/you/readme.txt' or "
                       "'/usr/bin/gedit'"),
        QStringLiteral("  /text filename  -  Displays the text file in current chat.  filename must be full path like "
                       "'/home/you/readme.txt'"),
        QStringLiteral("  /topic  -  Shows the Topic of the current Channel as the server has it"),
        QStringLiteral("  /part  -  Leaves the current Channel (the same as /leave)"),
        QStringLiteral("  /close  -  Closes the current Chat (leaving a Channel)"),
        QStringLiteral("  /j #channelname  -  The same as /join"),
        QStringLiteral("  /query nick message  -  Opens a Private Chat with nick and sends message"),
        QStringLiteral("  /quit message  -  Disconnects from the server, saying message"),
        QStringLiteral("  Tab  -  Completes the nickname (or #channel) you are typing; press again for the next"),
        QStringLiteral("----- End -----"),
    };
}

void CommandInterpreter::show(ChatWindow *chat, const QString &text, int style)
{
    // style arrives as an int from the table's lambdas and is cast back to LineKind.
    showIn(host, chat, text, LineKind(style));
}

void CommandInterpreter::sendMessage(MessageLine build, const QString &target, const QString &text)
{
    // The line built with no text is the part every piece shares.
    for (const QString &piece : MessageSplitter::split(text, MessageSplitter::budgetAfter(build(target, QString()))))
        host.sendLine(build(target, piece));
}

void CommandInterpreter::submit(ChatWindow *chat, const QString &typed)
{
    // A null chat or text of blanks only sends and shows nothing, and raises no event.
    if (!chat || typed.trimmed().isEmpty())
        return;
    // Format codes are converted first, so the checks for "/" and "!" below look at the converted
    // text.
    const QString text = FormatCodes::toWire(typed);
    const QString target = chat->label();
    // The origin is noted before routing, for slash commands as well as plain text.
    host.windows().typedOrigins().note(chat, text);
    if (text.startsWith(QLatin1Char('/'))) {
        interpret(chat, chat->kind(), target, text);
        // The event carries the converted text and is raised after the command has run.
        host.raiseEvent(chat, EventNames::youSending, {text});
        return;
    }
    // A "!" line is tried as a request only if its trimmed text holds a blank; when makeRequest
    // declines (returns false), the same line goes out as ordinary chat text.
    if (text.startsWith(QLatin1Char('!')) && text.trimmed().contains(QLatin1Char(' ')) && makeRequest(chat, text))
        return;
    sendPlainText(chat, text);
    host.raiseEvent(chat, EventNames::youSending, {text});
}

void CommandInterpreter::sendPlainText(ChatWindow *chat, const QString &text)
{
    QString normalised = text;
    // CRLF becomes LF so a pasted block splits into single lines; empty lines between them are
    // skipped rather than sent as empty messages.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString own = host.ownNickname();
    for (const QString &line : normalised.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        // A DCC chat has no server-side target, so each line goes over its own connection with a
        // newline; every other chat gets a PRIVMSG to its label, cut to fit.
        if (chat->kind() == ChatKind::DccChat)
            host.sendOverDcc(chat, line + QLatin1Char('\n'));
        else
            sendMessage(&OutgoingLines::privmsg, chat->label(), line);
        // Each line is echoed as "<own nick> line" after it is handed on for sending.
        show(chat, QStringLiteral("<%1> %2").arg(own, line), int(LineKind::You));
    }
}

bool CommandInterpreter::makeRequest(ChatWindow *chat, const QString &text)
{
    // Example: "!bob song.mp3" gives request "bob song.mp3", blank at 3, nickname "bob" and asked
    // "song.mp3"; "! x" trims to "x" with no blank, so it is declined.
    const QString request = text.mid(1).trimmed();
    const qsizetype blank = request.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return false;
    const QString nickname = request.left(blank);
    const QString rawRest = request.mid(blank + 1);
    const QString asked = rawRest.trimmed();
    // In a channel the nickname must be in the nick list; without a nick list, or with an unlisted
    // name, the request is declined and the line is sent as plain text.
    if (chat->isChannel() && !(chat->nickList() && chat->nickList()->contains(nickname)))
        return false;
    // The line sent is rebuilt from the trimmed question, so extra blanks typed after the nickname
    // are dropped.
    const QString line = QLatin1Char('!') + nickname + QLatin1Char(' ') + asked;
    // Requests go to the nickname when the user prefers them private or the chat is not a channel,
    // and otherwise to the channel itself.
    const QString target = host.requestsGoPrivately() || !chat->isChannel() ? nickname : chat->channelName();
    // A request is one unit: cut by the server on its way, it would ask for another name.
    if (line.toUtf8().size() > MessageSplitter::budgetAfter(OutgoingLines::privmsg(target, QString()))) {
        show(chat, QStringLiteral("- This request is too long to send in one line: ") + asked, int(LineKind::Server));
        // Returning true stops submit from sending the refused line as plain text.
        return true;
    }
    // In a DCC chat the question also goes over the DCC connection with CRLF, before the PRIVMSG
    // to the target.
    if (chat->kind() == ChatKind::DccChat)
        host.sendOverDcc(chat, rawRest + QStringLiteral("\r\n"));
    host.sendLine(OutgoingLines::privmsg(target, line));
    show(chat, QStringLiteral("- Requesting %1 from %2.").arg(asked, nickname),
         int(LineKind::Server));
    // Only DCC chats raise the sending event here; for other chats submit returns without raising
    // it.
    if (chat->kind() == ChatKind::DccChat)
        host.raiseEvent(chat, EventNames::youSending, {text});
    return true;
}

void CommandInterpreter::sendTextFile(ChatWindow *chat, const QString &target, const QString &path)
{
    // Only a regular file: a device such as /dev/zero or a pipe would never end. The text is read
    // up to a bound, so a log file given by mistake can't fill memory or flood the server.
    constexpr qint64 maxTextFileBytes = 256 * 1024;
    QFile file(path.trimmed());
    // A path that is not a regular file or cannot be opened returns silently, showing nothing in
    // the chat.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // One byte beyond the bound is read, and only that extra byte reveals that the file was
    // longer.
    QByteArray content = file.read(maxTextFileBytes + 1);
    const bool cut = content.size() > maxTextFileBytes;
    if (cut) {
        // Keep whole lines only.
        content.truncate(maxTextFileBytes);
        // If the last newline sits at byte 262000, the first 262001 bytes are kept; with no
        // newline at all the text stays cut at the bound.
        if (const qsizetype lastEnd = content.lastIndexOf('\n'); lastEnd >= 0)
            content.truncate(lastEnd + 1);
    }
    int emptyLines = 0;
    const QString own = host.ownNickname();
    // Splitting on '\n' leaves a final empty piece when the file ends with a newline, and that
    // piece counts as an empty line below.
    for (const QByteArray &bytes : content.split('\n')) {
        QString line = QString::fromUtf8(bytes);
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty()) {
            // The counter is never reset by a non-empty line, so the second empty line anywhere in
            // the text ends the send, and the truncation note below is then not shown.
            if (++emptyLines == 2)
                return;
            continue;
        }
        // Each line is echoed in the chat before it is sent.
        show(chat, QStringLiteral("<%1> %2").arg(own, line), int(LineKind::You));
        sendMessage(&OutgoingLines::privmsg, target, line);
    }
    // The note is reached only when the loop ran to the end of text that was cut.
    if (cut)
        show(chat, QStringLiteral("Only the first %1 KB of %2 were sent.").arg(maxTextFileBytes / 1024).arg(file.fileName()),
             int(LineKind::Server));
}

void CommandInterpreter::interpret(ChatWindow *chat, ChatKind kind, const QString &target, const QString &line, int depth)
{
    using I = CommandInterpreter;
    using H = CommandHost;
    using C = Context;
    // These two values are captured by value in the lambdas below when the static table is built
    // on the first call.
    const auto server = int(LineKind::Server);
    const auto you = int(LineKind::You);
    // Built once and shared by every call. Rows whose wholeWord is false match any line starting
    // with their word, so "/me" also takes a line such as "/message x".
    static const std::vector<Command> commands = {
        {"/help", false, [](I &i, H &, const C &c, const QString &) {
             for (const QString &text : helpText())
                 i.show(c.chat, text, int(LineKind::Server));
         }},
        {"/text", false, [](I &i, H &, const C &c, const QString &rest) { i.sendTextFile(c.chat, c.target, rest); }},
        {"/raw", false, [server](I &i, H &h, const C &c, const QString &rest) {
             i.show(c.chat, QStringLiteral("-- RAW SERVER COMMAND: ") + rest, server);
             h.sendLine(rest);
         }},
        {"/dcc send", false, [server](I &i, H &h, const C &c, const QString &rest) {
             const auto [nickname, path] = splitFirst(rest);
             i.show(c.chat, QStringLiteral("-- Sending %1 to %2").arg(path, nickname), server);
             h.offerDccFile(nickname, path.trimmed());
         }},
        {"/dcc chat", false, [server](I &i, H &h, const C &c, const QString &rest) {
             i.show(c.chat, QStringLiteral("-- Requesting DCC Chat with %1...").arg(rest.trimmed()), server);
             h.offerDccChat(rest.trimmed());
         }},
        {"/run", false, [server](I &i, H &h, const C &c, const QString &rest) {
             i.show(c.chat, QStringLiteral("-- Opening %1...").arg(rest), server);
             // openFile gets the rest exactly as typed, and a false result adds a second line
             // saying the file was not found.
             if (!h.openFile(rest))
                 i.show(c.chat, QStringLiteral("-- Can't find ") + rest, server);
         }},
        {"/notice", false, [server](I &i, H &, const C &c, const QString &rest) {
             const auto [destination, message] = splitFirst(rest);
             i.show(c.chat, QStringLiteral("-- Notice to %1: %2").arg(destination, message), server);
             i.sendMessage(&OutgoingLines::notice, destination, message);
         }},
        {"/statusclear", false, [](I &, H &h, const C &, const QString &) { h.clearStatus(); }},
        {"/ignore", false, [server](I &i, H &h, const C &c, const QString &rest) {
             // The host's list, which may be null, goes to IgnoreCommands; its answer is shown
             // only when it is not empty.
             const QString shown = IgnoreCommands::ignore(h.ignoreList(), rest);
             if (!shown.isEmpty())
                 i.show(c.chat, shown, server);
         }},
        {"/unignore", false, [server](I &i, H &h, const C &c, const QString &rest) {
             const QString shown = IgnoreCommands::unignore(h.ignoreList(), rest);
             if (!shown.isEmpty())
                 i.show(c.chat, shown, server);
         }},
        {"/showtopic", false, [server](I &i, H &, const C &c, const QString &) {
             // Shows the topic as the window holds it, without asking the server, and only in
             // channel windows.
             if (c.chat && c.chat->isChannel())
                 i.show(c.chat, QStringLiteral("TOPIC: ") + c.chat->topic(), server);
         }},
        {"/leave", false, [](I &, H &h, const C &c, const QString &) { leaveChat(h, c.chat); }},
        {"/clear", false, [](I &, H &, const C &c, const QString &) {
             // Only the transcript is emptied; the window stays open and the chat is not left.
             if (c.chat)
                 c.chat->transcript().clear();
         }},
        {"/join", false, [](I &, H &h, const C &, const QString &rest) { h.windows().joinByName(rest); }},
        {"/nick", false, [](I &, H &h, const C &, const QString &rest) {
             // A blank nickname asks for nothing.
             if (!rest.trimmed().isEmpty())
                 h.requestNickname(rest.trimmed());
         }},
        {"/whois", false, [](I &, H &h, const C &c, const QString &rest) { h.askWhois(c.chat, rest.trimmed()); }},
        {"/version", false, [](I &, H &h, const C &c, const QString &rest) { h.askVersion(c.chat, rest.trimmed()); }},
        {"/dns", false, [server](I &i, H &h, const C &c, const QString &rest) {
             const QString nick = rest.trimmed();
             // The "finding" line appears only when the look-up actually started; while another
             // one runs, askAddress returns false and nothing is shown.
             if (h.askAddress(c.chat, nick))
                 i.show(c.chat, QStringLiteral("- Finding IP Address for %1...").arg(nick), server);
         }},
        {"/ping", false, [](I &, H &h, const C &c, const QString &rest) { h.askPing(c.chat, rest.trimmed()); }},
        {"/time", false, [](I &, H &h, const C &c, const QString &rest) { h.askTime(c.chat, rest.trimmed()); }},
        {"/action", false, [you](I &i, H &h, const C &c, const QString &rest) {
             // "/action" and "/me" do the same thing: the action is echoed as "* nick text" and
             // sent as an action to the chat's target, cut to fit.
             i.show(c.chat, QStringLiteral("* %1 %2").arg(h.ownNickname(), rest), you);
             i.sendMessage(&OutgoingLines::action, c.target, rest);
         }},
        {"/me", false, [you](I &i, H &h, const C &c, const QString &rest) {
             i.show(c.chat, QStringLiteral("* %1 %2").arg(h.ownNickname(), rest), you);
             i.sendMessage(&OutgoingLines::action, c.target, rest);
         }},
        {"/msg", false, [server](I &i, H &, const C &c, const QString &rest) {
             const auto [destination, message] = splitFirst(rest);
             i.show(c.chat, QStringLiteral("-- Message to %1: %2").arg(destination, message), server);
             i.sendMessage(&OutgoingLines::privmsg, destination, message);
         }},
        {"/ctcp", false, [server](I &i, H &, const C &c, const QString &rest) {
             const auto [destination, message] = splitFirst(rest);
             i.show(c.chat, QStringLiteral("-- CTCP to %1: %2").arg(destination, message), server);
             i.sendMessage(&OutgoingLines::ctcpRequest, destination, message);
         }},
        {"/kick", true, [](I &, H &h, const C &c, const QString &rest) {
             // The first word is the nickname and the rest is the reason, and the kick always goes
             // to the channel the command was typed in.
             const auto [nickname, reason] = splitFirst(rest);
             h.sendLine(OutgoingLines::kick(c.target, nickname, reason));
         }},
        {"/invite", false, [](I &, H &h, const C &, const QString &rest) {
             const auto [nickname, channel] = splitFirst(rest);
             h.sendLine(OutgoingLines::invite(nickname, channel));
             // The confirmation is written to the status list as soon as the line is sent,
             // whatever the server answers.
             h.statusOutput(QStringLiteral("Invited %1 to %2.").arg(nickname, channel));
         }},
        {"/topic", true, [](I &, H &h, const C &c, const QString &rest) {
             // "/topic" alone asks for the topic rather than clearing it. A leading name of an open
             // channel says where the topic goes and is not part of its text.
             ChatWindow *where = c.chat;
             QString channel = c.target;
             QString text = rest;
             // Examples in #a: "/topic #b new text" sets #b's topic to "new text" when #b is open;
             // "/topic #b" asks for #b's topic; "/topic hello world" sets #a's topic unless
             // "hello" names an open channel.
             const auto [first, after] = splitFirst(rest.trimmed());
             // A single word lands in after, not first, so it is still tried as a channel name.
             const QString firstWord = first.isEmpty() ? after : first;
             if (ChatWindow *named = firstWord.isEmpty() ? nullptr : h.windows().findChannel(firstWord)) {
                 where = named;
                 channel = named->channelName();
                 text = first.isEmpty() ? QString() : after;
             }
             if (text.trimmed().isEmpty()) {
                 // The window is marked as having asked, so the server's topic reply can be told
                 // apart; where is the named channel when one matched.
                 if (where)
                     where->markTopicAsked();
                 h.sendLine(OutgoingLines::topic(channel));
                 return;
             }
             h.sendLine(OutgoingLines::setTopic(channel, text));
         }},
        {"/omsg", true, [server](I &i, H &h, const C &c, const QString &rest) {
             // Only an operator with a nick list may send; in any other case the command does
             // nothing and shows nothing.
             if (!c.chat || c.chat->ownStatus() != OwnStatus::Operator || !c.chat->nickList())
                 return;
             i.show(c.chat, QStringLiteral("-- Message to Ops Only: ") + rest, server);
             const NickList &members = *c.chat->nickList();
             // The loop relies on operators being listed first and stops at the first row in
             // another group.
             for (int row = 0; row < members.count(); ++row) {
                 if (members.groupAt(row) != NickGroup::Operator)
                     break;
                 const QString nick = members.nickAt(row);
                 // The user's own nickname is skipped case-insensitively; every other operator
                 // gets a separate private message.
                 if (nick.compare(h.ownNickname(), Qt::CaseInsensitive) != 0)
                     i.sendMessage(&OutgoingLines::privmsg, nick, rest);
             }
         }},
        {"/mode", false, [server](I &i, H &h, const C &c, const QString &rest) {
             // Target and mode are the first two words; a mode without an argument sends no blank
             // parameter.
             const QStringList words = rest.trimmed().split(QLatin1Char(' '));
             // Example: "/mode #a +k secret" gives target "#a", mode "+k" and argument "secret";
             // "/mode #a +n" gives an empty argument.
             const QString argument = words.mid(2).join(QLatin1Char(' '));
             const QString text = words.value(0) + QLatin1Char(' ') + words.value(1) + QLatin1Char(' ') + argument;
             i.show(c.chat, QStringLiteral("-- MODE: ") + text, server);
             h.sendLine(OutgoingLines::mode(words.value(0), words.value(1), argument));
         }},
        {"/sound", false, [server](I &i, H &h, const C &c, const QString &rest) {
             // The sound is played locally, echoed, then sent to the chat's target, and the rest
             // is used as typed in all three.
             h.playSound(rest);
             i.show(c.chat, QStringLiteral("* %1 Plays %2").arg(h.ownNickname(), rest), server);
             h.sendLine(OutgoingLines::sound(c.target, rest));
         }},
        {"/list", false, [](I &, H &h, const C &, const QString &rest) {
             // The replies fill the Channel List page, whoever asked.
             h.sendLine(OutgoingLines::list(rest.trimmed()));
         }},
        {"/names", false, [server](I &i, H &h, const C &c, const QString &rest) {
             const QString name = rest.trimmed();
             // An open channel with that name gets an "already on" line instead of a names
             // request.
             if (ChatWindow *open = h.windows().findChannel(name)) {
                 i.show(c.chat, QStringLiteral("*** You are already on ") + open->channelName(), server);
                 return;
             }
             h.askNames(c.chat, name);
         }},
        // The names other clients use.
        {"/part", false, [](I &, H &h, const C &c, const QString &rest) {
             // The appended blank puts a lone word into first, so "/part #b" names #b while
             // "/part" alone leaves the current chat; a named channel that is not open also leaves
             // the current chat.
             const QString named = splitFirst(rest.trimmed() + QLatin1Char(' ')).first;
             ChatWindow *channel = named.isEmpty() ? nullptr : h.windows().findChannel(named);
             leaveChat(h, channel ? channel : c.chat);
         }, true},
        {"/close", false, [](I &, H &h, const C &c, const QString &) { leaveChat(h, c.chat); }, true},
        {"/j", false, [](I &, H &h, const C &, const QString &rest) { h.windows().joinByName(rest); }, true},
        {"/quit", false, [](I &, H &h, const C &, const QString &rest) { h.quitServer(rest.trimmed()); }, true},
        {"/query", false, [server](I &i, H &h, const C &c, const QString &rest) {
             // Example: "/query bob hi there" gives nick "bob" and text "hi there " (trimmed
             // before sending); "/query" alone shows the usage line.
             const auto [nick, text] = splitFirst(rest.trimmed() + QLatin1Char(' '));
             if (nick.isEmpty()) {
                 i.show(c.chat, QStringLiteral("-- Usage: /query nick message"), server);
                 return;
             }
             if (!h.windows().findPrivateChat(nick))
                 h.windows().openPrivateChat(nick);
             // Looked up again because opening can create no window, and then nothing more
             // happens.
             ChatWindow *partner = h.windows().findPrivateChat(nick);
             if (!partner)
                 return; // the user's own nick
             h.windows().bringToFront(partner);
             // The window is brought forward even when there is no message; text is sent only when
             // it is not blank.
             if (!text.trimmed().isEmpty())
                 i.sendPlainText(partner, text.trimmed());
         }, true},
    };

    const Context context{chat, kind, target};
    // Matching uses the lowered line, but the rest is cut from the original, so nicknames and text
    // keep their case.
    const QString lower = line.toLower();
    for (const Command &command : commands) {
        const QLatin1String word(command.word);
        if (!lower.startsWith(word) || (command.channelOnly && kind != ChatKind::Channel))
            continue;
        // A wholeWord row matches only when the word ends the line or a blank follows it, so "/j"
        // never takes "/join" or "/jump".
        if (command.wholeWord && lower.size() > word.size() && lower.at(word.size()) != QLatin1Char(' '))
            continue;
        // The rest skips the word and the one character after it, normally the blank; a line that
        // is only the word gives an empty rest.
        command.run(*this, host, context, line.mid(word.size() + 1));
        return;
    }
    // Lines no row takes, including channel-only commands typed outside a channel, are tried as
    // aliases.
    runAlias(chat, kind, target, line, depth);
}

void CommandInterpreter::runAlias(ChatWindow *chat, ChatKind kind, const QString &target, const QString &line, int depth)
{
    // A definition is recognised by " /" anywhere after the first character, for example "/greet
    // /msg $1 hello", and the whole typed line is stored as it stands.
    if (line.mid(1).contains(QStringLiteral(" /"))) {
        host.addAlias(line);
        show(chat, QStringLiteral("-- ALIAS ADDED: ") + line, int(LineKind::Server));
        return;
    }
    const QStringList words = line.split(QLatin1Char(' '));
    const QString name = words.first();
    // At most five parameters are taken, padded with empty strings so $1 to $5 always index
    // safely; "/greet bob" gives ["bob", "", "", "", ""].
    QStringList parameters = words.mid(1, 5);
    while (parameters.size() < 5)
        parameters << QString();

    // Aliases are searched in list order, and the first one whose name matches case-insensitively
    // is used.
    for (const QString &alias : host.aliases()) {
        const auto [aliasName, body] = [&alias] {
            const qsizetype blank = alias.indexOf(QLatin1Char(' '));
            return blank < 0 ? std::pair<QString, QString>{alias, QString()}
                             : std::pair<QString, QString>{alias.left(blank), alias.mid(blank + 1)};
        }();
        if (aliasName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The depth is checked only once a matching alias is found, so an unknown name at any
        // depth still gets the unknown-command line.
        if (depth >= maxAliasDepth) {
            host.statusOutput(QStringLiteral("The alias %1 calls itself without end; it was stopped.").arg(name));
            return;
        }
        // One pass over the alias's own text: markers that arrive inside a parameter stay as typed.
        QString expanded;
        for (qsizetype i = 0; i < body.size(); ++i) {
            // Only "$1" to "$5" are replaced; "$0", "$6" or a trailing "$" stay as typed. "/msg $1
            // hello" with bob becomes "/msg bob hello".
            if (body.at(i) == QLatin1Char('$') && i + 1 < body.size() && body.at(i + 1) >= QLatin1Char('1')
                && body.at(i + 1) <= QLatin1Char('5')) {
                expanded += parameters.at(body.at(i + 1).unicode() - u'1');
                ++i;
            } else {
                expanded += body.at(i);
            }
            // An alias that repeats its parameters and calls itself grows its line several
            // times over at every level; stop it before it takes all memory.
            if (expanded.size() > maxAliasLength) {
                host.statusOutput(QStringLiteral("The alias %1 grew too long; it was stopped.").arg(name));
                return;
            }
        }
        // The expansion is converted again and interpreted one level deeper, so its body may be a
        // built-in command or another alias.
        interpret(chat, kind, target, FormatCodes::toWire(expanded), depth + 1);
        return;
    }
    const QString unknown = QStringLiteral("-- Unknown command: %1 (type /help for the list of commands)").arg(name);
    // Without a chat the complaint goes to the status list instead.
    if (chat)
        show(chat, unknown, int(LineKind::Server));
    else
        host.statusOutput(unknown);
}

} // namespace halyx
