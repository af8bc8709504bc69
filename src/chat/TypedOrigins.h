#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <deque>

namespace halyx {

class ChatWindow;

// The last few lines the user typed and the chat each was typed in, so that a reply the server
// sends about one of them (a refused join, a message to nobody) can be shown where the user
// asked. A chat that closed meanwhile is forgotten.
class TypedOrigins
{
public:
    static constexpr std::size_t kept = 8;

    void note(ChatWindow *chat, const QString &typed);
    // The chat of the newest typed line about word: one that holds it as a whole word (without
    // case; words are cut at blanks and commas, as in "/join #a,#b") or that was typed in
    // wordsChat, the chat of that name, if any. Null when none is.
    ChatWindow *chatAbout(const QString &word, const ChatWindow *wordsChat = nullptr) const;

private:
    struct Typed
    {
        QPointer<ChatWindow> chat;
        QStringList words;
    };
    std::deque<Typed> recent; // newest first
};

} // namespace halyx
