// The Public Chat pages against a real server: a peer makes a few hundred channels, the Channel
// List page fetches, filters and re-filters them and joins one; the Favorite Channels page joins
// by name with a key, joins favourites and invites the peer.
#include "app/Client.h"
#include "app/ConnectActions.h"
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "net/ServerConnection.h"
#include "support/ClientFixture.h"
#include "support/NgircdServer.h"
#include "support/ScriptedPeer.h"
#include "tools/ChannelList.h"
#include "tools/Favourites.h"
#include "tools/IrcLink.h"
#include "tools/ServerTree.h"
#include "ui/ChannelListPage.h"
#include "ui/FavouritesPage.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace halyx;
using namespace halyx::test;

namespace {

constexpr int waitMs = 20000;
constexpr int channelTotal = 300;

} // namespace

class ChannelsLiveTest : public QObject
{
    Q_OBJECT

    NgircdServer server;
    std::unique_ptr<ClientFixture> fixture;
    ScriptedPeer peer;

    Client &client() { return fixture->client(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorText()));
        QVERIFY(peer.connectAndRegister(server.host(), server.port(), QStringLiteral("maker")));
        // Channel n holds the peer alone; every tenth is about Qt, every seventh has an adult topic.
        for (int n = 0; n < channelTotal; ++n) {
            const QString channel = QStringLiteral("#room%1").arg(n, 3, 10, QLatin1Char('0'));
            peer.sendLine(QStringLiteral("JOIN ") + channel);
            const QString topic = n % 10 == 0 ? QStringLiteral("\x02Qt\x02 talk %1").arg(n)
                                  : n % 7 == 0 ? QStringLiteral("naked truth %1").arg(n)
                                               : QStringLiteral("general %1").arg(n);
            peer.sendLine(QStringLiteral("TOPIC %1 :%2").arg(channel, topic));
        }
        peer.sendLine(QStringLiteral("JOIN #secret"));
        peer.sendLine(QStringLiteral("MODE #secret +k sesame"));
        peer.sendLine(QStringLiteral("PING :made"));
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("PONG"), waitMs).isEmpty());

        fixture = std::make_unique<ClientFixture>(QStringList{QStringLiteral("Halyx")});
        fixture->setServer(server.host(), QString::number(server.port()));
        fixture->start();
        fixture->connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(client().connection().state() == ConnectionState::LoggedIn, waitMs);
    }

    void channelListFetchFilterAndJoin()
    {
        ChannelListPage page(client());
        QVERIFY(page.button(QStringLiteral("Get Channel List"))->isEnabled());
        QVERIFY(!page.button(QStringLiteral("Re-Filter Channel List"))->isEnabled());
        page.button(QStringLiteral("Remove Adult Themes"))->click();
        QTest::mouseClick(page.button(QStringLiteral("Get Channel List")), Qt::LeftButton);
        QVERIFY(!page.button(QStringLiteral("Get Channel List"))->isEnabled());

        // Rooms with an adult topic, and those whose number holds "69".
        const int adult = [] {
            int count = 0;
            for (int n = 0; n < channelTotal; ++n)
                count += (n % 10 != 0 && n % 7 == 0) || QString::number(n).contains(QStringLiteral("69"));
            return count;
        }();
        ChannelList &list = client().channelList();
        QTRY_VERIFY2_WITH_TIMEOUT(!list.isBusy() && list.received() >= channelTotal + 1, qPrintable(QStringLiteral("%1 %2 %3").arg(list.received()).arg(list.isBusy()).arg(fixture->raw().filter(QStringLiteral("LIST")).join(u'|'))), waitMs);
        // The rooms, #secret and the server's own &SERVER.
        const int total = channelTotal + 2;
        QCOMPARE(list.received(), total);
        int rooms = 0;
        for (int row = 0; row < list.shownCount(); ++row)
            rooms += list.channelAt(row).startsWith(QStringLiteral("#room"));
        QCOMPARE(rooms, channelTotal - adult);
        QVERIFY(list.shownCount() >= rooms + 1); // #secret too
        QVERIFY(fixture->status().contains(
            QStringLiteral("Channel List Ready (%1 of %2 Channels shown).").arg(list.shownCount()).arg(total)));
        QVERIFY(page.list()->isEnabled());
        QCOMPARE(page.list()->model()->index(0, 0).data().toString(), QStringLiteral("#room000"));

        // A keyword narrows the received list without asking the server again.
        const qsizetype rawBefore = fixture->raw().size();
        page.keywordBox()->setChecked(true);
        page.keywordField()->setText(QStringLiteral("Qt"));
        page.button(QStringLiteral("Re-Filter Channel List"))->click();
        QTRY_VERIFY(!list.isBusy());
        QCOMPARE(list.shownCount(), channelTotal / 10);
        QCOMPARE(list.received(), total);
        for (qsizetype n = rawBefore; n < fixture->raw().size(); ++n)
            QVERIFY(!fixture->raw().at(n).startsWith(QStringLiteral("> LIST")));
        // The topic keeps its codes for the view to draw and shows without them as text.
        const QModelIndex topic = page.list()->model()->index(0, ChannelList::TopicColumn);
        QCOMPARE(topic.data().toString(), QStringLiteral("Qt talk 0"));
        QVERIFY(topic.data(ChannelList::FormattedTopicRole).toString().startsWith(QChar(0x02)));

        // Joining the row that was double-clicked.
        const QModelIndex row = page.list()->model()->index(2, 0);
        QCOMPARE(row.data().toString(), QStringLiteral("#room020"));
        page.list()->setCurrentIndex(row);
        page.button(QStringLiteral("Join Selected Channel"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(client().windows().findChannel(QStringLiteral("#room020")) != nullptr, waitMs);
        QVERIFY(!peer.waitForLineContaining(QStringLiteral("JOIN :#room020"), waitMs).isEmpty());

        // And into the favourites.
        page.button(QStringLiteral("Add Selected Channel to Favorite Channels List"))->click();
        QCOMPARE(client().favourites().stringList().constLast(), QStringLiteral("#room020"));
    }

    void favouritesJoinWithKeyAndInvite()
    {
        FavouritesPage page(client());
        page.field(QStringLiteral("Channel Name"))->setText(QStringLiteral("secret"));
        page.field(QStringLiteral("Password"))->setText(QStringLiteral("sesame"));
        page.button(QStringLiteral("Join"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(client().windows().findChannel(QStringLiteral("#secret")) != nullptr, waitMs);
        QVERIFY(fixture->sawRaw(QStringLiteral("> JOIN #secret sesame")));
        // The key is a password: it never shows on the status list.
        for (const QString &line : fixture->status())
            QVERIFY2(!line.contains(QStringLiteral("sesame")), qPrintable(line));

        page.field(QStringLiteral("Channel"))->setText(QStringLiteral("#elsewhere"));
        page.button(QStringLiteral("Invite"))->click(); // no nickname: nothing is sent
        page.field(QStringLiteral("Nickname"))->setText(QStringLiteral(" maker "));
        page.button(QStringLiteral("Invite"))->click();
        QVERIFY(!peer.waitForLine([](const QString &line) {
                          return line.contains(QStringLiteral("INVITE maker")) && line.contains(QStringLiteral("#elsewhere"));
                      }, waitMs).isEmpty());
        QCOMPARE(fixture->raw().filter(QStringLiteral("> INVITE")).size(), 1);
        QVERIFY(fixture->status().contains(QStringLiteral("Invited maker to #elsewhere.")));

        // Favourites with descriptions join their channel only, in list order.
        client().favourites().setStringList({QStringLiteral("#room030  -  Qt people"), QStringLiteral("#room040")});
        page.list()->selectAll();
        page.button(QStringLiteral("Join Selected Channels"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(client().windows().findChannel(QStringLiteral("#room040")) != nullptr, waitMs);
        QVERIFY(client().windows().findChannel(QStringLiteral("#room030")) != nullptr);
        const QStringList joins = fixture->raw().filter(QStringLiteral("> JOIN #room0"));
        QCOMPARE(joins.mid(joins.size() - 2), (QStringList{"> JOIN #room030", "> JOIN #room040"}));
    }

    void autoJoinSwitchFollowsTheSetting()
    {
        FavouritesPage page(client());
        QVERIFY(!page.joinOnInviteBox()->isChecked());
        page.joinOnInviteBox()->click();
        QVERIFY(client().settings().joinOnInvite);
        peer.sendLine(QStringLiteral("INVITE Halyx #room050"));
        QTRY_VERIFY_WITH_TIMEOUT(client().windows().findChannel(QStringLiteral("#room050")) != nullptr, waitMs);
    }

    // A second user whose server entry lists commands: after the login they join a channel and
    // fetch the channel list with no hand on the keyboard.
    void connectCommandsRunAfterLogin()
    {
        ClientFixture second(QStringList{QStringLiteral("Commander")});
        second.setServer(server.host(), QString::number(server.port()));
        second.start();
        ServerTree &tree = second.client().serverTree();
        const QModelIndex entry = tree.index(0, 0, tree.index(0, 0, tree.rootIndex()));
        for (const QString &command : {QStringLiteral("/join #room060"), QStringLiteral("list")})
            QVERIFY(tree.setData(tree.addCommand(entry), ServerTree::commandLabel() + u' ' + command));
        second.connectToServer();
        QTRY_VERIFY_WITH_TIMEOUT(second.client().windows().findChannel(QStringLiteral("#room060")) != nullptr, waitMs);
        ChannelList &list = second.client().channelList();
        QTRY_VERIFY_WITH_TIMEOUT(!list.isBusy() && list.received() >= channelTotal, waitMs);
        // The commands went out after the login, in their order.
        const QStringList sent = second.raw().filter(QRegularExpression(QStringLiteral("^> (JOIN|LIST|MODE Commander)")));
        QCOMPARE(sent.mid(0, 3), (QStringList{"> MODE Commander -i", "> JOIN #room060", "> LIST"}));
        QVERIFY(second.status().contains(QStringLiteral("Connect command: /list")));
        QVERIFY(second.status().contains(QStringLiteral("Connect command: /join")));

        // From the recent servers and from an irc:// link the entry of the same host and port
        // brings its commands along.
        for (const bool fromLink : {false, true}) {
            second.client().connectActions().disconnectFromServer();
            QTRY_VERIFY_WITH_TIMEOUT(second.client().connection().state() == ConnectionState::Disconnected, waitMs);
            QVERIFY(second.client().windows().findChannel(QStringLiteral("#room060")) == nullptr);
            if (fromLink)
                second.client().connectActions().connectToLink(
                    *IrcLink::parse(QStringLiteral("irc://%1:%2/").arg(server.host()).arg(server.port())));
            else
                second.client().connectActions().connectToRecent(0);
            QTRY_VERIFY_WITH_TIMEOUT(second.client().windows().findChannel(QStringLiteral("#room060")) != nullptr, waitMs);
        }
    }
};

QTEST_MAIN(ChannelsLiveTest)
#include "tst_channels_live.moc"
