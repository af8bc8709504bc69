#pragma once

#include <QApplication>

namespace halyx {

// The one place where an error escaping an event handler is caught: the handler's remaining work
// is skipped and the program goes on.
class SafeApplication : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;
    int escapedErrors() const { return errorCount; }

private:
    int errorCount = 0;
};

} // namespace halyx
