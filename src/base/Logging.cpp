#include "base/Logging.h"

namespace halyx {
Q_LOGGING_CATEGORY(logEvents, "halyx.events")
Q_LOGGING_CATEGORY(logFiles, "halyx.files")
// Debug messages of this one are off unless switched on: it reports on every slow turn.
Q_LOGGING_CATEGORY(logStall, "halyx.stall", QtInfoMsg)
} // namespace halyx
