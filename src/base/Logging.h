#pragma once

#include <QLoggingCategory>

// What a developer needs to see on standard error; switch categories on or off with
// QT_LOGGING_RULES (for example "halyx.files.debug=true").
namespace halyx {
Q_DECLARE_LOGGING_CATEGORY(logEvents) // errors that escaped a handler in the event loop
Q_DECLARE_LOGGING_CATEGORY(logFiles)  // log and settings files that could not be written
Q_DECLARE_LOGGING_CATEGORY(logStall)  // event-loop turns that took too long (off by default; see StallWatch)
} // namespace halyx
