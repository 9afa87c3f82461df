#include "files/regular_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace files {

QString WhyNotReadable(const QString& path) {
    // stat() is in the C library of every platform the programs build on.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (QFileInfo(path).isDir())
        return QStringLiteral("It is a folder, not a file");
    if ((status.st_mode & S_IFMT) != S_IFREG)
        return QStringLiteral("It is not a regular file (a device or a pipe)");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}

} // namespace files
