#include "base/AtomicFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace halyx {

bool saveFileAtomically(const QString &path, const QByteArray &contents)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0)
        return false;

    const char *next = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, next, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        next += written;
        left -= written;
    }
    bool complete = left == 0 && ::fsync(descriptor) == 0;
    complete = ::close(descriptor) == 0 && complete;
    if (complete)
        complete = ::rename(temporary.constData(), target.constData()) == 0;
    if (!complete)
        ::unlink(temporary.constData());
    return complete;
}

} // namespace halyx
