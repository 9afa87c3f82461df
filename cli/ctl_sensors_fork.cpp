#include "cli/ctl_sensors_fork.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cli {

// Not an anonymous namespace: the build may put this file in one unit with
// the other runner, whose names it would meet.
namespace forked {

// SIGINT and SIGTERM reach the waiting loop through this pipe.
int gStopPipe[2] = {-1, -1};

extern "C" void WriteStopByte(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(gStopPipe[1], &byte, 1);
}

struct ForkedChild {
    pid_t pid = -1;
    int out = -1; // read ends, -1 once closed
    int err = -1;
    QElapsedTimer clock;
    bool stopped = false; // killed at its limit or by a stop signal
    bool reaped = false;
    int status = 0;
    SensorRun run;
};

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// In the forked process: its output goes to the pipes, nothing of the parent's
// other children stays open, stop signals end it as they would any program.
[[noreturn]] void BecomeChild(const QStringList& arguments, int out, int err,
                              std::vector<ForkedChild>& children,
                              const std::function<int(const QStringList&)>& runChild) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    CloseFd(gStopPipe[0]);
    CloseFd(gStopPipe[1]);
    for (ForkedChild& other : children) {
        CloseFd(other.out);
        CloseFd(other.err);
    }
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close(out);
    ::close(err);
    if (const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC); null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    const int code = runChild(arguments);
    std::fflush(nullptr);
    ::_exit(code);
}

void Start(ForkedChild& child, const QStringList& arguments, std::vector<ForkedChild>& children,
           const std::function<int(const QStringList&)>& runChild) {
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        child.run.startError = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        child.run.startError = QString::fromLocal8Bit(std::strerror(errno));
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    std::fflush(nullptr); // nothing buffered is written twice
    child.clock.start();
    const pid_t pid = ::fork();
    if (pid == 0)
        BecomeChild(arguments, out[1], err[1], children, runChild);
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        child.run.startError = QString::fromLocal8Bit(std::strerror(errno));
        ::close(out[0]);
        ::close(err[0]);
        return;
    }
    child.pid = pid;
    child.out = out[0];
    child.err = err[0];
}

// Both ends closed: the child has ended (or is ending) by itself.
bool Finished(const ForkedChild& child) {
    return child.out < 0 && child.err < 0;
}

void Stop(ForkedChild& child, SensorRun::End why) {
    if (child.pid < 0 || child.stopped || Finished(child))
        return;
    child.stopped = true;
    child.run.end = why;
    ::kill(child.pid, SIGKILL);
}

// Reads what is there; closes the end at its end of file.
void Drain(int& fd, QByteArray& into) {
    char buffer[16384];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0)
        into.append(buffer, n);
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        CloseFd(fd);
}

} // namespace forked

std::vector<SensorRun> RunForked(const std::vector<QStringList>& argumentLists, int limitMs,
                                 const std::function<int(const QStringList&)>& runChild) {
    using namespace forked;
    std::vector<ForkedChild> children(argumentLists.size());
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
    const bool stopPipe = ::pipe2(gStopPipe, O_CLOEXEC | O_NONBLOCK) == 0;
    if (stopPipe) {
        struct sigaction stop {};
        stop.sa_handler = WriteStopByte;
        sigemptyset(&stop.sa_mask);
        stop.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &stop, &oldInt);
        ::sigaction(SIGTERM, &stop, &oldTerm);
    }
    for (std::size_t i = 0; i < children.size(); ++i)
        Start(children[i], argumentLists[i], children, runChild);

    // Collects the output until every child closed both ends or was stopped.
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<std::pair<ForkedChild*, int*>> owners;
        if (stopPipe)
            fds.push_back({gStopPipe[0], POLLIN, 0});
        int timeoutMs = -1;
        for (ForkedChild& child : children) {
            for (int* fd : {&child.out, &child.err}) {
                if (*fd < 0)
                    continue;
                fds.push_back({*fd, POLLIN, 0});
                owners.emplace_back(&child, fd);
            }
            if ((child.out >= 0 || child.err >= 0) && !child.stopped) {
                const qint64 left = std::max<qint64>(0, limitMs - child.clock.elapsed());
                timeoutMs = timeoutMs < 0 ? int(left) : std::min(timeoutMs, int(left));
            }
        }
        if (owners.empty())
            break;
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
            break;
        std::size_t first = 0;
        if (stopPipe) {
            first = 1;
            if (fds[0].revents & POLLIN) {
                char byte = 0;
                while (::read(gStopPipe[0], &byte, 1) > 0) {
                }
                for (ForkedChild& child : children)
                    Stop(child, SensorRun::End::Stopped);
            }
        }
        for (std::size_t i = first; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            auto [child, fd] = owners[i - first];
            Drain(*fd, fd == &child->out ? child->run.out : child->run.err);
            if (Finished(*child)) {
                child->run.elapsedMs = child->clock.elapsed();
                // Reaped now if it has already exited, else at the end.
                child->reaped = ::waitpid(child->pid, &child->status, WNOHANG) == child->pid;
            }
        }
        for (ForkedChild& child : children) {
            if (!Finished(child) && child.clock.elapsed() >= limitMs)
                Stop(child, SensorRun::End::TimedOut);
        }
    }

    std::vector<SensorRun> runs;
    for (ForkedChild& child : children) {
        if (child.pid > 0) {
            while (!child.reaped && ::waitpid(child.pid, &child.status, 0) < 0 && errno == EINTR) {
            }
            const int status = child.status;
            if (child.stopped)
                child.run.elapsedMs = child.clock.elapsed();
            if (!child.stopped) {
                const bool exited = WIFEXITED(status);
                child.run.end = exited ? SensorRun::End::Exited : SensorRun::End::Crashed;
                child.run.exitCode = exited ? WEXITSTATUS(status) : -1;
            }
        }
        runs.push_back(std::move(child.run));
    }
    if (stopPipe) {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGTERM, &oldTerm, nullptr);
        CloseFd(gStopPipe[0]);
        CloseFd(gStopPipe[1]);
    }
    return runs;
}

} // namespace cli
