// DCC offers as other users send them (CHAT, SEND, RESUME, ACCEPT), the name a received file is
// saved under, and the byte stream of a DCC chat cut into lines (ChatLineBuffer) in random
// pieces. Properties: an accepted offer has a port in range and a size that is no negative
// number; what the program writes from it parses back to the same values; a received file never
// lands outside its folder; a chat line never exceeds the cap, and how the stream was cut never
// changes the lines.

#include "FuzzSupport.h"

#include "dcc/ChatLines.h"
#include "dcc/DccOffers.h"
#include "dcc/IpNumber.h"
#include "dcc/ReceivedFileNames.h"

using namespace halyx;

namespace {

void checkOffer(const QString &text)
{
    if (const std::optional<DccOffers::ChatOffer> chat = DccOffers::parseChat(text)) {
        // Port 0 is a passive offer, which must name a token to be answered with.
        FUZZ_CHECK(chat->port >= 1 || !chat->token.isEmpty());
        const QString number = IpNumber::offerField(chat->address);
        FUZZ_CHECK(!number.isEmpty());
        const std::optional<DccOffers::ChatOffer> back = DccOffers::parseChat(DccOffers::chatBody(number, chat->port, chat->token));
        FUZZ_CHECK(back && back->address == chat->address && back->port == chat->port && back->token == chat->token);
    }
    if (const std::optional<DccOffers::FileOffer> file = DccOffers::parseSend(text)) {
        FUZZ_CHECK((file->port >= 1 || !file->token.isEmpty()) && file->size >= 0);
        const QString number = IpNumber::offerField(file->address);
        FUZZ_CHECK(!number.isEmpty());
        // Names without blanks and quotes travel as they are.
        if (!file->name.contains(u' ') && !file->name.startsWith(u'"') && !file->name.isEmpty()) {
            const QString body = DccOffers::sendBody(file->name, false, number, file->port, file->size, file->token);
            const std::optional<DccOffers::FileOffer> back = DccOffers::parseSend(body);
            FUZZ_CHECK(back && back->name == file->name && back->address == file->address && back->port == file->port
                       && back->size == file->size && back->token == file->token);
        }
        const QString safe = ReceivedFileNames::safeName(file->name);
        if (!safe.isEmpty()) {
            const QString folder = QStringLiteral("/received/");
            FUZZ_CHECK(!safe.contains(u'/') && safe != QLatin1String(".") && safe != QLatin1String(".."));
            const QString path = ReceivedFileNames::freshPath(folder, safe, [](const QString &) { return false; });
            FUZZ_CHECK(ReceivedFileNames::isInside(path, folder));
        }
    }
    if (const std::optional<DccOffers::ResumeMessage> resume = DccOffers::parseResume(text)) {
        FUZZ_CHECK((resume->port >= 1 || !resume->token.isEmpty()) && resume->position >= 0);
        const std::optional<DccOffers::ResumeMessage> back = DccOffers::parseResume(
            DccOffers::resumeBody(DccOffers::resumeNameField(), resume->port, resume->position, resume->token));
        FUZZ_CHECK(back && back->port == resume->port && back->position == resume->position && back->token == resume->token);
    }
    (void)formatChatLine(QStringLiteral("bob"), text);
}

void checkChatStream(const QByteArray &stream, qsizetype cap, std::uint32_t seed)
{
    ChatLineBuffer whole(cap);
    QList<QByteArray> expected = whole.append(stream);
    expected << whole.takeRemainder();

    ChatLineBuffer pieces(cap);
    QList<QByteArray> got;
    for (qsizetype at = 0; at < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype length = std::min<qsizetype>(1 + (seed >> 16) % (2 * cap + 3), stream.size() - at);
        got << pieces.append(stream.mid(at, length));
        FUZZ_CHECK(pieces.heldBytes() <= cap);
        at += length;
    }
    got << pieces.takeRemainder();
    for (const QByteArray &line : got) {
        FUZZ_CHECK(line.size() <= cap);
        FUZZ_CHECK(!line.contains('\n'));
    }
    FUZZ_CHECK(got == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    if (size < 2)
        return 0;
    const QByteArray bytes = fuzz::bytesOf(data + 2, size - 2);
    for (const QString &line : fuzz::linesOf(bytes))
        checkOffer(line);
    checkChatStream(bytes, 1 + data[0] % 64, data[1] + 1u);
    return 0;
}
