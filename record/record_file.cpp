#include "record/record_file.h"

#include "files/safe_write.h"

#include "config/parameter_file.h"
#include "config/windows1252.h"

#include <QFile>
#include <charconv>
#include <cstdio>

namespace record {

namespace {
// The system's words for the last error of the file.
QString ReasonOf(const QFileDevice& file) {
    return file.error() != QFileDevice::NoError && !file.errorString().isEmpty()
               ? file.errorString()
               : QStringLiteral("The write stopped short.");
}
} // namespace

QByteArray HeaderBlock(const QString& panelId) {
    QByteArray block = "\nRECORD RESULTS OF: ";
    block += config::kScopeVersion;
    block += "\r\n";
    if (!panelId.isEmpty())
        block += "PANEL ID: " + config::ToWindows1252(panelId) + "\r\n";
    block += "\r\n";
    block.append(kColumnLine.data(), static_cast<qsizetype>(kColumnLine.size()));
    block += "\r\n";
    return block;
}

QByteArray DataLine(const measure::MeasurementFrame& frame, const QDateTime& at) {
    // Room for the date, the time and eleven values of up to six characters.
    char line[128];
    const QDate date = at.date();
    const QTime time = at.time();
    char* out =
        line + std::snprintf(line, sizeof line, "%02d-%02d-%04d\t%02d:%02d:%02d", date.month(),
                             date.day(), date.year(), time.hour(), time.minute(), time.second());
    char* const end = line + sizeof line;
    for (int word = 0; word < kRecordedColumns; ++word) {
        *out++ = '\t';
        out = std::to_chars(out, end, measure::FrameWordValue(frame, word)).ptr;
    }
    *out++ = '\r';
    *out++ = '\n';
    return QByteArray(line, out - line);
}

WriteResult AppendToRecordFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        return {};
    QFile file(path);
    // Binary: the line ends are written as they stand on every platform.
    // Unbuffered: each write goes to the system at once, so a short one is
    // seen here, with the system's reason.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return {false, ReasonOf(file)};
    const qint64 before = file.size();
    // A line cut short by a killed program is closed first, so that the cut
    // stays one broken line and these bytes start a fresh one.
    QByteArray out = bytes;
    if (before > 0 && file.seek(before - 1) && file.read(1) != "\n")
        out.prepend("\r\n");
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
        // Back to the size before: the file keeps whole lines only.
        file.resize(before);
    }
    file.close();
    if (reason.isEmpty() && file.error() != QFileDevice::NoError) {
        reason = ReasonOf(file);
        QFile::resize(path, before);
    }
    return {reason.isEmpty(), reason};
}

WriteResult StartRecordFile(const QString& path, const QString& panelId) {
    // The new file takes the old one's place only once its header is whole:
    // a kill or a full disk meanwhile leaves the old file, and a path that
    // is no regular file (a device node, a pipe) is refused, never deleted.
    const files::WriteOutcome outcome =
        files::WriteWholeFile(path, HeaderBlock(panelId), files::NonRegular::Refuse);
    return {outcome.written, outcome.reason};
}

WriteResult WriteDataLine(const QString& path, const measure::MeasurementFrame& frame) {
    return AppendToRecordFile(path, DataLine(frame, QDateTime::currentDateTime()));
}

QString HeaderNotWrittenStatus(const QString& path, const QString& reason) {
    return QStringLiteral("ATTENTION!   THE HEADER COULD NOT BE WRITTEN TO THE RECORD FILE:\n") +
           path + QLatin1Char('\n') + reason + QStringLiteral("\n\n");
}

QString LineNotWrittenStatus(const QString& path, const QString& reason) {
    return QStringLiteral("ATTENTION!   A LINE COULD NOT BE WRITTEN TO THE RECORD FILE:\n") + path +
           QLatin1Char('\n') + reason + QStringLiteral("\n\n");
}

QString LinesNotWrittenText(qint64 unwritten, qint64 lines, const QString& path,
                            const QString& reason) {
    return QStringLiteral("%1 OF %2 LINES COULD NOT BE WRITTEN TO \n%3: \n%4")
        .arg(unwritten)
        .arg(lines)
        .arg(path, reason);
}

} // namespace record
