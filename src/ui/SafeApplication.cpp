/*
 * Delivers each event inside a StallWatch turn and, when a handler throws, counts and logs the
 * error and returns false for that event instead of letting it end the program.
 */
#include "ui/SafeApplication.h"

#include "base/Logging.h"
#include "base/StallWatch.h"

#include <exception>

namespace halyx {

bool SafeApplication::notify(QObject *receiver, QEvent *event)
{
    const StallWatch::Turn turn(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ++errorCount;
        qCWarning(logEvents) << "An event handler failed and was skipped:" << error.what();
    } catch (...) {
        ++errorCount;
        qCWarning(logEvents) << "An event handler failed with an unknown error and was skipped";
    }
    return false;
}

} // namespace halyx
