#include "ui/SafeApplication.h"

#include <exception>

namespace halyx {

bool SafeApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &) {
        ++errorCount;
    } catch (...) {
        ++errorCount;
    }
    return false;
}

} // namespace halyx
