#pragma once

#include "irc/CtcpReplyLimiter.h"

#include <QString>

#include <functional>
#include <vector>

namespace halyx {

class Clock;
class CoreServices;
class DccRequests;
class ServerFeatures;
class SoundRequests;
class WindowList;
struct Message;
struct ReplyMessage;
struct Settings;

// CTCP: text a PRIVMSG or NOTICE carries between two 0x01 bytes.
namespace Ctcp {

// Whether text is a CTCP message: it begins and ends with 0x01 (a lone 0x01 is not one).
bool isCtcp(const QString &text);
// The text between the two 0x01 bytes. (Outgoing CTCP text is built by OutgoingLines.)
QString body(const QString &text);

} // namespace Ctcp

// Answers and shows the CTCP requests other users send: VERSION, TIME and PING with the reply
// texts of the "You" page, ACTION, SOUND, and DCC requests, which go to the DCC part by their
// beginning. Each request goes through one table by its command word. Also checks "!" requests
// for sound files.
class CtcpRequests
{
public:
    // The longest PING body echoed: room for a time stamp in seconds and microseconds. A longer
    // one would make every answer a copy of whatever the asker chose to send.
    static constexpr qsizetype maxPingBodyChars = 32;

    struct Parts
    {
        WindowList &windows;
        CoreServices &host;
        const Settings &settings;
        const ServerFeatures &features;
        const Clock &clock; // the local date and time the TIME reply reads
    };
    // dcc: the DCC part; without one (null) DCC requests are not acted upon. sounds: the sound
    // part; without one (null) received sounds are shown but not played, and "!" requests not served.
    CtcpRequests(const Parts &parts, DccRequests *dcc, SoundRequests *sounds);

    // A PRIVMSG whose text is a CTCP request.
    void request(const Message &m);
    // A plain PRIVMSG beginning with "!": another user asks the one named after it for a sound
    // file. True when the sound part served it (the file is on its way).
    bool soundFileRequest(const Message &m, const QString &text);

private:
    using Handler = void (CtcpRequests::*)(const Message &m, const QString &body);
    struct Route;
    static const std::vector<Route> &routes();

    void version(const Message &m, const QString &body);
    void time(const Message &m, const QString &body);
    void ping(const Message &m, const QString &body);
    void action(const Message &m, const QString &body);
    void sound(const Message &m, const QString &body);
    void dccRequest(const Message &m, const QString &body);
    void sendReplyMessage(const QString &nick, const ReplyMessage &reply);
    // Whether the request may be answered with that many lines within the reply limits (says
    // so once when not).
    bool mayAnswer(const Message &m, int lines);

    Parts parts;
    DccRequests *const dcc;
    SoundRequests *const sounds;
    CtcpReplyLimiter limiter;
};

} // namespace halyx
