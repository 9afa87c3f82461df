#include "record/record_file.h"

#include "config/parameter_file.h"
#include "config/windows1252.h"

#include <QFile>
#include <cstdio>

namespace record {

QByteArray HeaderBlock(const QString& panelId) {
    QByteArray block = "\nRECORD RESULTS OF: ";
    block += config::kScopeVersion;
    block += "\r\n";
    if (!panelId.isEmpty())
        block += "PANEL ID: " + config::ToWindows1252(panelId) + "\r\n";
    block += "\r\n";
    block += "DATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\tdelta C\tCOLOR\tGROUP\tTRIGGER\tTEMP"
             "\r\n";
    return block;
}

QByteArray DataLine(const measure::MeasurementFrame& frame, const QDateTime& at) {
    // Room for the date, the time and eleven values of up to six characters.
    char line[128];
    const QDate date = at.date();
    const QTime time = at.time();
    const int length = std::snprintf(
        line, sizeof line,
        "%02d-%02d-%04d\t%02d:%02d:%02d\t%u\t%u\t%u\t%u\t%u\t%u\t%d\t%u\t%u\t%u\t%u\r\n",
        date.month(), date.day(), date.year(), time.hour(), time.minute(), time.second(),
        unsigned{frame.red}, unsigned{frame.green}, unsigned{frame.blue}, unsigned{frame.x},
        unsigned{frame.y}, unsigned{frame.intensity}, int{frame.deltaC}, unsigned{frame.color},
        unsigned{frame.group}, unsigned{frame.trigger}, unsigned{frame.temp});
    return QByteArray(line, length);
}

bool AppendToRecordFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        return false;
    QFile file(path);
    // Binary: the line ends are written as they stand on every platform.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    // A line cut short (the program killed, the disk full) is closed first, so
    // that the cut stays one broken line and these bytes start a fresh one.
    QByteArray out = bytes;
    if (file.size() > 0 && file.seek(file.size() - 1) && file.read(1) != "\n")
        out.prepend("\r\n");
    const bool written = file.write(out) == out.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

bool StartRecordFile(const QString& path, const QString& panelId) {
    QFile::remove(path);
    return AppendToRecordFile(path, HeaderBlock(panelId));
}

bool WriteDataLine(const QString& path, const measure::MeasurementFrame& frame) {
    return AppendToRecordFile(path, DataLine(frame, QDateTime::currentDateTime()));
}

} // namespace record
