#pragma once

#include <QString>
#include <QStringView>

namespace halyx {

// Which names a server takes for the same: its CASEMAPPING. Under rfc1459 "[]\~" are the
// upper case of "{}|^" (strict-rfc1459 leaves "~" and "^" apart), under ascii only the letters
// A-Z fold. Letters beyond ASCII fold by their Unicode case either way, as they always have here.
enum class CaseMapping { Rfc1459, StrictRfc1459, Ascii };

namespace CaseFolding {

// The mapping a CASEMAPPING value names; rfc1459, the protocol's default, for one unknown.
CaseMapping fromName(QStringView name);
// name in the form every name that is the same on the server shares.
QString fold(QStringView name, CaseMapping mapping);

} // namespace CaseFolding

} // namespace halyx
