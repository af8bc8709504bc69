// What a peer that connects to the ident port may send: the request line as the responder reads
// it. Properties: the answer is one protocol line; it names the user only for a valid port pair
// and never carries the asker's other text back.

#include "FuzzSupport.h"

#include "net/IdentReply.h"
#include "net/IdentResponder.h"
#include "net/WireLine.h"

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    QByteArray received = fuzz::bytesOf(data, size).left(IdentResponder::maxRequestBytes);
    const qsizetype lineEnd = received.indexOf('\n');
    if (lineEnd >= 0)
        received.truncate(lineEnd);
    const QString request = WireLine::decode(received).trimmed();
    const QString reply = IdentReply::to(request, QStringLiteral("halyx"));
    const QByteArray wire = WireLine::encode(reply);
    FUZZ_CHECK(wire.size() <= WireLine::maxBytes);
    FUZZ_CHECK(wire.indexOf('\n') == wire.size() - 1 && wire.indexOf('\r') == wire.size() - 2);
    if (reply.contains(QLatin1String(" : USERID : ")))
        FUZZ_CHECK(reply.size() <= QLatin1String("65535 , 65535 : USERID : UNIX : halyx").size()
                   && reply.endsWith(QLatin1String(" : USERID : UNIX : halyx")));
    else
        FUZZ_CHECK(reply == QLatin1String("0 , 0 : ERROR : INVALID-PORT"));
    return 0;
}
