// A one-shot timer with nanosecond resolution, on a Linux timerfd watched by
// the event loop. A QTimer counts in whole milliseconds and the event loop
// rounds its wait up to the next one, so a wake meant for 3.1 ms from now
// comes at 4 to 5 ms; paced answers of a few milliseconds would lose a
// quarter of their rate to that. Should the kernel refuse a timerfd, a
// precise QTimer stands in.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>

namespace sim {

class NanosecondTimer : public QObject {
    Q_OBJECT
public:
    explicit NanosecondTimer(QObject* parent = nullptr);
    ~NanosecondTimer() override;

    // Fires once, no earlier than the given time from now; a new start
    // replaces the one pending.
    void StartIn(qint64 nanoseconds);
    void Stop();
    bool IsActive() const { return active_; }

Q_SIGNALS:
    void Timeout();

private:
    void Expired();
    void Drain();

    int fd_ = -1;
    bool active_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer fallback_;
};

} // namespace sim
