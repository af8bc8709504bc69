#include "chat/TypedOrigins.h"

#include "chat/ChatWindow.h"

namespace halyx {

void TypedOrigins::note(ChatWindow *chat, const QString &typed)
{
    if (!chat)
        return;
    // Words end at blanks and commas; every typed line (and every line an alias expands to)
    // comes here, so it is cut by hand rather than by a regular expression.
    QStringList words;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= typed.size(); ++at) {
        if (at < typed.size() && typed.at(at) != u' ' && typed.at(at) != u',')
            continue;
        if (at > start)
            words << typed.mid(start, at - start);
        start = at + 1;
    }
    recent.push_front({chat, words});
    if (recent.size() > kept)
        recent.pop_back();
}

ChatWindow *TypedOrigins::chatAbout(const QString &word, const ChatWindow *wordsChat) const
{
    if (word.isEmpty())
        return nullptr;
    for (const Typed &typed : recent) {
        if (!typed.chat)
            continue;
        if ((wordsChat && typed.chat == wordsChat) || typed.words.contains(word, Qt::CaseInsensitive))
            return typed.chat.data();
    }
    return nullptr;
}

} // namespace halyx
