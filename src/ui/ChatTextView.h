#pragma once

#include "chat/Transcript.h"
#include "chat/TranscriptSearch.h"
#include "chat/TranscriptViewport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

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

Q_SIGNALS:
    // The find bar was closed: the keyboard focus may go back to the chat.
    void findClosed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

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
};

} // namespace halyx
