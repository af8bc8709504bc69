#pragma once

#include <QObject>

class QSocketNotifier;

namespace halyx {

// Turns SIGTERM, SIGINT and SIGHUP into one queued Qt signal, so ending the program from outside
// runs the same shutdown as closing the window. Install it before anything worth saving exists.
class ShutdownSignals : public QObject
{
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override;

Q_SIGNALS:
    void shutdownRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier *notifier = nullptr;
};

} // namespace halyx
