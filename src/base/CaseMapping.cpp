/*
 * Turns a CASEMAPPING name into the enum and folds names under it, handling ASCII by hand and
 * leaving non-ASCII text to Qt's Unicode case folding.
 */
#include "base/CaseMapping.h"

namespace halyx::CaseFolding {

CaseMapping fromName(QStringView name)
{
    if (name.compare(u"ascii", Qt::CaseInsensitive) == 0)
        return CaseMapping::Ascii;
    if (name.compare(u"strict-rfc1459", Qt::CaseInsensitive) == 0)
        return CaseMapping::StrictRfc1459;
    // Any other text, the empty one included, gives Rfc1459.
    return CaseMapping::Rfc1459;
}

QString fold(QStringView name, CaseMapping mapping)
{
    QString folded(name.size(), Qt::Uninitialized);
    QChar *out = folded.data();
    bool plain = true; // only ASCII so far: no Unicode folding needed
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t c = name[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        else if (mapping != CaseMapping::Ascii && (c == u'[' || c == u']' || c == u'\\'))
            c = char16_t(c + (u'{' - u'['));
        else if (mapping == CaseMapping::Rfc1459 && c == u'~')
            c = u'^';
        else if (c >= 0x80)
            plain = false;
        out[i] = QChar(c);
    }
    // Text that is ASCII only skips the costly Unicode pass; otherwise the already mapped text is
    // folded again.
    return plain ? folded : folded.toCaseFolded();
}

} // namespace halyx::CaseFolding
