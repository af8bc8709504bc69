#pragma once

#include "base/Prompts.h"

#include <QStringList>

#include <deque>

namespace halyx::test {

// Prompts with answers given by the test: messages are recorded and dismissed at once, questions
// take the next scripted answer (No when none is left) and are recorded too.
class ScriptedPrompts : public Prompts
{
public:
    void answerNext(bool yes) { answers.push_back(yes); }
    // The next password asked for; without one the question is cancelled.
    void answerNextSecret(const QString &secret) { secretAnswers.push_back(secret); }
    // The next ban list returns this mask (empty: "Close"); without one it is closed.
    void chooseNextBan(const QString &mask) { banChoices.push_back(mask); }
    // Answers for the DCC prompts, in order; without one a chat request is rejected and a file
    // offer too.
    void answerNextChat(ChatRequestAnswer answer) { chatAnswers.push_back(answer); }
    void answerNextFile(const FileOfferAnswer &answer) { fileAnswers.push_back(answer); }
    // While held, DCC prompts stay open (unanswered) until releaseOne() answers the oldest.
    void holdDccPrompts(bool on) { holding = on; }
    bool releaseOne();
    int heldCount() const { return int(held.size()); }

    void inform(const QString &message, std::function<void()> done = {}) override;
    void ask(const QString &question, std::function<void(bool yes)> answered) override;
    void showBanList(const QString &title, const QStringList &masks,
                     std::function<void(const QString &mask)> chosen) override;
    void askDccChat(const QString &nick, std::function<void(ChatRequestAnswer)> answered) override;
    void askReceiveFile(const FileOfferQuestion &offer, std::function<void(const FileOfferAnswer &)> answered) override;
    void askSecret(const QString &question, std::function<void(std::optional<QString>)> answered) override;

    QStringList messages;
    QStringList secretQuestions;
    // Nicknames asked about in "DCC Chat Request" and the file offers asked about.
    QStringList chatRequests;
    QList<FileOfferQuestion> fileOffers;
    QStringList questions;
    // Every ban list shown: its title and its masks.
    QList<QPair<QString, QStringList>> banLists;

private:
    std::deque<bool> answers;
    std::deque<QString> secretAnswers;
    std::deque<QString> banChoices;
    std::deque<ChatRequestAnswer> chatAnswers;
    std::deque<FileOfferAnswer> fileAnswers;
    std::deque<std::function<void()>> held;
    bool holding = false;
};

// A loopback port whose connects never complete: a listening socket with a full backlog, so the
// kernel drops further connection requests and a client waits until its own time-out.
class BlackHolePort
{
public:
    BlackHolePort();
    ~BlackHolePort();
    bool isValid() const { return port() != 0; }
    quint16 port() const { return listeningPort; }

private:
    int listener = -1;
    int filler = -1;
    quint16 listeningPort = 0;
};

} // namespace halyx::test
