/*
 * Each event name is one shared inline constant, and all() gathers them for listing, so code that
 * raises an event and a page that lists it use the very same text.
 */
#pragma once

#include <QString>
#include <QStringList>

// The names events are raised with (Events::raise). Sound settings and script objects name the
// events they answer by these exact texts, so each is spelt as those files know it, odd case and
// slips included ("as left irc"): a corrected spelling would silently stop them from firing.
namespace halyx::EventNames {

// Connection
inline const QString youConnecting = QStringLiteral("You Connecting to Server");
// Letter case differs even within a pair (compare the line above), and each text stays exactly as
// written.
inline const QString youDisconnecting = QStringLiteral("you disconnecting from server");

// Channels
inline const QString youJoining = QStringLiteral("you joining channel");
inline const QString youLeaving = QStringLiteral("you leaving channel");
inline const QString userJoining = QStringLiteral("a user is joining channel");
inline const QString userLeaving = QStringLiteral("a user is leaving channel");
inline const QString userQuitting = QStringLiteral("a user is quitting irc");
inline const QString userKicked = QStringLiteral("a user is kicked from channel");
inline const QString youKicked = QStringLiteral("you being kicked from channel");
// The identifiers are short forms and seldom match their texts: a text found in a settings file is
// traced here by searching for the text itself, not for a similar identifier.
inline const QString invited = QStringLiteral("you receiving invitation to join a channel");
inline const QString initialTopic = QStringLiteral("Initial TOPIC");
// The two topic events carry different texts, so an answer to one never fires for the other.
inline const QString topicChanged = QStringLiteral("Channel Topic has Changed");

// Nicknames
inline const QString userNick = QStringLiteral("A User is Changing Nickname");
inline const QString youNick = QStringLiteral("You Changing Nickname");

// Text
inline const QString inboundMessage = QStringLiteral("Inbound Message");
inline const QString channelNotice = QStringLiteral("Channel Notice");
inline const QString youSending = QStringLiteral("You Sending Message");
inline const QString privateChatRequested = QStringLiteral("A User is Requesting a Private Chat");

// Channel modes
inline const QString modeChanged = QStringLiteral("Channel Mode has Changed");
inline const QString nowModerated = QStringLiteral("Channel now Moderated");
inline const QString banned = QStringLiteral("Someone being Banned");
// The capital B belongs to the text that files match.
inline const QString unbanned = QStringLiteral("Someone being UnBanned");
inline const QString userOpped = QStringLiteral("A User is Promoted to Channel Operator");
inline const QString userDeopped = QStringLiteral("A User is No longer Channel Operator");
inline const QString userVoiced = QStringLiteral("A User is Promoted to Channel Voice");
inline const QString userDevoiced = QStringLiteral("A User is No longer Channel Voice");
inline const QString youOpped = QStringLiteral("You are Promoted to Channel Operator");
inline const QString youDeopped = QStringLiteral("You are No longer Channel Operator");
inline const QString youVoiced = QStringLiteral("You are Promoted to Channel Voice");
// The twelve mode events are separate texts, so an answer to one of them (for example being opped
// yourself) does not also fire for a user being opped.
inline const QString youDevoiced = QStringLiteral("You are No longer Channel Voice");

// CTCP requests from others
inline const QString inboundVersion = QStringLiteral("Inbound VERSION");
inline const QString inboundTime = QStringLiteral("Inbound TIME");
inline const QString inboundPing = QStringLiteral("Inbound PING");
inline const QString inboundAction = QStringLiteral("Inbound Action");
inline const QString inboundSound = QStringLiteral("Inbound SOUND");

// Answers to the user's own questions
inline const QString versionAnswered = QStringLiteral("Response to my VERSION");
inline const QString timeAnswered = QStringLiteral("Response to my TIME");
inline const QString pingAnswered = QStringLiteral("Response to my PING");
inline const QString whoisAnswered = QStringLiteral("Response to my WHOIS");
inline const QString dnsAnswered = QStringLiteral("Response to my dns");
inline const QString banListReceived = QStringLiteral("Received Banlist");

// Notify, ignore and flood
inline const QString notifyLeft = QStringLiteral("a user on your notify list as left irc");
inline const QString notifyJoined = QStringLiteral("a user on your notify list has joined irc");
inline const QString flooded = QStringLiteral("You are being Flooded");
inline const QString ignoring = QStringLiteral("Ignoring User");
inline const QString unignored = QStringLiteral("User UnIgnored");

// Direct connections
inline const QString dccChatRequested = QStringLiteral("A User is Requesting a DCC Chat");
inline const QString dccChatTerminated = QStringLiteral("DCC Chat has been terminated");
inline const QString sendingFile = QStringLiteral("Sending File to User");
inline const QString fileSent = QStringLiteral("File Sent");
inline const QString outboundTransferFinished = QStringLiteral("Outbound DCC File Transfer Finish");
inline const QString receivingFile = QStringLiteral("Receiving File from User");
// The text names an inbound transfer request, while the identifier says fileOffered.
inline const QString fileOffered = QStringLiteral("Inbound DCC File Transfer Request");
inline const QString inboundTransferFinished = QStringLiteral("Inbound DCC File Transfer Finish");

// Every name above, for the pages and files that list events.
inline QStringList all()
{
    // A new list is built on each call, in the order of declaration above, 54 names in all; a name
    // added above but not here can still be raised, yet no listing page or file will show it.
    return {youConnecting, youDisconnecting, youJoining,      youLeaving,     userJoining,    userLeaving,
            userQuitting,  userKicked,       youKicked,       invited,        initialTopic,   topicChanged,
            userNick,      youNick,          inboundMessage,  channelNotice,  youSending,     privateChatRequested,
            modeChanged,   nowModerated,     banned,          unbanned,       userOpped,      userDeopped,
            userVoiced,    userDevoiced,     youOpped,        youDeopped,     youVoiced,      youDevoiced,
            inboundVersion, inboundTime,     inboundPing,     inboundAction,  inboundSound,   versionAnswered,
            timeAnswered,  pingAnswered,     whoisAnswered,   dnsAnswered,    banListReceived, notifyLeft,
            notifyJoined,  flooded,          ignoring,        unignored,      dccChatRequested, dccChatTerminated,
            sendingFile,   fileSent,         outboundTransferFinished, receivingFile, fileOffered,   inboundTransferFinished};
}

} // namespace halyx::EventNames
