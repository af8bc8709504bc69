#include "support/ScriptedPrompts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace halyx::test {

void ScriptedPrompts::inform(const QString &message, std::function<void()> done)
{
    messages << message;
    if (done)
        done();
}

void ScriptedPrompts::ask(const QString &question, std::function<void(bool)> answered)
{
    questions << question;
    bool yes = false;
    if (!answers.empty()) {
        yes = answers.front();
        answers.pop_front();
    }
    answered(yes);
}

void ScriptedPrompts::showBanList(const QString &title, const QStringList &masks,
                                  std::function<void(const QString &)> chosen)
{
    banLists.append({title, masks});
    QString mask;
    if (!banChoices.empty()) {
        mask = banChoices.front();
        banChoices.pop_front();
    }
    chosen(mask);
}

BlackHolePort::BlackHolePort()
{
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 0) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    // A backlog of 0 still queues one connection; fill that place so the next request is dropped.
    filler = ::socket(AF_INET, SOCK_STREAM, 0);
    if (filler < 0 || ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return;
    listeningPort = ntohs(address.sin_port);
}

BlackHolePort::~BlackHolePort()
{
    if (filler >= 0)
        ::close(filler);
    if (listener >= 0)
        ::close(listener);
}

} // namespace halyx::test
