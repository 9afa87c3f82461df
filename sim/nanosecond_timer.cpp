#include "sim/nanosecond_timer.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace sim {

NanosecondTimer::NanosecondTimer(QObject* parent) : QObject(parent) {
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &NanosecondTimer::Expired);
    } else {
        fallback_.setSingleShot(true);
        fallback_.setTimerType(Qt::PreciseTimer);
        connect(&fallback_, &QTimer::timeout, this, &NanosecondTimer::Expired);
    }
}

NanosecondTimer::~NanosecondTimer() {
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void NanosecondTimer::StartIn(qint64 nanoseconds) {
    // A zero time would disarm the timerfd: the shortest wait is 1 ns.
    nanoseconds = std::max<qint64>(1, nanoseconds);
    active_ = true;
    if (fd_ < 0) {
        fallback_.start(static_cast<int>((nanoseconds + 999'999) / 1'000'000));
        return;
    }
    Drain();
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    spec.it_value.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    ::timerfd_settime(fd_, 0, &spec, nullptr);
}

void NanosecondTimer::Stop() {
    active_ = false;
    if (fd_ < 0) {
        fallback_.stop();
        return;
    }
    const itimerspec none{};
    ::timerfd_settime(fd_, 0, &none, nullptr);
    Drain();
}

void NanosecondTimer::Drain() {
    // An expiry not yet read would wake the loop for a time no longer wanted.
    std::uint64_t expirations = 0;
    while (::read(fd_, &expirations, sizeof expirations) > 0) {
    }
}

void NanosecondTimer::Expired() {
    if (fd_ >= 0) {
        std::uint64_t expirations = 0;
        if (::read(fd_, &expirations, sizeof expirations) <= 0)
            return; // drained by a stop or a restart since the loop saw it
    }
    active_ = false;
    Q_EMIT Timeout();
}

} // namespace sim

#include "moc_nanosecond_timer.cpp"
