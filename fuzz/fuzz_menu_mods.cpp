// A menu mod file as shared between users: its lines compiled into a menu, and each command text
// put through the placeholders and cut into commands. Properties: every command after the first
// of a text starts with "/", and no piece is blank.

#include "FuzzSupport.h"

#include "commands/MenuModText.h"
#include "tools/MenuMods.h"

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    const QStringList lines = fuzz::linesOf(fuzz::bytesOf(data, size));
    MenuMods::compile(lines);
    const MenuModText::Placeholders values{QStringLiteral("peer"), QStringLiteral("#chan"), QStringLiteral("me")};
    for (const QString &line : lines) {
        const QString command = MenuModText::substitute(line, values);
        const QStringList pieces = MenuModText::cut(command);
        for (qsizetype n = 0; n < pieces.size(); ++n) {
            FUZZ_CHECK(!pieces[n].trimmed().isEmpty());
            if (n > 0)
                FUZZ_CHECK(pieces[n].startsWith(u'/'));
        }
    }
    return 0;
}
