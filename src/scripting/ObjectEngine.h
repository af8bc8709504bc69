#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace halyx {

class ChatWindow;
class CoreServices;
class Events;
class FileOffers;
class InboundChecks;
class InquiryAsker;
class ScriptLibrary;
struct ScriptObject;

// Offers every event raised on the bus to each loaded object of the current script, in order,
// unless scripting is disabled. Objects answer with protocol lines, notes in the event's window,
// a ban look-up or a file offer. Keeps no state between events besides the nesting depth.
class ObjectEngine : public QObject
{
    Q_OBJECT
public:
    // Objects answering events their own answers raise at once stop at this depth.
    static constexpr int maxNesting = 10;

    struct Parts
    {
        Events &events;
        CoreServices &core;
        ScriptLibrary &library;
        InquiryAsker &asker;
        // Users the ignore list (and with it flood protection) has dropped trigger nothing.
        InboundChecks &checks;
        // Null until file sending is wired: auto-send then reports that nothing was sent.
        FileOffers *files = nullptr;
    };

    explicit ObjectEngine(const Parts &parts, QObject *parent = nullptr);

    void setFileOffers(FileOffers *offers) { parts.files = offers; }

    // What one event offers the objects (the nickname first, the event's channel or text after).
    struct Event
    {
        ChatWindow *window = nullptr;
        QString name;
        QString nick;
        QString ninth;
        QString tenth;
    };
    static Event eventFrom(ChatWindow *window, const QString &name, const QStringList &arguments);

    void handle(ChatWindow *window, const QString &name, const QStringList &arguments);

private:
    void offer(const ScriptObject &object, const Event &event);
    void greetOrFarewell(const ScriptObject &object, const Event &event);
    void giveStatus(const ScriptObject &object, const Event &event, const QString &mode);
    void protect(const ScriptObject &object, const Event &event);
    void autoSend(const ScriptObject &object, const Event &event);
    void autoText(const ScriptObject &object, const Event &event);
    // Sends text by one of the five message options (0..4) and writes its echo.
    void sendMessage(int option, const Event &event, const QString &text, bool echoPrivate);
    void sendPieces(const QString &command, const QString &target, const QString &text);
    void note(ChatWindow *window, const QString &text, bool own = false);
    bool isOperatorIn(ChatWindow *window) const;
    bool isDropped(const QString &nick, const QString &userHost) const;

    Parts parts;
    int depth = 0;
};

} // namespace halyx
