/*
 * Stands in for the client's user prompts in tests. Each call records what was asked and answers
 * from a queue of scripted answers, with a fixed default when the queue is empty. While holding is
 * set, DCC chat and file-offer questions are kept and answered later, oldest first, one per
 * releaseOne() call. BlackHolePort sets up a loopback listener whose connection queue is already
 * full.
 */
#include "support/ScriptedPrompts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace halyx::test {

void ScriptedPrompts::inform(const QString &message, std::function<void()> done)
{
    messages << message;
    // done is optional and runs before inform returns.
    if (done)
        done();
}

void ScriptedPrompts::ask(const QString &question, std::function<void(bool)> answered)
{
    questions << question;
    // With no scripted answer left, the question is answered no.
    bool yes = false;
    if (!answers.empty()) {
        yes = answers.front();
        answers.pop_front();
    }
    answered(yes);
}

void ScriptedPrompts::askSecret(const QString &question, std::function<void(std::optional<QString>)> answered)
{
    secretQuestions << question;
    // With an empty queue, the answer carries no value.
    std::optional<QString> secret;
    if (!secretAnswers.empty()) {
        secret = secretAnswers.front();
        secretAnswers.pop_front();
    }
    answered(secret);
}

void ScriptedPrompts::showBanList(const QString &title, const QStringList &masks,
                                  std::function<void(const QString &)> chosen)
{
    banLists.append({title, masks});
    // Without a scripted choice, the callback gets an empty mask.
    QString mask;
    if (!banChoices.empty()) {
        mask = banChoices.front();
        banChoices.pop_front();
    }
    chosen(mask);
}

void ScriptedPrompts::askDccChat(const QString &nick, std::function<void(ChatRequestAnswer)> answered)
{
    chatRequests << nick;
    // The answer is taken from the queue when the lambda runs, not when the question is asked. A
    // held request therefore uses whatever is first in chatAnswers at release time, and an empty
    // queue rejects it.
    auto answer = [this, answered] {
        ChatRequestAnswer reply = ChatRequestAnswer::Reject;
        if (!chatAnswers.empty()) {
            reply = chatAnswers.front();
            chatAnswers.pop_front();
        }
        answered(reply);
    };
    // While holding, the request waits in held until releaseOne().
    if (holding)
        held.push_back(answer);
    else
        answer();
}

void ScriptedPrompts::askReceiveFile(const FileOfferQuestion &offer, std::function<void(const FileOfferAnswer &)> answered)
{
    fileOffers << offer;
    auto answer = [this, answered] {
        // With no scripted answer, a default-constructed FileOfferAnswer is given.
        FileOfferAnswer reply;
        if (!fileAnswers.empty()) {
            reply = fileAnswers.front();
            fileAnswers.pop_front();
        }
        answered(reply);
    };
    if (holding)
        held.push_back(answer);
    else
        answer();
}

bool ScriptedPrompts::releaseOne()
{
    if (held.empty())
        return false;
    // Copied out because pop_front destroys the stored function before it is called.
    const auto answer = held.front();
    held.pop_front();
    answer();
    return true;
}

BlackHolePort::BlackHolePort()
{
    // On any failure below, the constructor returns early and leaves listeningPort at its initial
    // value.
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose, and getsockname then reads the chosen port back into address.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 0) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    // A backlog of 0 still queues one connection; fill that place so the next request is dropped.
    filler = ::socket(AF_INET, SOCK_STREAM, 0);
    // connect completes once the connection is queued, without any accept, which takes the single
    // backlog place.
    if (filler < 0 || ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return;
    // Set only when every earlier step has succeeded.
    listeningPort = ntohs(address.sin_port);
}

BlackHolePort::~BlackHolePort()
{
    // Only descriptors that were actually opened are closed.
    if (filler >= 0)
        ::close(filler);
    if (listener >= 0)
        ::close(listener);
}

} // namespace halyx::test
