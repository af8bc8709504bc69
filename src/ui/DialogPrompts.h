#pragma once

#include "base/Prompts.h"

#include <QObject>

class QWidget;

namespace halyx {

class Client;

// The window's answer to the core's prompts: message boxes opened with open(), so nothing waits
// in a nested event loop. Attaches itself to the client while it lives.
class DialogPrompts : public QObject, public Prompts
{
    Q_OBJECT
public:
    DialogPrompts(Client &client, QWidget *window);
    ~DialogPrompts() override;

    void inform(const QString &message, std::function<void()> done = {}) override;
    void ask(const QString &question, std::function<void(bool yes)> answered) override;
    void showBanList(const QString &title, const QStringList &masks,
                     std::function<void(const QString &mask)> chosen) override;
    void askDccChat(const QString &nick, std::function<void(ChatRequestAnswer)> answered) override;
    void askReceiveFile(const FileOfferQuestion &offer, std::function<void(const FileOfferAnswer &)> answered) override;
    void askSecret(const QString &question, std::function<void(std::optional<QString> secret)> answered) override;

private:
    Client &client;
    QWidget *window;
};

} // namespace halyx
