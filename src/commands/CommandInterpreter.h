#pragma once

#include <QString>

namespace halyx {

class ChatWindow;
class CommandHost;
enum class ChatKind;

// Turns what the user types in a chat into protocol lines and transcript lines: plain text by
// kind of chat, "!" requests to other users, the slash commands, and aliases.
class CommandInterpreter
{
public:
    // Alias calls nest at most this deep, so an alias that calls itself cannot run away.
    static constexpr int maxAliasDepth = 10;

    explicit CommandInterpreter(CommandHost &commandHost) : host(commandHost) {}

    // What Enter does with a typed text (its format characters not yet converted).
    void submit(ChatWindow *chat, const QString &typed);
    // Runs one slash-command line (format characters already converted). Menu commands call it.
    void interpret(ChatWindow *chat, ChatKind kind, const QString &target, const QString &line, int depth = 0);

    static QStringList helpText();

private:
    void sendPlainText(ChatWindow *chat, const QString &text);
    bool makeRequest(ChatWindow *chat, const QString &text);
    void show(ChatWindow *chat, const QString &text, int style);
    // Builds "PRIVMSG target :text" or its NOTICE twin.
    using MessageLine = QString (*)(const QString &target, const QString &text);
    // Sends text to target in as many lines as it takes.
    void sendMessage(MessageLine build, const QString &target, const QString &text);
    void runAlias(ChatWindow *chat, ChatKind kind, const QString &target, const QString &line, int depth);
    void sendTextFile(ChatWindow *chat, const QString &target, const QString &path);

    CommandHost &host;
};

} // namespace halyx
