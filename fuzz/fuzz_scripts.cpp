// Script and object files, which users swap: a script file and object files taken from the
// input (parts separated by a line "=====" : the script first, then objects o0, o1, ...), loaded
// by ScriptLibrary, read by ScriptFile, ObjectForm and ScriptObject, then run by ObjectEngine on
// events whose nicknames and texts also come from the input, so every placeholder meets strange
// values. Properties: a script or an object written by the program reads back the same; every
// message an object sends fits one protocol line as others receive it.

#include "FuzzSupport.h"

#include "base/Clock.h"
#include "base/EventNames.h"
#include "base/Events.h"
#include "base/ProgramFolder.h"
#include "chat/ChatWindow.h"
#include "commands/MessageSplitter.h"
#include "irc/InboundChecks.h"
#include "irc/Inquiries.h"
#include "irc/InquiryAsker.h"
#include "scripting/FileOffers.h"
#include "scripting/ObjectEngine.h"
#include "scripting/ObjectForm.h"
#include "scripting/ScriptFile.h"
#include "scripting/ScriptLibrary.h"
#include "support/FakeWindowHost.h"
#include "themes/Theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace halyx;
using namespace halyx::test;

namespace {

struct Gate : InboundChecks
{
    bool isIgnored(const QString &, const QString &) const override { return false; }
    bool passesFloodCheck(const QString &, const QString &, const QString &) override { return true; }
    bool floodProtectionOn() const override { return false; }
};

struct Offers : FileOffers
{
    bool offerFile(const QString &, const QString &) override { return true; }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

bool sameForm(const ObjectForm &a, const ObjectForm &b)
{
    return a.type == b.type && a.channel == b.channel && a.message == b.message && a.keyword == b.keyword
           && a.file == b.file && a.choice == b.choice && a.audience == b.audience && a.list == b.list;
}

// The form as its save stores it. A line break inside a value goes out as a blank, since it would
// otherwise start a new line of the file and could forge other keys (an object file's values are
// single protocol texts, where a line break has no place either); the editor trims the channel
// and the keyword, which never hold blanks at their ends. Anything else must come back as read.
ObjectForm asSaved(ObjectForm form)
{
    const auto oneLine = [](QString text) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    };
    form.channel = oneLine(form.channel.trimmed());
    form.keyword = oneLine(form.keyword.trimmed());
    form.message = oneLine(form.message);
    form.file = oneLine(form.file);
    for (QString &entry : form.list)
        entry = oneLine(entry);
    return form;
}

// The program folder, the window and the engine's partners live across inputs (building them
// is far dearer than what one input runs); each input gets a fresh library and fresh files.
struct World
{
    QTemporaryDir directory;
    QString folder = directory.path() + u'/';
    ManualClock clock{QDateTime(QDate(2024, 1, 1), QTime(12, 0))};
    Events events;
    FakeWindowHost host;
    Inquiries inquiries{clock};
    InquiryAsker asker{inquiries, host};
    Gate gate;
    Offers offers;
    ChatWindow channel{ChatKind::Channel, QStringLiteral("#c"), QString(), Theme::newTheme()};

    World()
    {
        FUZZ_CHECK(ProgramFolder(directory.path()).createLayout());
        host.nickname = QStringLiteral("Me");
        channel.setOwnStatus(OwnStatus::Operator);
    }
};

std::unique_ptr<World> world;
int inputs = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    // The channel's transcript keeps what the objects wrote: a fresh world now and then keeps
    // memory flat.
    if (!world || ++inputs % 1024 == 0)
        world = std::make_unique<World>();
    const QString &folder = world->folder;
    QByteArray all = fuzz::bytesOf(data, size);
    const QList<QByteArray> parts = all.replace("\n=====\n", "\x1e").split('\x1e');
    ScriptLibrary library(folder);
    // Objects of an earlier input are no part of this one.
    QDir(library.objectsFolder()).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(library.objectsFolder()));
    writeFile(library.scriptsFolder() + QStringLiteral("shared.sct"), parts.value(0));
    for (qsizetype n = 1; n < parts.size() && n <= 8; ++n) {
        const QString name = QStringLiteral("o%1").arg(n - 1);
        const QString path = library.objectPath(name);
        writeFile(path, parts.at(n));
        // An object the editor saves reads back as the editor showed it.
        if (const std::optional<ObjectForm> form = ObjectForm::read(path)) {
            const QString copy = library.objectsFolder() + QStringLiteral("copy.obj");
            QFile::remove(copy);
            FUZZ_CHECK(QFile::copy(path, copy));
            FUZZ_CHECK(form->write(copy));
            const std::optional<ObjectForm> back = ObjectForm::read(copy);
            FUZZ_CHECK(back && sameForm(*back, asSaved(*form)));
            QFile::remove(copy);
        }
    }

    // A script the program wrote reads back the same. (The first write may change what no
    // writer keeps: a CR inside a name goes out as a blank.)
    const QList<ScriptEntry> received = ScriptFile::read(library.scriptsFolder() + QStringLiteral("shared.sct"));
    const QString written = library.scriptsFolder() + QStringLiteral("written.sct");
    // The writer keeps the other sections of a file it replaces: the file of the input before
    // is no part of this one (and reading it would cost as much again).
    QFile::remove(written);
    FUZZ_CHECK(ScriptFile::write(written, received));
    const QList<ScriptEntry> entries = ScriptFile::read(written);
    FUZZ_CHECK(entries.size() == received.size());
    FUZZ_CHECK(ScriptFile::write(written, entries));
    FUZZ_CHECK(ScriptFile::read(written) == entries);
    for (const ScriptEntry &entry : entries)
        FUZZ_CHECK(ScriptFile::entryFrom(ScriptFile::entryText(entry)) == entry);

    library.load(QStringLiteral("shared.sct"));
    for (int row = 0; row < library.entries().size(); ++row)
        library.setEnabled(row, true);

    FakeWindowHost &host = world->host;
    host.sent.clear();
    host.status.clear();
    host.events.clear();
    world->inquiries.clear();
    ObjectEngine engine({world->events, host, library, world->asker, world->gate, &world->offers});

    const QStringList words = fuzz::linesOf(parts.value(0));
    for (qsizetype n = 0; n < words.size() && n < 16; ++n) {
        const QString nick = words.at(n).section(u' ', 0, 0);
        const QString text = words.at(n).section(u' ', 1);
        for (const QString &event : {EventNames::userJoining, EventNames::inboundMessage, EventNames::userLeaving,
                                     EventNames::userDeopped, EventNames::userKicked})
            engine.handle(&world->channel, event, {nick, QStringLiteral("#c"), text});
    }
    for (const QString &sent : std::as_const(host.sent)) {
        if (!sent.startsWith(QLatin1String("PRIVMSG ")) && !sent.startsWith(QLatin1String("NOTICE ")))
            continue;
        const qsizetype head = sent.indexOf(QLatin1String(" :"));
        if (head < 0 || MessageSplitter::budgetAfter(sent.left(head + 2)) < 16)
            continue;
        FUZZ_CHECK(sent.toUtf8().size() <= 510 - MessageSplitter::relayPrefixReserve);
    }
    return 0;
}
