#include "link/stop_signals.h"

#include <QObject>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace com232 {

#ifdef Q_OS_UNIX
namespace {
// The handler may only write to a descriptor and store a lock-free value; the
// event loop reads the other end. Signals are the process's own, so is this.
int gSignalPipe[2] = {-1, -1};
std::atomic<long long> gFirstSignalNs{0};
static_assert(std::atomic<long long>::is_always_lock_free);

extern "C" void WriteSignalByte(int) {
    const int saved = errno;
    timespec now{};
    // clock_gettime is async-signal-safe; CLOCK_MONOTONIC is the steady clock.
    if (::clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
        long long expected = 0;
        const long long ns = now.tv_sec * 1000000000LL + now.tv_nsec;
        gFirstSignalNs.compare_exchange_strong(expected, ns == 0 ? 1 : ns);
    }
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
    errno = saved;
}
} // namespace

void OnStopSignals(QObject& context, std::function<void()> action) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    // A burst of signals nobody reads any more (the program is ending) must
    // not block the handler.
    ::fcntl(gSignalPipe[0], F_SETFL, ::fcntl(gSignalPipe[0], F_GETFL) | O_NONBLOCK);
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, &context);
    QObject::connect(notifier, &QSocketNotifier::activated, &context, [action = std::move(action)] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(gSignalPipe[1], &byte, 1);
        action();
    });
    struct sigaction stop {};
    stop.sa_handler = WriteSignalByte;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &stop, nullptr);
}

std::optional<std::chrono::steady_clock::time_point> FirstStopSignalTime() {
    const long long ns = gFirstSignalNs.load();
    if (ns == 0)
        return std::nullopt;
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds(ns)));
}
#else
void OnStopSignals(QObject&, std::function<void()>) {}

std::optional<std::chrono::steady_clock::time_point> FirstStopSignalTime() {
    return std::nullopt;
}
#endif

} // namespace com232
