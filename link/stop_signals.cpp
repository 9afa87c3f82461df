#include "link/stop_signals.h"

#include <QObject>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace com232 {

#ifdef Q_OS_UNIX
namespace {
// The handler may only write to a descriptor; the event loop reads the other end.
int gSignalPipe[2] = {-1, -1};

extern "C" void WriteSignalByte(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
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
    ::sigaction(SIGTERM, &stop, nullptr);
    ::sigaction(SIGINT, &stop, nullptr);
}
#else
void OnStopSignals(QObject&, std::function<void()>) {}
#endif

} // namespace com232
