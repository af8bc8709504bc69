#include "chat/TypedOrigins.h"

#include "chat/ChatWindow.h"

#include <QRegularExpression>

namespace halyx {

void TypedOrigins::note(ChatWindow *chat, const QString &typed)
{
    if (!chat)
        return;
    static const QRegularExpression separators(QStringLiteral("[ ,]"));
    recent.push_front({chat, typed.split(separators, Qt::SkipEmptyParts)});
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
