#include "files/safe_write.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

QString SystemReason(const QFileDevice& file) {
    if (errno != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return file.errorString();
}

// What kind of thing a path names, its links followed.
enum class Kind { Missing, Regular, Stream, Other };

Kind KindOf(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat status {};
    // Nothing to look at (missing, a file where a folder should be, no
    // access): the write itself fails with the system's reason.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return Kind::Missing;
    if (S_ISREG(status.st_mode))
        return Kind::Regular;
    if (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))
        return Kind::Stream;
    return Kind::Other;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::Missing;
    return info.isFile() ? Kind::Regular : Kind::Other;
#endif
}

// Into a pipe or a device as a stream. A pipe without a reader is refused
// rather than waited on.
WriteOutcome WriteStream(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QFile file(path);
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {false, errno == ENXIO ? QStringLiteral("No process reads the pipe")
                                      : QString::fromLocal8Bit(std::strerror(errno))};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {false, file.errorString()};
    }
#else
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, file.errorString()};
#endif
    errno = 0;
    if (!write(file) || !file.flush())
        return {false, SystemReason(file)};
    file.close();
    if (file.error() != QFileDevice::NoError)
        return {false, file.errorString()};
    return {true, {}};
}

} // namespace

QString WhyNotAWholeFile(const QString& path, NonRegular nonRegular) {
    switch (KindOf(path)) {
    case Kind::Missing:
    case Kind::Regular:
        return {};
    case Kind::Stream:
        if (nonRegular == NonRegular::Stream)
            return {};
        break;
    case Kind::Other:
        if (QFileInfo(path).isDir())
            return QStringLiteral("It is a folder, not a file");
        break;
    }
    return QStringLiteral("It exists and is not a regular file; it is left as it is");
}

WriteOutcome WriteWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write,
                            NonRegular nonRegular) {
    if (const QString why = WhyNotAWholeFile(path, nonRegular); !why.isEmpty())
        return {false, why};
    if (KindOf(path) == Kind::Stream)
        return WriteStream(path, write);
    // A temporary file in the target's folder, renamed over it on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    // Flushed before commit: Qt's commit does not see a flush that fails in
    // its own close (a full disk) and would rename the short file over the
    // target.
    errno = 0;
    if (!write(file) || !file.flush()) {
        // The system's words: QSaveFile's own text after a failed flush is
        // only "Unknown error".
        const QString reason = SystemReason(file);
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return {false, reason};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

WriteOutcome WriteWholeFile(const QString& path, QByteArrayView bytes, NonRegular nonRegular) {
    return WriteWholeFile(
        path,
        [bytes](QIODevice& device) {
            qint64 done = 0;
            while (done < bytes.size()) {
                const qint64 taken = device.write(bytes.data() + done, bytes.size() - done);
                if (taken <= 0)
                    return false;
                done += taken;
            }
            return true;
        },
        nonRegular);
}

} // namespace files
