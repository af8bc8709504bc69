// A flood of private messages from strangers opens a handful of chats, not thousands; the rest
// is summed up on the status line, and partners already talking are never held.
#include "irc/NewChatGate.h"
#include "support/DispatcherRig.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

class NewChatGateTest : public QObject
{
    Q_OBJECT

    static QString from(int n) { return QStringLiteral(":stranger%1!u@flood.example PRIVMSG Me :buy now").arg(n); }

    int privateChats(const DispatcherRig &rig)
    {
        int count = 0;
        for (ChatWindow *window : rig.windows.chatWindows())
            count += window->kind() == ChatKind::PrivateChat ? 1 : 0;
        return count;
    }

private Q_SLOTS:
    void aFloodOfStrangersOpensAHandfulOfChats()
    {
        DispatcherRig rig;
        for (int n = 0; n < 300; ++n)
            rig.line(from(n));
        QCOMPARE(privateChats(rig), NewChatGate::maxNewChats);
        // No away answers went to the held ones either.
        rig.settings.awayMessage.enabled = true;
        rig.line(from(301));
        QVERIFY(rig.host.sent.isEmpty());
    }

    void heldMessagesAreSummedUpOnceASecond()
    {
        DispatcherRig rig;
        for (int n = 0; n < 40; ++n)
            rig.line(from(n));
        rig.line(from(39)); // a second message from a held stranger
        QTRY_VERIFY_WITH_TIMEOUT(rig.host.status.contains(NewChatGate::summaryText(36, 35)), 5000);
    }

    void partnersAreNeverHeld()
    {
        DispatcherRig rig;
        rig.line(QStringLiteral(":friend!f@home.example PRIVMSG Me :hi there"));
        for (int n = 0; n < 50; ++n)
            rig.line(from(n));
        rig.line(QStringLiteral(":friend!f@home.example PRIVMSG Me :still here"));
        ChatWindow *chat = rig.windows.findPrivateChat(QStringLiteral("friend"));
        QVERIFY(chat);
        QCOMPARE(DispatcherRig::lastLine(chat), QStringLiteral("<friend> still here"));
    }

    void chatsOpenAgainWhenTheFloodIsOver()
    {
        DispatcherRig rig;
        for (int n = 0; n < 20; ++n)
            rig.line(from(n));
        rig.clock.advanceMs(NewChatGate::floodWindowMs / 2);
        rig.line(from(20)); // still flooding: held, and the quiet window starts again
        QVERIFY(!rig.windows.findPrivateChat(QStringLiteral("stranger20")));
        rig.clock.advanceMs(NewChatGate::floodWindowMs);
        rig.line(QStringLiteral(":newcomer!n@example.org PRIVMSG Me :hello"));
        QVERIFY(rig.windows.findPrivateChat(QStringLiteral("newcomer")));
    }

    void aFewNewChatsAreNotAFlood()
    {
        DispatcherRig rig;
        for (int n = 0; n < 12; ++n) {
            rig.line(from(n));
            rig.clock.advanceMs(3000);
        }
        QCOMPARE(privateChats(rig), 12);
    }
};

QTEST_MAIN(NewChatGateTest)
#include "tst_newchatgate.moc"
