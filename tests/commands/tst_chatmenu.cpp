// The chat menu as prepared for each kind of chat and its state, and menu mod command texts.
#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "commands/ChatMenu.h"
#include "commands/MenuModText.h"
#include "support/FakeWindowHost.h"

#include <QtTest>

using namespace halyx;
using halyx::test::FakeWindowHost;

// Registers MenuItem with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(halyx::MenuItem)

namespace {

// One state a window can be in before its menu is prepared.
enum class State { Plain, Operator, Voiced, TopicLocked, Moderated, SoundOff, JoinsHidden, AllModes };

// Changes only what the given state names on a freshly created chat; Plain leaves every default in
// place. modes is a non-const reference to what chat->modes() returns, so writes through it change
// that chat's flags.
void apply(ChatWindow *chat, State state)
{
    ChannelModes &modes = chat->modes();
    switch (state) {
    case State::Plain:
        break;
    case State::Operator:
        chat->setOwnStatus(OwnStatus::Operator);
        break;
    case State::Voiced:
        chat->setOwnStatus(OwnStatus::Voiced);
        break;
    case State::TopicLocked:
        modes.topicByOperatorsOnly = true;
        break;
    case State::Moderated:
        modes.moderated = true;
        break;
    case State::SoundOff:
        chat->setSoundsOn(false);
        break;
    case State::JoinsHidden:
        // Setting hidden().joins hides join messages. The preparation rows expect the Joins item
        // to become unticked while Parts stays ticked.
        chat->hidden().joins = true;
        break;
    case State::AllModes:
        // AllModes sets six mode flags but leaves the user's own status alone. The mode items are
        // therefore expected to be ticked but disabled, as in the "every mode ticked" row.
        modes.moderated = modes.noOutsideMessages = modes.topicByOperatorsOnly = true;
        modes.isPrivate = modes.secret = modes.inviteOnly = true;
        break;
    }
}

} // namespace

// State must be registered too, because the preparation rows carry it in a data column.
Q_DECLARE_METATYPE(State)

class ChatMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "-" entries are part of the caption list, so separators are checked in place along with the
    // items.
    void standardMenuHasEveryCaptionInOrder()
    {
        const std::vector<ChatMenuEntry> menu = ChatMenu::standard();
        QStringList top;
        for (const ChatMenuEntry &entry : menu)
            top << entry.caption;
        QCOMPARE(top, (QStringList{"Misc", "Sound", "Send File...", "DCC Chat", "Private Chat", "-", "Channel", "User", "Inquire",
                                   "-", "Clear", "Tile", "Untile", "Server Messages", "-", "Leave"}));
        // Looks up an item anywhere in the tree and lists its children's captions. Ignore is found
        // this way even though it sits inside User.
        const auto captions = [&menu](MenuItem item) {
            QStringList list;
            for (const ChatMenuEntry &child : ChatMenu::find(menu, item)->children)
                list << child.caption;
            return list;
        };
        QCOMPARE(captions(MenuItem::Misc), (QStringList{"Show Topic", "Show Theme Info", "Send Theme...", "Log to File"}));
        QCOMPARE(captions(MenuItem::Sound), (QStringList{"Enable for this Chat", "-", "Play Sound to User",
                                                          "Play Sound to Channel", "Sample a Sound"}));
        QCOMPARE(captions(MenuItem::Channel), (QStringList{"Topic...", "Password...", "User Limit...", "-", "No Outside Messages",
                                                            "Topic by Ops Only", "Invitation Only", "Moderated", "Private", "Secret"}));
        QCOMPARE(captions(MenuItem::User), (QStringList{"Give Ops", "Remove Ops", "-", "Give Voice", "Remove Voice", "-", "Kick",
                                                         "Kick-Ban", "Ban", "Show Ban List", "Ignore", "-", "Refresh User List"}));
        QCOMPARE(captions(MenuItem::Ignore), (QStringList{"5 minutes", "10 minutes", "30 minutes", "60 minutes", "Permanent"}));
        QCOMPARE(captions(MenuItem::Inquire), (QStringList{"Ping", "Version", "Who Is", "Time", "-", "All", "-", "Lookup IP"}));
        QCOMPARE(captions(MenuItem::ServerMessages), (QStringList{"Hide All", "-", "Joins", "Parts", "Quits"}));
    }

    // selected is passed to ChatMenu::prepare. Rows with 0 expect items that act on a nick to be
    // disabled; Kick, for example, stays disabled even for an operator. Channel rows depend on the
    // user's status and the mode flags. Private and DCC rows mostly check which items are hidden.
    void preparation_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("selected");
        QTest::addColumn<MenuItem>("item");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");

        using M = MenuItem;
        using S = State;
        // Channels: the user's standing decides what may be changed.
        QTest::newRow("op may give ops") << "channel" << S::Operator << 1 << M::GiveOps << true << true << false;
        QTest::newRow("others may not give ops") << "channel" << S::Plain << 1 << M::GiveOps << true << false << false;
        QTest::newRow("voiced may not kick") << "channel" << S::Voiced << 1 << M::Kick << true << false << false;
        QTest::newRow("op needs a selected nick") << "channel" << S::Operator << 0 << M::Kick << true << false << false;
        QTest::newRow("ignore needs no op") << "channel" << S::Plain << 1 << M::Ignore5 << true << true << false;
        QTest::newRow("ban list needs no op") << "channel" << S::Plain << 0 << M::ShowBanList << true << true << false;
        QTest::newRow("refresh needs no op") << "channel" << S::Plain << 0 << M::RefreshUserList << true << true << false;
        QTest::newRow("topic open to all") << "channel" << S::Plain << 0 << M::SetTopic << true << true << false;
        QTest::newRow("topic locked for others") << "channel" << S::TopicLocked << 0 << M::SetTopic << true << false << false;
        QTest::newRow("topic locked, op may") << "channel" << S::Operator << 0 << M::SetTopic << true << true << false;
        QTest::newRow("password for op only") << "channel" << S::Plain << 0 << M::Password << true << false << false;
        QTest::newRow("user limit for op") << "channel" << S::Operator << 0 << M::UserLimit << true << true << false;
        QTest::newRow("moderated ticked") << "channel" << S::Moderated << 0 << M::Moderated << true << false << true;
        QTest::newRow("every mode ticked") << "channel" << S::AllModes << 0 << M::Secret << true << false << true;
        QTest::newRow("no outside unticked") << "channel" << S::Operator << 0 << M::NoOutsideMessages << true << true << false;
        QTest::newRow("joins shown by default") << "channel" << S::Plain << 0 << M::Joins << true << true << true;
        QTest::newRow("hidden joins unticked") << "channel" << S::JoinsHidden << 0 << M::Joins << true << true << false;
        QTest::newRow("parts still ticked") << "channel" << S::JoinsHidden << 0 << M::Parts << true << true << true;
        QTest::newRow("sound on ticked") << "channel" << S::Plain << 0 << M::EnableSound << true << true << true;
        QTest::newRow("sound off unticked") << "channel" << S::SoundOff << 0 << M::EnableSound << true << true << false;
        QTest::newRow("log unticked") << "channel" << S::Plain << 0 << M::LogToFile << true << true << false;
        QTest::newRow("ping without selection") << "channel" << S::Plain << 0 << M::Ping << true << false << false;
        QTest::newRow("channel offers private chat") << "channel" << S::Plain << 2 << M::PrivateChat << true << true << false;
        QTest::newRow("channel shows its topic") << "channel" << S::Plain << 0 << M::ShowTopic << true << true << false;
        // Private chats: the partner is the nickname; channel items are not offered.
        QTest::newRow("private: no channel menu") << "private" << S::Plain << 0 << M::Channel << false << true << false;
        QTest::newRow("private: no op items") << "private" << S::Plain << 0 << M::GiveOps << false << true << false;
        QTest::newRow("private: user menu for ignore") << "private" << S::Plain << 0 << M::User << true << true << false;
        QTest::newRow("private: ignore") << "private" << S::Plain << 0 << M::Ignore60 << true << true << false;
        QTest::newRow("private: ping needs no selection") << "private" << S::Plain << 0 << M::Ping << true << true << false;
        QTest::newRow("private: DCC chat") << "private" << S::Plain << 0 << M::DccChat << true << true << false;
        QTest::newRow("private: not itself") << "private" << S::Plain << 0 << M::PrivateChat << false << true << false;
        QTest::newRow("private: no server messages") << "private" << S::Plain << 0 << M::ServerMessages << false << true << false;
        QTest::newRow("private: no sound to channel") << "private" << S::Plain << 0 << M::PlaySoundToChannel << false << true << false;
        QTest::newRow("private: sound off unticked") << "private" << S::SoundOff << 0 << M::EnableSound << true << true << false;
        QTest::newRow("private: leave") << "private" << S::Plain << 0 << M::Leave << true << true << false;
        // DCC chats.
        QTest::newRow("dcc: private chat") << "dcc" << S::Plain << 0 << M::PrivateChat << true << true << false;
        QTest::newRow("dcc: not another DCC chat") << "dcc" << S::Plain << 0 << M::DccChat << false << true << false;
        QTest::newRow("dcc: send file") << "dcc" << S::Plain << 0 << M::SendFile << true << true << false;
        QTest::newRow("dcc: no topic") << "dcc" << S::Plain << 0 << M::ShowTopic << false << true << false;
        QTest::newRow("dcc: tile") << "dcc" << S::Plain << 0 << M::Tile << true << true << false;
    }
    void preparation()
    {
        QFETCH(QString, kind);
        QFETCH(State, state);
        QFETCH(int, selected);
        QFETCH(MenuItem, item);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);

        FakeWindowHost host;
        WindowList windows(host);
        // Any kind other than "channel" or "private" creates a DCC chat, so the "dcc" rows take
        // the last branch.
        ChatWindow *chat = kind == QLatin1String("channel") ? windows.createChannel(QStringLiteral("#c"))
                           : kind == QLatin1String("private") ? windows.createPrivateChat(QStringLiteral("bob"), QString())
                                                              : windows.createDccChat(QStringLiteral("bob"), QString());
        apply(chat, state);
        // find searches nested entries as well: GiveOps lives under User, and Ignore5 under Ignore
        // inside User.
        const std::vector<ChatMenuEntry> menu = ChatMenu::prepare(*chat, selected);
        const ChatMenuEntry *entry = ChatMenu::find(menu, item);
        QVERIFY(entry);
        QCOMPARE(entry->visible, visible);
        // For a hidden entry only visibility is compared; its enabled and checked columns are not
        // read.
        if (visible) {
            QCOMPARE(entry->enabled, enabled);
            QCOMPARE(entry->checked, checked);
        }
    }

    // The values are nick "bob", channel "#c" and own nick "Me". Placeholders match only their
    // exact lowercase spelling, so "<Nick>" and "<nicks>" pass through unchanged. In the first
    // row, "<word>" disappears given these values.
    void substitution_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::newRow("every placeholder") << "/mode <channel> +o <nick> by <yournick><word>" << "/mode #c +o bob by Me";
        QTest::newRow("twice") << "<nick> <nick>" << "bob bob";
        QTest::newRow("unknown stays") << "<nicks> <Nick>" << "<nicks> <Nick>";
        // The channel value for this row is "#<nick>". The output keeps it as written, so values
        // inserted for one placeholder are not scanned again for others.
        QTest::newRow("values are not replaced again") << "<channel> <nick>" << "#<nick> bob";
        QTest::newRow("lone bracket") << "a < b" << "a < b";
    }
    void substitution()
    {
        QFETCH(QString, command);
        QFETCH(QString, expected);
        // Only this row uses a channel that looks like a placeholder; every other row uses "#c".
        const QString channel = QTest::currentDataTag() == QByteArray("values are not replaced again") ? QStringLiteral("#<nick>")
                                                                                                        : QStringLiteral("#c");
        QCOMPARE(MenuModText::substitute(command, {QStringLiteral("bob"), channel, QStringLiteral("Me")}), expected);
    }

    // A cut happens only where two blanks are followed by a slash, and those two blanks are
    // removed. With "/a   /b", the third blank stays on the first piece, giving "/a ". Leading
    // blanks produce no empty first piece, and empty input gives an empty list.
    void cut_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("one command") << "/msg bob hi" << QStringList{"/msg bob hi"};
        QTest::newRow("two commands") << "/op bob  /msg bob hi" << QStringList{"/op bob", "/msg bob hi"};
        QTest::newRow("three") << "/a  /b  /c" << QStringList{"/a", "/b", "/c"};
        // One blank before a slash, or two blanks before something other than a slash, leave the
        // command whole.
        QTest::newRow("one blank does not cut") << "/msg bob see /help" << QStringList{"/msg bob see /help"};
        QTest::newRow("two blanks without slash do not cut") << "/msg bob a  b" << QStringList{"/msg bob a  b"};
        QTest::newRow("three blanks") << "/a   /b" << QStringList{"/a ", "/b"};
        QTest::newRow("leading cut") << "  /a" << QStringList{"/a"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void cut()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, pieces);
        QCOMPARE(MenuModText::cut(command), pieces);
    }
};

// QTEST_MAIN supplies main(); the moc include below builds the Q_OBJECT class declared here.
QTEST_MAIN(ChatMenuTest)
#include "tst_chatmenu.moc"
