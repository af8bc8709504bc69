// Sounds through a real server, played by the client's real players to a silent sound server:
// SOUND from a peer in a channel and privately (and a hostile name that plays nothing), an
// event's sound, the user's own /sound, and "!" requests answered with a DCC offer while other
// texts beginning with "!" are shown.
#include "app/Client.h"
#include "chat/ChatWindow.h"
#include "chat/NickList.h"
#include "chat/WindowList.h"
#include "commands/CommandInterpreter.h"
#include "net/ServerConnection.h"
#include "sound/SoundEvents.h"
#include "sound/SoundTable.h"
#include "base/EventNames.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "support/SilentAudio.h"
#include "support/TranscriptLines.h"

#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {
constexpr int waitMs = 15000;
const QString C1 = QStringLiteral("\x01");
} // namespace

class SoundLiveTest : public QObject
{
    Q_OBJECT

    SilentAudio audio;
    NgircdServer server;
    std::unique_ptr<ClientFixture> fixture;
    ScriptedPeer peer;
    ChatWindow *channel = nullptr;

    Client &client() { return fixture->client(); }
    SoundEvents &sounds() { return client().sounds(); }
    QStringList channelLines() { return transcriptLines(channel->transcript()); }
    // Everything the peer sent before now has been handled once this channel line shows.
    bool sync(const QString &marker)
    {
        peer.sendLine(QStringLiteral("PRIVMSG #test :") + marker);
        return QTest::qWaitFor([&] { return channelLines().contains(QStringLiteral("<peer> ") + marker); }, waitMs);
    }
    void stopSounds()
    {
        sounds().stopAll();
        QVERIFY(QTest::qWaitFor([&] { return !sounds().isWavePlaying() && !sounds().isOtherPlaying(); }, waitMs));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(audio.start(), qPrintable(audio.errorText()));
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        fixture = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
        fixture->folder().writeFile(QStringLiteral("sounds/ding.wav"), waveTone(3000));
        fixture->folder().writeFile(QStringLiteral("sounds/Note.mid"), midiNote(3000));
        fixture->setServer(server.host(), QString::number(server.port()));
        fixture->start();
        client().settings().soundCommandFolder = fixture->folder().path() + QStringLiteral("sounds/");
        client().settings().soundRequestsAccepted = true;
        fixture->connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
        client().commands().interpret(nullptr, ChatKind::Channel, QString(), QStringLiteral("/join #test"));
        QTRY_VERIFY_WITH_TIMEOUT((channel = client().windows().findChannel(QStringLiteral("#test"))) != nullptr, waitMs);
        QVERIFY(peer.connectAndRegister(server.host(), server.port(), QStringLiteral("peer")));
        peer.sendLine(QStringLiteral("JOIN #test"));
        QVERIFY(!peer.waitForLineContaining(QStringLiteral(" 366 "), waitMs).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(channel->nickList()->contains(QStringLiteral("peer")), waitMs);
    }

    void cleanup() { stopSounds(); }

    void aSoundInTheChannelPlays()
    {
        peer.sendLine(QStringLiteral("PRIVMSG #test :") + C1 + QStringLiteral("SOUND ding.wav") + C1);
        QTRY_VERIFY_WITH_TIMEOUT(sounds().isWavePlaying(), waitMs);
        QVERIFY(channelLines().contains(QStringLiteral("*peer Plays ding.wav")));
        QTRY_COMPARE_WITH_TIMEOUT(audio.streamCount(), 1, waitMs);
    }

    void aPrivateMidiSoundPlays()
    {
        // The name is matched to Note.mid without regard to case.
        peer.sendLine(QStringLiteral("PRIVMSG Halyx :") + C1 + QStringLiteral("SOUND note.mid") + C1);
        QTRY_VERIFY_WITH_TIMEOUT(sounds().isOtherPlaying(), waitMs);
        QVERIFY(!client().windows().findPrivateChat(QStringLiteral("peer"))); // a sound opens no chat
    }

    void aHostileNamePlaysNothing()
    {
        fixture->folder().writeFile(QStringLiteral("outside.wav"), waveTone(3000));
        peer.sendLine(QStringLiteral("PRIVMSG #test :") + C1 + QStringLiteral("SOUND ../outside.wav") + C1);
        QVERIFY(sync(QStringLiteral("after-hostile")));
        QVERIFY(channelLines().contains(QStringLiteral("*peer Plays ../outside.wav")));
        QVERIFY(!sounds().isWavePlaying());
    }

    void anEventPlaysItsSoundInTheShownChat()
    {
        const int index = SoundTable::indexOf(EventNames::userJoining);
        sounds().link(index, fixture->folder().path() + QStringLiteral("sounds/ding.wav"));
        sounds().setEnabled(index, true);
        // The channel the user joined came to the front; here the user looks elsewhere.
        channel->setViewing(false);
        ScriptedPeer visitor;
        QVERIFY(visitor.connectAndRegister(server.host(), server.port(), QStringLiteral("visitor")));
        visitor.sendLine(QStringLiteral("JOIN #test"));
        QTRY_VERIFY_WITH_TIMEOUT(channel->nickList()->contains(QStringLiteral("visitor")), waitMs);
        QVERIFY(!sounds().isWavePlaying()); // the channel is not being looked at
        visitor.sendLine(QStringLiteral("PART #test"));
        QTRY_VERIFY_WITH_TIMEOUT(!channel->nickList()->contains(QStringLiteral("visitor")), waitMs);

        channel->setViewing(true);
        visitor.sendLine(QStringLiteral("JOIN #test"));
        QTRY_VERIFY_WITH_TIMEOUT(sounds().isWavePlaying(), waitMs);
        channel->setViewing(false);
        sounds().unlink(index);
    }

    void ownSoundCommandPlaysHereAndGoesOut()
    {
        client().commands().submit(channel, QStringLiteral("/sound ding.wav"));
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("PRIVMSG #test :") + C1 + QStringLiteral("SOUND ding.wav") + C1, waitMs).isEmpty());
        QVERIFY(sounds().isWavePlaying());
        QVERIFY(channelLines().contains(QStringLiteral("* Halyx Plays ding.wav")));
    }

    void requestsAreAnsweredWithTheFile()
    {
        // Privately: the file is offered and the request is not shown.
        peer.sendLine(QStringLiteral("PRIVMSG Halyx :!halyx ding.wav"));
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("PRIVMSG peer :") + C1 + QStringLiteral("DCC SEND ding.wav "), waitMs).isEmpty());
        // In a channel: offered too, and shown as the message it is.
        peer.sendLine(QStringLiteral("PRIVMSG #test :!Halyx Note.mid"));
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("DCC SEND Note.mid "), waitMs).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(channelLines().contains(QStringLiteral("<peer> !Halyx Note.mid")), waitMs);
        QVERIFY(!client().windows().findPrivateChat(QStringLiteral("peer")));

        // A text beginning with "!" that is not a served request is a private message like any other.
        peer.sendLine(QStringLiteral("PRIVMSG Halyx :!Halyx missing.wav"));
        peer.sendLine(QStringLiteral("PRIVMSG Halyx :!list please"));
        ChatWindow *chat = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chat = client().windows().findPrivateChat(QStringLiteral("peer"))) != nullptr, waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(transcriptLines(chat->transcript()),
                                  (QStringList{QStringLiteral("<peer> !Halyx missing.wav"), QStringLiteral("<peer> !list please")}), waitMs);

        // With "Accept" off nothing is served, and the request shows.
        client().settings().soundRequestsAccepted = false;
        peer.sendLine(QStringLiteral("PRIVMSG Halyx :!Halyx ding.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(transcriptLines(chat->transcript()).contains(QStringLiteral("<peer> !Halyx ding.wav")), waitMs);
        int offers = 0;
        for (const QString &line : peer.received())
            offers += line.contains(QStringLiteral("DCC SEND ding.wav")) ? 1 : 0;
        QCOMPARE(offers, 1);
        client().settings().soundRequestsAccepted = true;
    }
};

QTEST_MAIN(SoundLiveTest)
#include "tst_sound_live.moc"
