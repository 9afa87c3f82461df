#include "files/whole_lines.h"

#include <QFile>

namespace files {

namespace {
// The system's words for the last error of the file.
QString ReasonOf(const QFileDevice& file) {
    return file.error() != QFileDevice::NoError && !file.errorString().isEmpty()
               ? file.errorString()
               : QStringLiteral("The write stopped short.");
}
} // namespace

QString AppendWholeLines(const QString& path, const QByteArray& bytes, QByteArrayView lineEnd) {
    QFile file(path);
    // Binary: the line ends are written as they stand on every platform.
    // Unbuffered: each write goes to the system at once, so a short one is
    // seen here, with the system's reason.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return ReasonOf(file);
    const qint64 before = file.size();
    QByteArray out = bytes;
    if (before > 0 && file.seek(before - 1) && file.read(1) != "\n")
        out.prepend(lineEnd.toByteArray());
    // The system may take part of the bytes (the last room on the disk);
    // the rest is offered again, which then fails with the reason.
    qint64 done = 0;
    while (done < out.size()) {
        const qint64 taken = file.write(out.constData() + done, out.size() - done);
        if (taken <= 0)
            break;
        done += taken;
    }
    QString reason;
    if (done != out.size() || !file.flush()) {
        reason = ReasonOf(file);
        file.resize(before); // back to the size before: whole lines only
    }
    file.close();
    if (reason.isEmpty() && file.error() != QFileDevice::NoError) {
        reason = ReasonOf(file);
        QFile::resize(path, before);
    }
    return reason;
}

} // namespace files
