#pragma once

#include <QString>
#include <QStringList>

namespace halyx {

// The inbound file filters: lines such as "*.wav /home/me/sounds" that choose the folder an
// offered file is saved in by its extension.
namespace InboundFilters {

// The folder of the first line whose pattern names the extension of fileName (letter case
// ignored), when that folder exists; empty when no line matches or the matching line's folder
// is missing (the file then goes to the usual folder). Lines without a blank are skipped.
QString folderFor(const QStringList &lines, const QString &fileName);

} // namespace InboundFilters
} // namespace halyx
