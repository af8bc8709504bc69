// What the user types (and what aliases, menu mods and pasted text expand to): the command
// interpreter with a list of aliases taken from the input, and the message splitter on its own.
// Lines that begin "alias " define an alias (as the settings list holds them), the others are
// typed into a channel or a private chat. Properties: every PRIVMSG and NOTICE line sent, as
// others receive it with a relay prefix, fits one protocol line; the splitter's pieces stay
// within their budget, never cut a character in two and together give back the text.

#include "FuzzSupport.h"

#include "chat/ChatWindow.h"
#include "chat/WindowList.h"
#include "commands/CommandHost.h"
#include "commands/CommandInterpreter.h"
#include "commands/MessageSplitter.h"
#include "support/FakeWindowHost.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace halyx;
using namespace halyx::test;

namespace {

class Host : public CommandHost
{
public:
    FakeWindowHost windowHost;
    WindowList windowList{windowHost};
    QStringList aliasList;

    bool sendLine(const QString &line) override { return windowHost.sendLine(line); }
    void statusOutput(const QString &) override {}
    void clearStatus() override {}
    void raiseEvent(ChatWindow *, const QString &, const QStringList &) override {}
    WindowList &windows() override { return windowList; }
    QString ownNickname() const override { return QStringLiteral("Me"); }
    void requestNickname(const QString &) override {}
    void quitServer(const QString &) override {}
    QStringList aliases() const override { return aliasList; }
    void addAlias(const QString &line) override { aliasList << line; }
    bool requestsGoPrivately() const override { return false; }
    void askWhois(ChatWindow *, const QString &) override {}
    void askVersion(ChatWindow *, const QString &) override {}
    void askTime(ChatWindow *, const QString &) override {}
    void askPing(ChatWindow *, const QString &) override {}
    void askNames(ChatWindow *, const QString &) override {}
    bool askAddress(ChatWindow *, const QString &) override { return true; }
    // Nothing the input names is opened, played or offered: only the interpreting is fuzzed.
    bool openFile(const QString &) override { return false; }
    void offerDccChat(const QString &) override {}
    void offerDccFile(const QString &, const QString &) override {}
    void playSound(const QString &) override {}
    bool sendOverDcc(ChatWindow *, const QString &) override { return true; }
};

void checkSplitter(const QString &text, int budget)
{
    const QStringList pieces = MessageSplitter::split(text, budget);
    // A piece begins where the last one ended, or one blank later when it was cut there. Within
    // a run of blanks both may fit (a lone blank after a cut is a piece of its own), so every
    // place a piece may begin is followed, and one of them must end with the text.
    std::vector<qsizetype> ends{0};
    std::vector<qsizetype> next;
    for (const QString &piece : pieces) {
        FUZZ_CHECK(piece.toUtf8().size() <= std::max(budget, 16));
        next.clear();
        for (const qsizetype at : ends) {
            for (const qsizetype start : {at, at + 1}) {
                if (start > at && (at >= text.size() || text.at(at) != u' '))
                    continue;
                const qsizetype end = start + piece.size();
                if (end > text.size() || QStringView(text).sliced(start, piece.size()) != piece)
                    continue;
                FUZZ_CHECK(end == text.size() || !text.at(end - 1).isHighSurrogate() || !text.at(end).isLowSurrogate());
                if (std::find(next.begin(), next.end(), end) == next.end())
                    next.push_back(end);
            }
        }
        FUZZ_CHECK(!next.empty());
        std::swap(ends, next);
    }
    FUZZ_CHECK(text.isEmpty() || std::find(ends.begin(), ends.end(), text.size()) != ends.end());
}

// The windows and the interpreter live across inputs (making windows is far dearer than what
// one input types); a fresh world now and then keeps their transcripts from growing.
struct World
{
    Host host;
    CommandInterpreter interpreter{host};
    ChatWindow *channel = host.windowList.createChannel(QStringLiteral("#c"));
    ChatWindow *privateChat = host.windowList.createPrivateChat(QStringLiteral("bob"), QStringLiteral("b@h"));
};

std::unique_ptr<World> world;
int inputs = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    if (!world || ++inputs % 1024 == 0)
        world = std::make_unique<World>();
    Host &host = world->host;
    host.aliasList.clear();
    host.windowHost.sent.clear();
    host.windowHost.status.clear();
    host.windowHost.events.clear();
    CommandInterpreter &interpreter = world->interpreter;
    ChatWindow *channel = world->channel;
    ChatWindow *privateChat = world->privateChat;
    const QStringList lines = fuzz::linesOf(fuzz::bytesOf(data, size));
    int typed = 0;
    for (const QString &line : lines) {
        // "/text" sends whatever file it names; the fuzzer has no business there.
        if (line.contains(QLatin1String("/text"), Qt::CaseInsensitive))
            continue;
        if (line.startsWith(QLatin1String("alias "))) {
            host.aliasList << line.mid(6);
            continue;
        }
        interpreter.submit(++typed % 2 ? channel : privateChat, line);
        checkSplitter(line, int(line.size() % 512) - 16);
    }
    for (const QString &sent : std::as_const(host.windowHost.sent)) {
        if (!sent.startsWith(QLatin1String("PRIVMSG ")) && !sent.startsWith(QLatin1String("NOTICE ")))
            continue;
        // A target too long to leave room for any text cannot fit; everything else must.
        const qsizetype head = sent.indexOf(QLatin1String(" :"));
        if (head < 0 || MessageSplitter::budgetAfter(sent.left(head + 2)) < 16)
            continue;
        FUZZ_CHECK(sent.toUtf8().size() <= 510 - MessageSplitter::relayPrefixReserve);
    }
    return 0;
}
