#include "irc/ErrorReplies.h"

#include "base/CoreServices.h"
#include "base/LineKind.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"

namespace halyx {

namespace {

// The subject of a reply: the first parameter after the user's nickname, when a text follows it.
QString subjectOf(const Message &reply)
{
    const QStringList f = reply.parametersAfterTarget();
    return f.size() >= 2 ? f.constFirst() : QString();
}

} // namespace

ErrorReplies::ErrorReplies(WindowList &windowList, CoreServices &coreServices)
    : windows(windowList)
    , host(coreServices)
{
}

QString ErrorReplies::text(const Message &reply)
{
    const QStringList f = reply.parametersAfterTarget();
    if (f.size() >= 2)
        return f.constFirst() + QStringLiteral(": ") + f.mid(1).join(u' ');
    return f.value(0, reply.rest);
}

ChatWindow *ErrorReplies::chatFor(const QString &subject, ChatWindow *preferred) const
{
    if (preferred && windows.rowOf(preferred) >= 0)
        return preferred;
    if (subject.isEmpty())
        return nullptr;
    ChatWindow *named = windows.findChannel(subject);
    if (!named)
        named = windows.findPrivateChat(subject);
    // A chat closed since (its window may not be deleted yet) is no destination.
    if (ChatWindow *typedIn = windows.typedOrigins().chatAbout(subject, named); typedIn && windows.rowOf(typedIn) >= 0)
        return typedIn;
    return named;
}

void ErrorReplies::show(const Message &reply, ChatWindow *preferred)
{
    const QString subject = subjectOf(reply);
    // A server that knows no capability negotiation says so (421, or 451 before registering);
    // the client asked on its own and registers anyway.
    if (subject.compare(QLatin1String("CAP"), Qt::CaseInsensitive) == 0)
        return;
    const QString shown = text(reply);
    if (shown.isEmpty())
        return;
    if (ChatWindow *chat = chatFor(subject, preferred))
        windows.addLine(chat, QStringLiteral("*** ") + shown, LineKind::Server);
    else
        host.statusOutput(shown);
}

} // namespace halyx
