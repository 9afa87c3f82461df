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
#include <utility>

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
    bool stopped = false;    // killed at its limit or by a stop signal
    bool askedToEnd = false; // sent SIGTERM by a gentle stop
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
    ::signal(SIGPIPE, SIG_DFL);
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

// Reads what is there into buffer; the number of bytes, 0 once the end is
// closed at its end of file or on an error.
std::size_t ReadSome(int& fd, char* buffer, std::size_t size) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n > 0)
        return static_cast<std::size_t>(n);
    if (n == 0 || (errno != EINTR && errno != EAGAIN))
        CloseFd(fd);
    return 0;
}

// The run's state between the polls: its children, its options and how far
// a stop has got.
class ForkedRun {
public:
    ForkedRun(std::vector<ForkedChild>& children, const FanOutOptions& options)
        : children_(children), options_(options) {}

    // One stop signal (or a reader that went away): gently when the options
    // say so and this is the first, else every child is killed.
    void StopAll() {
        if (options_.endGently && !stopAsked_.isValid()) {
            stopAsked_.start();
            for (ForkedChild& child : children_) {
                if (child.pid > 0 && !Finished(child)) {
                    child.askedToEnd = true;
                    ::kill(child.pid, SIGTERM);
                }
            }
            return;
        }
        for (ForkedChild& child : children_)
            Stop(child, SensorRun::End::Stopped);
    }

    // Milliseconds until the next limit or the end of the stop's grace; -1
    // for none.
    int NextDeadlineMs() const {
        qint64 next = -1;
        auto take = [&next](qint64 left) {
            left = std::max<qint64>(0, left);
            next = next < 0 ? left : std::min(next, left);
        };
        for (const ForkedChild& child : children_) {
            if (Finished(child) || child.stopped)
                continue;
            if (options_.limitMs > 0)
                take(options_.limitMs - child.clock.elapsed());
            if (stopAsked_.isValid())
                take(kStopGraceMs - stopAsked_.elapsed());
        }
        return static_cast<int>(next);
    }

    // Kills the children past their limit or past the stop's grace.
    void EnforceDeadlines() {
        for (ForkedChild& child : children_) {
            if (Finished(child))
                continue;
            if (options_.limitMs > 0 && child.clock.elapsed() >= options_.limitMs)
                Stop(child, SensorRun::End::TimedOut);
            else if (stopAsked_.isValid() && stopAsked_.elapsed() >= kStopGraceMs)
                Stop(child, SensorRun::End::Stopped);
        }
    }

    // Takes what a child wrote on fd: stdout to the options' receiver when
    // there is one, else into the child's run; stderr into
    // the child's run and to the options' receiver of errors.
    void Take(ForkedChild& child, int& fd) {
        char buffer[16384];
        const std::size_t n = ReadSome(fd, buffer, sizeof buffer);
        if (n == 0)
            return;
        const auto index = static_cast<std::size_t>(&child - children_.data());
        if (&fd == &child.err) {
            child.run.err.append(buffer, qsizetype(n));
            if (options_.onErrors)
                options_.onErrors(index, buffer, n);
            return;
        }
        if (!options_.onOutput) {
            child.run.out.append(buffer, qsizetype(n));
            return;
        }
        // Still handed on after the reader went away: the receiver counts it.
        if (!options_.onOutput(index, buffer, n) && !std::exchange(readerGone_, true))
            StopAll();
    }

private:
    std::vector<ForkedChild>& children_;
    const FanOutOptions& options_;
    QElapsedTimer stopAsked_;
    bool readerGone_ = false;
};

} // namespace forked

std::vector<SensorRun> RunForked(const std::vector<QStringList>& argumentLists,
                                 const FanOutOptions& options,
                                 const std::function<int(const QStringList&)>& runChild) {
    using namespace forked;
    std::vector<ForkedChild> children(argumentLists.size());
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
    struct sigaction oldPipe {};
    const bool stopPipe = ::pipe2(gStopPipe, O_CLOEXEC | O_NONBLOCK) == 0;
    if (stopPipe) {
        struct sigaction stop {};
        stop.sa_handler = WriteStopByte;
        sigemptyset(&stop.sa_mask);
        stop.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &stop, &oldInt);
        ::sigaction(SIGTERM, &stop, &oldTerm);
    }
    // A reader of the passed-on output that goes away is a failed write, not
    // the end of this process: the children are then stopped.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &oldPipe);
    for (std::size_t i = 0; i < children.size(); ++i)
        Start(children[i], argumentLists[i], children, runChild);

    // Collects the output until every child closed both ends or was stopped.
    ForkedRun run(children, options);
    for (;;) {
        std::vector<pollfd> fds;
        std::vector<std::pair<ForkedChild*, int*>> owners;
        if (stopPipe)
            fds.push_back({gStopPipe[0], POLLIN, 0});
        for (ForkedChild& child : children) {
            for (int* fd : {&child.out, &child.err}) {
                if (*fd < 0)
                    continue;
                fds.push_back({*fd, POLLIN, 0});
                owners.emplace_back(&child, fd);
            }
        }
        if (owners.empty())
            break;
        if (::poll(fds.data(), fds.size(), run.NextDeadlineMs()) < 0 && errno != EINTR)
            break;
        std::size_t first = 0;
        if (stopPipe) {
            first = 1;
            if (fds[0].revents & POLLIN) {
                char byte = 0;
                while (::read(gStopPipe[0], &byte, 1) > 0) {
                }
                run.StopAll();
            }
        }
        for (std::size_t i = first; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            auto [child, fd] = owners[i - first];
            run.Take(*child, *fd);
            if (Finished(*child)) {
                child->run.elapsedMs = child->clock.elapsed();
                // Reaped now if it has already exited, else at the end.
                child->reaped = ::waitpid(child->pid, &child->status, WNOHANG) == child->pid;
            }
        }
        run.EnforceDeadlines();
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
                // Ended by the SIGTERM it was sent before it could take it
                // as a stop of its own.
                if (child.askedToEnd && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
                    child.run.end = SensorRun::End::Stopped;
            }
        }
        runs.push_back(std::move(child.run));
    }
    ::sigaction(SIGPIPE, &oldPipe, nullptr);
    if (stopPipe) {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGTERM, &oldTerm, nullptr);
        CloseFd(gStopPipe[0]);
        CloseFd(gStopPipe[1]);
    }
    return runs;
}

} // namespace cli
