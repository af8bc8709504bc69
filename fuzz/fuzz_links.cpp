// Tokens of received text as a press on a link sees them. Properties: a link's text is part of the
// token, and an address handed to the browser is only ever an http, https or ftp one.

#include "FuzzSupport.h"

#include "chat/TranscriptLinks.h"

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    const QString token = QString::fromUtf8(fuzz::bytesOf(data, size));
    const QString trimmed = Links::withoutTrailingPunctuation(token);
    FUZZ_CHECK(token.startsWith(trimmed));
    if (const std::optional<LinkTarget> link = Links::classify(token)) {
        FUZZ_CHECK(!link->text.isEmpty());
        FUZZ_CHECK(link->text.size() <= token.size() + int(QStringLiteral("http://").size()));
    }
    if (const std::optional<QUrl> address = Links::webAddress(token)) {
        const QString scheme = address->scheme();
        FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp"));
    }
    return 0;
}
