/*
 * Writes bytes to a stdio stream so that a stop signal can end the wait on a reader that takes
 * nothing. On Unix it empties the stream's buffer, then polls and writes the descriptor directly
 * in small chunks; elsewhere it relies on fwrite and fflush.
 */
#include "cli/ctl_stream_write.h"

#include "link/stop_signals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <climits>
#include <poll.h>
#include <unistd.h>
#endif

namespace cli {

namespace {

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_UNIX
// How long one wait for room lasts before the stop signal is looked at again
// (a signal that comes during the wait ends it at once).
constexpr int kPollSliceMs = 100;

// False until a first stop signal has come, so without one a slow reader is waited for without
// limit.
bool GaveUp() {
    const auto first = com232::FirstStopSignalTime();
    return first && std::chrono::steady_clock::now() - *first >= kStopWriteGrace;
}
#endif

} // namespace

WriteResult WriteToStream(std::FILE* stream, QByteArrayView bytes, QString& failure) {
    // ferror does not set errno, so a stale EPIPE would pass for a reader that left. The flush
    // keeps earlier buffered text ahead of the direct write.
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream)) {
        const int error = errno;
        if (error == EPIPE)
            return WriteResult::ReaderGone;
        failure = Reason(error);
        return WriteResult::Failed;
    }
#ifdef Q_OS_UNIX
    const int fd = ::fileno(stream);
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        pollfd room{fd, POLLOUT, 0};
        const int ready = ::poll(&room, 1, kPollSliceMs);
        if (ready < 0 && errno != EINTR) {
            failure = Reason(errno);
            return WriteResult::Failed;
        }
        // Zero is a slice that ran out, a negative value here an interrupted wait; both lead to
        // the check for a stop.
        if (ready <= 0) {
            if (GaveUp()) {
                failure = QStringLiteral("the reader takes nothing (given up after a stop signal)");
                return WriteResult::Failed;
            }
            continue;
        }
        // A pipe that has room takes up to PIPE_BUF bytes without blocking.
        const auto chunk = static_cast<std::size_t>(std::min<qsizetype>(left, PIPE_BUF));
        const ssize_t written = ::write(fd, data, chunk);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            if (errno == EPIPE)
                return WriteResult::ReaderGone;
            failure = Reason(errno);
            return WriteResult::Failed;
        }
        // Advances by what was taken, which may be less than the chunk. With a PIPE_BUF of 4096,
        // 10000 bytes go as 4096, 4096 and 1808 when each write is complete.
        data += written;
        left -= written;
    }
    return WriteResult::Written;
#else
    const auto size = static_cast<std::size_t>(bytes.size());
    if ((size == 0 || std::fwrite(bytes.data(), 1, size, stream) == size) &&
        std::fflush(stream) == 0)
        return WriteResult::Written;
    failure = Reason(errno);
    return WriteResult::Failed;
#endif
}

bool StreamReaderGone(std::FILE* stream) {
#ifdef Q_OS_UNIX
    // No events are requested because poll reports POLLERR regardless; the zero timeout makes it
    // return at once.
    pollfd state{::fileno(stream), 0, 0};
    return ::poll(&state, 1, 0) == 1 && (state.revents & POLLERR) != 0;
#else
    Q_UNUSED(stream);
    return false;
#endif
}

} // namespace cli
