// Poster pictures: any file a user drops into the posters folder (or was sent), read by Qt's
// image readers and then by Poster, whose bottom row of pixels carries the picker's colours.
// Properties: a poster in use yields a layer of exactly the size asked, in either mode.

#include "FuzzSupport.h"

#include "chat/Poster.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

using namespace halyx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::startApplication();
    static QTemporaryDir folder;
    static const bool prepared = [] {
        // A small poster is plenty; a header that claims a gigantic picture is refused early.
        QImageReader::setAllocationLimit(32);
        return QDir(folder.path()).mkpath(QStringLiteral("posters"));
    }();
    FUZZ_CHECK(prepared);
    const QString programFolder = folder.path() + u'/';
    {
        QFile file(programFolder + Poster::folderName() + QStringLiteral("shared"));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(fuzz::bytesOf(data, size));
    }
    Poster poster;
    if (!poster.load(programFolder, QStringLiteral("shared")))
        return 0;
    FUZZ_CHECK(poster.inUse());
    (void)poster.rowText();
    (void)poster.tiledFill();
    (void)poster.shownFill();
    (void)poster.shownText();
    (void)poster.tiledHeaderText();
    for (const QSize wanted : {QSize(1, 1), QSize(97, 211)}) {
        const QImage layer = poster.layer(wanted);
        FUZZ_CHECK(layer.size() == wanted);
    }
    return 0;
}
