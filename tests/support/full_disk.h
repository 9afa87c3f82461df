// Two ways to make files refuse bytes part way through a write, as a full
// disk does: a tiny tmpfs (for root, where the kernel lets it mount), and the
// process's file size limit (for anyone).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// The system's words for an error number, as Qt's file errors give them.
inline QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A tmpfs of the given size (mount -t tmpfs -o size=SIZE) on a fresh folder,
// unmounted when it goes. mounted() is false, and whyNot() says why, when
// the process is not root or the kernel refuses the mount.
class TinyFileSystem {
public:
    explicit TinyFileSystem(const char* size = "64k") {
        if (::geteuid() != 0) {
            whyNot_ = "mounting a tmpfs needs root";
            return;
        }
        if (!folder_.isValid()) {
            whyNot_ = "no temporary folder for the mount";
            return;
        }
        const QByteArray options = QByteArray("size=") + size;
        if (::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0,
                    options.constData()) != 0) {
            whyNot_ = std::string("mount -t tmpfs failed: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~TinyFileSystem() {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }
    QString filePath(const QString& name) const { return folder_.filePath(name); }

    // Fills the file system with the file at path, then gives back the given
    // number of pages: the room left is exactly that, whatever the file
    // system keeps for itself. False when the file cannot be written.
    bool FillLeaving(const QString& path, qint64 pagesLeft) const {
        constexpr qint64 kPage = 4096;
        QFile filler(path);
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(kPage, 'x');
        while (filler.write(page) == kPage) {
        }
        return filler.size() >= pagesLeft * kPage &&
               filler.resize(filler.size() - pagesLeft * kPage);
    }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

// While it lives, no file of this process grows past the given size: a write
// across the limit is cut short there, and the next one fails with EFBIG
// ("File too large"), as a disk that fills does. SIGXFSZ, which the kernel
// sends then, is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set() const { return set_; }

private:
    rlimit before_{};
    void (*handler_)(int) = SIG_DFL;
    bool set_ = false;
};

} // namespace testsupport
