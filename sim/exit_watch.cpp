/*
 * Turns process signals and the end of stdin into event loop callbacks that quit the application.
 * The signal handler writes one byte into one end of a socket pair and a notifier on the other end
 * wakes the loop, so quit() runs outside signal context. gSignalFd is shared with the handler: it
 * is set before the handlers are installed and cleared before the pair is closed.
 */
#include "sim/exit_watch.h"

#include <QCoreApplication>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {
namespace {

// The write end of the pair, for the async-signal-safe handler.
volatile sig_atomic_t gSignalFd = -1;

void OnSignal(int) {
    const char byte = 1;
    if (gSignalFd >= 0) [[maybe_unused]]
        auto ignored = ::write(gSignalFd, &byte, 1);
}

} // namespace

ExitWatch::ExitWatch(bool exitOnStdinEof, QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair_) == 0) {
        gSignalFd = pair_[0];
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
        signalNotifier_ = std::make_unique<QSocketNotifier>(pair_[1], QSocketNotifier::Read);
        connect(signalNotifier_.get(), &QSocketNotifier::activated, this,
                &ExitWatch::SignalArrived);
    }
    // A closed pipe from a parent that went away must not kill us mid-write.
    ::signal(SIGPIPE, SIG_IGN);
    if (exitOnStdinEof) {
        stdinNotifier_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        connect(stdinNotifier_.get(), &QSocketNotifier::activated, this, &ExitWatch::StdinReadable);
    }
}

ExitWatch::~ExitWatch() {
    // Cleared first, so that a late signal does not write to a descriptor that is closed below.
    gSignalFd = -1;
    signalNotifier_.reset();
    for (const int fd : pair_)
        if (fd >= 0)
            ::close(fd);
}

void ExitWatch::SignalArrived() {
    char byte = 0;
    [[maybe_unused]] auto ignored = ::read(pair_[1], &byte, 1);
    QCoreApplication::quit();
}

void ExitWatch::StdinReadable() {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // At end of file stdin stays readable, so an enabled notifier would keep firing until the
        // loop ends. A read error ends the program in the same way.
        stdinNotifier_->setEnabled(false);
        QCoreApplication::quit();
    }
}

} // namespace sim

#include "moc_exit_watch.cpp"
