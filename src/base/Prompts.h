#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace halyx {

// The answers to "DCC Chat Request".
enum class ChatRequestAnswer { Reject = 0, Accept = 1, IgnoreUser = 2 };

// A file another user offers, as "Receiving File" shows it.
struct FileOfferQuestion
{
    QString nick;
    QString fileName; // the name it will be saved under (a theme file without its "zzz")
    qint64 size = 0;
    bool theme = false;
    QString folder; // the suggested save folder, ending in "/"
};

// The answer to "Receiving File": Accept and Resume carry the folder the user chose.
struct FileOfferAnswer
{
    enum class Choice { Reject = 0, Accept = 1, Resume = 2, IgnoreUser = 3 };
    Choice choice = Choice::Reject;
    QString folder;
};

// How the core asks the user something. Answers come later, through the callback; nothing
// waits for them. The window implements this with dialogs, tests with scripted answers.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // Shows a message; done (when given) runs after the user has dismissed it.
    virtual void inform(const QString &message, std::function<void()> done = {}) = 0;
    // Asks a question answered with Yes or No.
    virtual void ask(const QString &question, std::function<void(bool yes)> answered) = 0;
    // Shows a channel's ban masks, one row each, with "UnBan" and "Close"; chosen gets the mask
    // of the selected row for "UnBan", or an empty text for "Close".
    virtual void showBanList(const QString &title, const QStringList &masks,
                             std::function<void(const QString &mask)> chosen) = 0;
    // "DCC Chat Request": nick + " has requested a DCC Chat", Accept / Reject / Ignore this User.
    virtual void askDccChat(const QString &nick, std::function<void(ChatRequestAnswer)> answered) = 0;
    // "Receiving File": Accept / Resume / Ignore / Reject with a save folder.
    virtual void askReceiveFile(const FileOfferQuestion &offer, std::function<void(const FileOfferAnswer &)> answered) = 0;
    // Asks for a password (typed hidden); answered gets nothing when the user cancels.
    virtual void askSecret(const QString &question, std::function<void(std::optional<QString> secret)> answered) = 0;
};

// Holds prompts made before the window exists (during start-up) and hands them on, in order,
// once a real implementation is attached.
class DeferredPrompts : public Prompts
{
public:
    void attach(Prompts *target);
    Prompts *attached() const { return target; }

    void inform(const QString &message, std::function<void()> done = {}) override;
    void ask(const QString &question, std::function<void(bool yes)> answered) override;
    void showBanList(const QString &title, const QStringList &masks,
                     std::function<void(const QString &mask)> chosen) override;
    void askDccChat(const QString &nick, std::function<void(ChatRequestAnswer)> answered) override;
    void askReceiveFile(const FileOfferQuestion &offer, std::function<void(const FileOfferAnswer &)> answered) override;
    void askSecret(const QString &question, std::function<void(std::optional<QString> secret)> answered) override;

private:
    Prompts *target = nullptr;
    std::vector<std::function<void(Prompts &)>> waiting;
};

} // namespace halyx
