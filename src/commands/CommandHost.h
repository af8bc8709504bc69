#pragma once

#include "base/CoreServices.h"
#include "base/LineKind.h"

namespace halyx {

class IgnoreList;
class WindowList;

// What typed lines and commands reach beyond the core services: the chat windows, the status
// list's clearing, the user's aliases and choices, and the questions whose answers come later.
// The client implements it; tests may use the client or a fake.
class CommandHost : public CoreServices
{
public:
    virtual void clearStatus() = 0;
    virtual WindowList &windows() = 0;
    virtual void requestNickname(const QString &nick) = 0;
    // Disconnects from the server with message as the quit text (empty: the usual quit line).
    virtual void quitServer(const QString &message) = 0;

    // The alias list, one alias per line; typing a definition appends to it.
    virtual QStringList aliases() const = 0;
    virtual void addAlias(const QString &line) = 0;
    // Whether "!" requests go privately to the user asked rather than to the channel.
    virtual bool requestsGoPrivately() const = 0;

    // Questions answered later in the asking chat.
    virtual void askWhois(ChatWindow *window, const QString &nick) = 0;
    virtual void askVersion(ChatWindow *window, const QString &nick) = 0;
    virtual void askTime(ChatWindow *window, const QString &nick) = 0;
    virtual void askPing(ChatWindow *window, const QString &nick) = 0;
    virtual void askNames(ChatWindow *window, const QString &channel) = 0;
    // Starts an address look-up; false while another one is still running.
    virtual bool askAddress(ChatWindow *window, const QString &nick) = 0;

    // Opens a document or starts a program; false when that failed.
    virtual bool openFile(const QString &path) = 0;
    // Offers a DCC chat to nick; offers the file at path to nick by DCC.
    virtual void offerDccChat(const QString &nick) = 0;
    virtual void offerDccFile(const QString &nick, const QString &path) = 0;
    // Plays a sound file of the sound folder here ("/sound").
    virtual void playSound(const QString &name) = 0;
    // Sends text over a DCC chat's own connection; false when it has none open.
    virtual bool sendOverDcc(ChatWindow *window, const QString &text) = 0;

    // The users the user ignores, for /ignore and /unignore; null where there is none.
    virtual IgnoreList *ignoreList() { return nullptr; }
};

} // namespace halyx
