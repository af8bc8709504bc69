// Presses on links in the main window's chats against a real server: a channel link joins the
// channel, a sound link asks its owner for the file (in the channel, or the partner of a private
// chat), a nick link opens a private chat or, confirmed, offers a DCC chat, and a web link starts
// the browser program the user chose.
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "ui/ChatTextView.h"
#include "ui/ChatWindowView.h"
#include "ui/MainWindow.h"
#include "ui/MasterArea.h"

#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

constexpr int waitMs = 15000;

// Builds one mouse event at a point given in the widget's own coordinates, with its global
// position mapped from it and no modifier keys held. sendEvent delivers it synchronously, so the
// widget has fully handled the event before the caller sends the next one.
void send(QWidget &widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

class LinksLiveTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    // Created in initTestCase and reset in cleanupTestCase, the window before the fixture, because
    // the window is built on the fixture's client.
    std::unique_ptr<ClientFixture> fixture;
    std::unique_ptr<MainWindow> mainWindow;
    // A second user on the same server: it joins #test, speaks the lines whose words the tests
    // click, and receives the requests those clicks send.
    ScriptedPeer peer;
    // The client's own #test window, stored once the join shows in the window list; most tests
    // click in its transcript.
    ChatWindow *channel = nullptr;

    Client &client() { return fixture->client(); }

    // Looks up the panel the master area shows for the chat and returns that panel's transcript
    // view. Yields null when the chat has no panel or the panel is not a ChatWindowView, which
    // click treats as nothing to press.
    ChatTextView *viewOf(ChatWindow *chat)
    {
        auto *panel = qobject_cast<ChatWindowView *>(mainWindow->masterArea()->panelOf(chat));
        return panel ? panel->transcriptView() : nullptr;
    }

    // Moves to the newest visible word starting with prefix and clicks it; false when none shows.
    bool click(ChatWindow *chat, const QString &prefix, Qt::MouseButton button = Qt::LeftButton)
    {
        ChatTextView *view = viewOf(chat);
        if (!view)
            return false;
        const TranscriptViewport &shown = view->state();
        // Walks back from the last visible word to the first, so the newest matching word wins,
        // and a word scrolled out of the view is never pressed.
        for (qsizetype index = shown.lastVisibleWord(); index >= 0 && index >= shown.firstVisibleWord(); --index) {
            const Transcript::PlacedWord word = chat->transcript().word(index);
            if (!word.text().startsWith(prefix))
                continue;
            // The word's x is used as it stands, while its y goes through viewY to become a view
            // position; the point is the word's centre, e.g. x 40 and width 30 are pressed at x
            // 55.
            const QPoint at(word.x + word.width / 2, shown.viewY(word.y) + word.height / 2);
            // The move comes first, so the view sees the pointer over the word before the press;
            // the release then lifts the button, completing one click.
            send(*view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            send(*view, QEvent::MouseButtonPress, at, button, button);
            send(*view, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
            return true;
        }
        return false;
    }

    // Searches each line, decoded from UTF-8, for a substring; QTRY polls it to wait for a sent
    // message to arrive.
    bool transcriptHas(ChatWindow *chat, const QString &text)
    {
        for (qsizetype line = 0; line < chat->transcript().lineCount(); ++line)
            if (QString::fromUtf8(chat->transcript().lineText(line)).contains(text))
                return true;
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        fixture = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
        fixture->setServer(server.host(), QString::number(server.port()));
        fixture->start();
        // The window is built only after the fixture has started, because it takes the running
        // client.
        mainWindow = std::make_unique<MainWindow>(client());
        // The window's dialogs stand aside for the scripted answers.
        client().setPrompts(&fixture->prompts());
        // A fixed size and the exposure wait give the transcript real geometry, so click can find
        // words at on-screen positions.
        mainWindow->resize(900, 600);
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        fixture->connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);

        // The join is typed through the command interpreter with a null window, just as a user
        // command would be.
        client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/join #test"));
        // The assignment inside the condition stores the window the moment it appears.
        QTRY_VERIFY_WITH_TIMEOUT((channel = client().windows().findChannel(QStringLiteral("#test"))) != nullptr, waitMs);
        QVERIFY(peer.connectAndRegister(server.host(), server.port(), QStringLiteral("peer")));
        peer.sendLine(QStringLiteral("JOIN #test"));
        // 366 is the end-of-names reply to a join, so the peer is in #test before it speaks there.
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("366"), waitMs).isEmpty());
        // A single message carries both the channel link #other and the sound link Song.wav that
        // the next tests press.
        peer.sendLine(QStringLiteral("PRIVMSG #test :come to #other and grab Song.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptHas(channel, QStringLiteral("Song.wav")), waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(viewOf(channel) && viewOf(channel)->isVisible(), waitMs);
    }

    void pressOnAChannelLinkJoinsIt()
    {
        QVERIFY(click(channel, QStringLiteral("#oth")));
        ChatWindow *other = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((other = client().windows().findChannel(QStringLiteral("#other"))) != nullptr, waitMs);
        // Besides a window for #other opening, the raw JOIN line must have gone to the server.
        QVERIFY(fixture->sawRaw(QStringLiteral("> JOIN #other")));
        // #test is brought back to the front and awaited, because later tests click in its view.
        client().windows().bringToFront(channel);
        QTRY_VERIFY_WITH_TIMEOUT(viewOf(channel)->isVisible(), waitMs);
    }

    void pressOnASoundLinkAsksItsOwnerInTheChannel()
    {
        QVERIFY(click(channel, QStringLiteral("Song")));
        // The request is sent to the channel rather than privately: the owner's nick after "!",
        // then the file name.
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("PRIVMSG #test :!peer Song.wav"), waitMs).isEmpty());
        QVERIFY(transcriptHas(channel, QStringLiteral("- Requesting Song.wav from peer.")));
    }

    void rightPressOnANickOffersADccChatOnceConfirmed()
    {
        // The answer is queued before the click, so the confirmation asked during the right press
        // finds it waiting.
        fixture->prompts().answerNext(true);
        QVERIFY(click(channel, QStringLiteral("<pe"), Qt::RightButton));
        QCOMPARE(fixture->prompts().questions.last(), QStringLiteral("Are you sure you want to Start a DCC Chat with peer?"));
        // The offer reaches the peer as a CTCP message, framed by the \x01 byte.
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("\x01" "DCC CHAT chat "), waitMs).isEmpty());
    }

    void leftPressOnANickOpensAPrivateChat()
    {
        // No private chat exists yet, so the one found afterwards must come from the left press.
        QVERIFY(!client().windows().findPrivateChat(QStringLiteral("peer")));
        QVERIFY(click(channel, QStringLiteral("<pe")));
        QVERIFY(client().windows().findPrivateChat(QStringLiteral("peer")));
    }

    void soundLinkInAPrivateChatGoesToThePartner()
    {
        ChatWindow *chat = client().windows().findPrivateChat(QStringLiteral("peer"));
        QVERIFY(chat);
        peer.sendLine(QStringLiteral("PRIVMSG Halyx :have Tune.mid"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptHas(chat, QStringLiteral("Tune.mid")), waitMs);
        client().windows().bringToFront(chat);
        QTRY_VERIFY_WITH_TIMEOUT(viewOf(chat) && viewOf(chat)->isVisible(), waitMs);
        QVERIFY(click(chat, QStringLiteral("Tune")));
        // Inside a private chat, the request goes to the partner's nick instead of a channel.
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("PRIVMSG peer :!peer Tune.mid"), waitMs).isEmpty());
        QVERIFY(transcriptHas(chat, QStringLiteral("- Requesting Tune.mid from peer.")));
    }

    void webLinkStartsTheChosenBrowser()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString record = dir.filePath(QStringLiteral("opened.txt"));
        const QString script = dir.filePath(QStringLiteral("browser.sh"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.part\" && mv \"$0.part\" \"" + record.toUtf8() + "\"\n");
        file.close();
        // Without the owner's execute bit, the script could not be started as a program.
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
        client().settings().browserOverride = true;
        client().settings().browserPath = script;

        // The URL has an upper-case scheme and host and ends in a full stop. The expected text
        // below shows the scheme and host lowered, the path's case kept and the stop dropped.
        peer.sendLine(QStringLiteral("PRIVMSG #test :read HTTPS://Example.org/Docs/Intro."));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptHas(channel, QStringLiteral("Docs")), waitMs);
        client().windows().bringToFront(channel);
        QTRY_VERIFY_WITH_TIMEOUT(viewOf(channel)->isVisible(), waitMs);
        QVERIFY(click(channel, QStringLiteral("HTTPS")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), waitMs);
        QFile opened(record);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(opened.readAll()), QStringLiteral("https://example.org/Docs/Intro"));
    }

    void cleanupTestCase()
    {
        // The window goes first, while the client it was built on still exists.
        mainWindow.reset();
        fixture.reset();
    }
};

QTEST_MAIN(LinksLiveTest)
#include "tst_links_live.moc"
