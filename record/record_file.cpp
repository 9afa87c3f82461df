#include "record/record_file.h"

#include "files/safe_write.h"
#include "files/whole_lines.h"

#include "config/parameter_file.h"
#include "config/windows1252.h"

#include <QFile>
#include <charconv>
#include <cstdio>

namespace record {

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
    const QString reason = files::AppendWholeLines(path, bytes, "\r\n");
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
