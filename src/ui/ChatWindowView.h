#pragma once

#include "ui/ElidedLabel.h"

#include <QFrame>

class QLabel;
class QModelIndex;
class QPushButton;

namespace halyx {

class ChatTextView;
class ChatWindow;
class FittingSplitter;
class ChatEntry;
class NickListView;
class WindowList;

// The panel of one chat window. A channel has its topic bar, transcript and entry line beside the
// nick list with the Control button under it; a private or DCC chat has its transcript over the
// entry line and the Control button. The look comes from the window's theme.
class ChatWindowView : public QFrame
{
    Q_OBJECT
public:
    ChatWindowView(ChatWindow &window, WindowList &windows, QWidget *parent = nullptr);

    ChatWindow &window() const { return chat; }
    ChatTextView *transcriptView() const { return transcript; }
    ChatEntry *entryLine() const { return entry; }
    NickListView *nickListView() const { return nicks; }
    ElidedLabel *topicBar() const { return topic; }
    QPushButton *controlButton() const { return control; }

    void setOwnNickname(const QString &nick);
    // The nicknames selected in a channel's nick list, in list order (none in other chats).
    QStringList selectedNicks() const;

Q_SIGNALS:
    // The user pressed Enter on this text in the entry line.
    void textEntered(halyx::ChatWindow *window, const QString &text);
    // The Control button or a right press on the nick list asks for the chat menu at position
    // (on screen); above: the menu's bottom goes there rather than its top.
    void menuRequested(halyx::ChatWindow *window, const QPoint &position, bool above);

public:
    void focusEntry();
    // Fits the nick list side to its widest entry (a double-click on the splitter).
    void fitNickList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildChatSide(QWidget *parent);
    QPushButton *buildControlButton(QWidget *parent);
    void openPrivateChatWith(const QModelIndex &index);
    void applyEntryAndListLooks();

    ChatWindow &chat;
    WindowList &windows;
    ChatTextView *transcript = nullptr;
    ChatEntry *entry = nullptr;
    NickListView *nicks = nullptr;
    ElidedLabel *topic = nullptr;
    QPushButton *control = nullptr;
    FittingSplitter *splitter = nullptr;
};

} // namespace halyx
