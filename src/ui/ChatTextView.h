#pragma once

#include "chat/Transcript.h"
#include "chat/TranscriptLinks.h"
#include "chat/TranscriptSearch.h"
#include "chat/TranscriptSelection.h"
#include "chat/TranscriptViewport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollBar;


namespace halyx {

class FindBar;
class Transcript;

// Draws a transcript: the theme's background colour or picture (tiled or stretched, cached until
// the size changes), the words in their fonts and colours, and a vertical scroll bar on the right
// that shows only while the rows don't all fit. New lines repaint only what changed, and at most
// once a frame: during a flood the lines of many socket reads are placed and drawn by one paint,
// so adding a line costs little more than storing it, and a hidden view does no work for them.
// The transcript is not owned and must outlive the view.
class ChatTextView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatTextView(Transcript &transcript, QWidget *parent = nullptr);

    Transcript &transcript() const { return viewport.transcript(); }
    // What the view shows, with every line added so far worked in.
    const TranscriptViewport &state() const;
    QScrollBar *scrollBar() const { return bar; }

    // Scrolling from the keyboard: a page up or down, the top, the bottom (which follows the
    // newest line again).
    enum class Scroll { PageUp, PageDown, Top, Bottom };
    void scroll(Scroll step);
    // The scroll for a key press (Page Up/Down with or without Shift, Ctrl+Home, Ctrl+End), if any.
    static std::optional<Scroll> scrollForKey(const QKeyEvent *event);

    // Finding text: every match is highlighted, the current one in a stronger colour and scrolled
    // into sight. The find bar over the view drives these.
    void find(const QString &text);
    void findNext();
    void findPrevious();
    const QList<TextMatch> &matches() const { return found; }
    // Index into matches(), -1 for none.
    int currentMatch() const { return current; }
    // Opens the find bar over the view with the keyboard focus in it.
    void openFindBar();
    FindBar *findBar() const { return findPanel; }

    // Links and selection: the pointer over a link shows the hand and paints the link in the
    // theme's link colour; a press on it goes to the handler, which returns false when the press
    // is a press on text after all. Dragging over text selects it; the release copies it.
    using LinkHandler = std::function<bool(const LinkTarget &link, bool leftButton)>;
    void setLinkHandler(LinkHandler handler) { pressedLink = std::move(handler); }
    // Inactive links are found and painted, but a press on them does nothing.
    void setLinksActive(bool active) { linksActive = active; }
    const std::optional<TranscriptLink> &linkUnderPointer() const { return hovered; }
    const TranscriptSelection &selection() const { return selected; }
    bool isSelecting() const { return selecting; }

Q_SIGNALS:
    // The find bar was closed: the keyboard focus may go back to the chat.
    void findClosed();
    // The selected text went to the clipboard.
    void textCopied(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Shortest time between two paints caused by new lines (about thirty a second): a flood
    // still scrolls by visibly, at half the drawing.
    static constexpr int frameMilliseconds = 33;

    void apply(TranscriptViewport::Update update);
    // Adds what an update needs repainted to the next frame.
    void collect(TranscriptViewport::Update update);
    void linesAdded(qsizetype firstWord);
    void linesDropped(qsizetype words, qsizetype rows);
    // Works the lines added since the last frame (or while hidden) into the viewport.
    void catchUp();
    void requestFrame();
    void flushFrame();
    void syncScrollBar();
    void userScrolled(int value);
    void paintBackground(QPainter &painter, const QRect &exposed);
    const QImage &pictureCache();
    void showMatch();
    // Highlights the parts of a drawn word that lie in a match.
    void paintMatches(QPainter &painter, const Transcript::PlacedWord &word, qsizetype line, const char *lineStart,
                      int y, const Transcript::Look &look);
    void placeFindBar();
    // The visible word under a point whose cell holds it with inset pixels to spare on the left
    // and trailingInset on the right; -1 for none.
    qsizetype visibleWordAt(QPoint point, int inset, int trailingInset) const;
    void findLink(QPoint point);
    // Draws the selected part of a word in the selection colours.
    void paintSelection(QPainter &painter, const Transcript::PlacedWord &word, int y, const Transcript::Look &look);
    void copySelection();
    // Words changed under the pointer (cleared, dropped, a new theme): no link, no selection.
    void forgetPointerWords();

    TranscriptViewport viewport;
    QScrollBar *bar;
    bool scrollBarStale = false;
    bool syncing = false;
    QRegion pendingRepaint;
    // New lines are placed once a frame, not once a line: the first word not yet placed (-1: none).
    qsizetype unplacedFrom = -1;
    // Lines came or went while the view was hidden; it works them in when shown again.
    bool staleWhileHidden = false;
    QTimer repaintTimer;
    QElapsedTimer sinceLastFrame;
    QImage cachedPicture;
    bool pictureStale = true;
    QString findText;
    QList<TextMatch> found;
    int current = -1;
    FindBar *findPanel = nullptr;
    LinkHandler pressedLink;
    bool linksActive = true;
    std::optional<TranscriptLink> hovered;
    TranscriptSelection selected{viewport.transcript()};
    bool selecting = false;
};

} // namespace halyx
