// Ends the event loop on SIGTERM or SIGINT (through a socket pair written by
// the signal handler) and, when asked, once stdin reaches end of file.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace sim {

class ExitWatch : public QObject {
    Q_OBJECT
public:
    explicit ExitWatch(bool exitOnStdinEof, QObject* parent = nullptr);
    ~ExitWatch() override;

private:
    void SignalArrived();
    void StdinReadable();

    int pair_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> signalNotifier_;
    std::unique_ptr<QSocketNotifier> stdinNotifier_;
};

} // namespace sim
