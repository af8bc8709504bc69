// A theme sent to a friend through a real server: Alice makes a theme, gives it to her private
// chat with Bobby and sends it from that chat; the theme and its picture arrive over DCC in
// Bobby's themes folder, beside the theme of the same name he already had.
#include "app/Client.h"
#include "app/ThemeEditor.h"
#include "base/Clock.h"
#include "chat/ChatWindow.h"
#include "chat/Transcript.h"
#include "chat/WindowList.h"
#include "dcc/DccTransfers.h"
#include "dcc/IncomingTransfer.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "themes/ThemeFile.h"
#include "ui/SendThemeDialog.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

// Time in milliseconds allowed for each step that goes through the real server, such as logging in
// or finishing both transfers.
constexpr int waitMs = 20000;

// Scans the top-level widgets for a visible SendThemeDialog and returns null if none is shown. The
// tests call it right after sendChatTheme returns, so the dialog must already be up by then.
SendThemeDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<SendThemeDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Collects the text of every label in findChildren order, which the test compares against an
// expected order.
QStringList labelTexts(QWidget *dialog)
{
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

// initTestCase runs once, so the server and both clients are shared by every slot.
// cancellingSendsNothing relies on the private chat that the slot before it created.
class ThemeSendLiveTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    std::unique_ptr<ClientFixture> alice;
    std::unique_ptr<ClientFixture> bob;

private Q_SLOTS:
    void initTestCase()
    {
        // If the server fails to start, its error text becomes the failure message.
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        alice = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Alice")});
        bob = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Bobby")});
        // Both clients connect to the same local server, under the nicks Alice and Bobby.
        for (ClientFixture *who : {alice.get(), bob.get()}) {
            who->setServer(server.host(), QString::number(server.port()));
            who->start();
            who->connectToServer();
        }
        // Waits until both clients are logged in, so later private messages and DCC offers have
        // somewhere to go.
        QTRY_VERIFY_WITH_TIMEOUT(alice->client().connection().state() == ConnectionState::LoggedIn, waitMs);
        QTRY_VERIFY_WITH_TIMEOUT(bob->client().connection().state() == ConnectionState::LoggedIn, waitMs);
    }

    void aThemeMadeInTheEditorReachesAFriend()
    {
        // A 12×12 one-colour picture is saved into Alice's themes folder before the theme refers
        // to it by name only.
        QImage picture(12, 12, QImage::Format_RGB32);
        picture.fill(QColor(10, 120, 200));
        QDir().mkpath(alice->folder().path() + QStringLiteral("themes"));
        QVERIFY(picture.save(alice->folder().path() + QStringLiteral("themes/waves.bmp"), "BMP"));
        ThemeEditor editor(alice->client());
        editor.createNew();
        QVERIFY(editor.setText(QStringLiteral("Author"), QStringLiteral("Alice")));
        QVERIFY(editor.setNumber(QStringLiteral("Other Font Color"), 0x00A5FF));
        QVERIFY(editor.setPicture(QStringLiteral("waves.bmp")));
        QVERIFY(editor.saveAs(QStringLiteral("Harbour")));
        // Tying the theme to Bobby's private chat makes the chat created next take "harbour". The
        // name is compared in lower case.
        QVERIFY(editor.addUse(UsesTable::UseKind::PrivateChat, QStringLiteral("Bobby")));

        ChatWindow *chat = alice->client().windows().createPrivateChat(QStringLiteral("Bobby"), QString());
        QCOMPARE(chat->transcript().theme().name, QStringLiteral("harbour"));

        // Bob already has a theme file with this name and different content, so the received file
        // must not replace it.
        bob->folder().writeFile(QStringLiteral("themes/Harbour.hth"), "[THEMEDATA]\r\nAuthor=Bobby himself\r\n");
        // File offers are taken without a prompt, so Bob's side needs no dialog for the transfers
        // to start.
        bob->client().settings().fileOfferAction = FileOfferAction::GetWithoutPrompt;

        SendThemeDialog::sendChatTheme(alice->client(), *chat, QStringLiteral("Bobby"), nullptr);
        SendThemeDialog *dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Send Theme"));
        // The dialog's labels must be the notice, then the theme name, then the receiver, in that
        // order.
        QCOMPARE(labelTexts(dialog), (QStringList{SendThemeDialog::notice(), QStringLiteral("Theme Name: harbour"),
                                                  QStringLiteral("Sending to: Bobby")}));
        // Accepting sends the theme. Rejecting, as in the next slot, sends nothing.
        dialog->accept();

        // Two incoming transfers are expected, the theme and its picture, and both must reach Done
        // before the files are read.
        QTRY_VERIFY_WITH_TIMEOUT(bob->client().dccTransfers().incomingCount() == 2
                                     && bob->client().dccTransfers().incomingAt(0)->state() == IncomingTransfer::State::Done
                                     && bob->client().dccTransfers().incomingAt(1)->state() == IncomingTransfer::State::Done,
                                 waitMs);
        // His own theme of that name is untouched; the new one sits beside it.
        QCOMPARE(bob->folder().readFile(QStringLiteral("themes/Harbour.hth")),
                 QByteArray("[THEMEDATA]\r\nAuthor=Bobby himself\r\n"));
        // The received copy is stored as "Harbour (1)" and is byte for byte the file Alice saved.
        QCOMPARE(bob->folder().readFile(QStringLiteral("themes/Harbour (1).hth")),
                 alice->folder().readFile(QStringLiteral("themes/Harbour.hth")));
        // Opening the copy in an editor shows that it parses with no errors and keeps Alice's
        // author and colour. The pixel check shows that the picture arrived and is found by name.
        ThemeEditor bobsEditor(bob->client());
        bobsEditor.open(QStringLiteral("Harbour (1)"));
        QCOMPARE(bobsEditor.theme().author, QStringLiteral("Alice"));
        QCOMPARE(bobsEditor.theme().kind(LineKind::Other).colour, 0x00A5FF);
        QCOMPARE(bobsEditor.theme().errors, QStringList());
        QCOMPARE(bobsEditor.theme().picture.image.pixelColor(5, 5), QColor(10, 120, 200));
    }

    void cancellingSendsNothing()
    {
        ChatWindow *chat = alice->client().windows().findPrivateChat(QStringLiteral("Bobby"));
        QVERIFY(chat);
        // Counts Alice's outgoing transfers first, so a cancelled send must leave the count
        // unchanged.
        const int before = alice->client().dccTransfers().outgoingCount();
        SendThemeDialog::sendChatTheme(alice->client(), *chat, QStringLiteral("Bobby"), nullptr);
        SendThemeDialog *dialog = openDialog();
        QVERIFY(dialog);
        dialog->reject();
        QCOMPARE(alice->client().dccTransfers().outgoingCount(), before);
    }
};

QTEST_MAIN(ThemeSendLiveTest)
#include "tst_themesend_live.moc"
