#include "base/Logging.h"

namespace halyx {
Q_LOGGING_CATEGORY(logEvents, "halyx.events")
Q_LOGGING_CATEGORY(logFiles, "halyx.files")
} // namespace halyx
