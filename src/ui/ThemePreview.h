#pragma once

#include "themes/Theme.h"

#include <QWidget>

#include <memory>

namespace halyx {

class ChatEntry;
class ChatTextView;
class NickList;
class NickListView;
class Transcript;

// The theme editor's live preview: a real transcript view showing the sample conversation, a nick
// list with sample members and an entry line, all drawn with the theme being edited. A right
// press on the transcript (or a move with only the right button held) picks the colour under the
// pointer.
class ThemePreview : public QWidget
{
    Q_OBJECT
public:
    explicit ThemePreview(QWidget *parent = nullptr);
    ~ThemePreview() override;

    // Shows a theme: the transcript is cleared and the sample conversation written again.
    void setTheme(const Theme &theme);
    // Only the nick list's or the entry's look changed.
    void setNickListLook(const NickListLook &look);
    void setEntryLook(const EntryLook &look);
    // The user's own nickname, listed among the members and drawn in the "me" colour.
    void setOwnNickname(const QString &nick);

    // Shows the text area the margins leave as a dotted rectangle, or hides it again.
    void toggleMarginFrame();
    bool marginFrameShown() const { return showMargins; }

    ChatTextView *transcriptView() const { return view; }
    NickListView *nickListView() const { return nicks; }
    ChatEntry *entryLine() const { return entry; }
    // The room the transcript's text may use: its width without the scroll bar, and its height.
    QSize textRoom() const;

    static QString entrySample() { return QStringLiteral("This is the Text Entry Box."); }

Q_SIGNALS:
    void colourPicked(QColor colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickAt(const QPoint &point);

    std::unique_ptr<Transcript> lines;
    std::unique_ptr<NickList> members;
    ChatTextView *view = nullptr;
    NickListView *nicks = nullptr;
    ChatEntry *entry = nullptr;
    QWidget *marginFrame = nullptr;
    QString ownNick;
    bool showMargins = false;
};

} // namespace halyx
