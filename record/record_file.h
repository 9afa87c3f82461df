// The record file: a tab-separated text file of measurement frames. A header
// block goes into a new or freshly emptied file; then one data line per
// recorded frame, each appended with its own open and close, so that a line
// written is on disk whatever happens to the program afterwards. A line is
// there whole or not at all, and a write the file refuses says why.
#pragma once

#include "measure/measurement_frame.h"
#include "sensor/frame_columns.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

namespace record {

inline constexpr const char* kDefaultRecordFileName = "RecordFile.dat";

// The frame columns a data line holds: the first ones of the frame, up to
// the first without a record-file name.
inline constexpr int kRecordedColumns = [] {
    int count = 0;
    while (count < sensor::kFrameColumnCount &&
           !sensor::kFrameColumns[static_cast<std::size_t>(count)].recordName.empty())
        ++count;
    return count;
}();

namespace detail {
inline constexpr std::string_view kDateTimeColumns = "DATE\tTIME";
constexpr std::size_t ColumnLineLength() {
    std::size_t length = kDateTimeColumns.size();
    for (int i = 0; i < kRecordedColumns; ++i)
        length += 1 + sensor::kFrameColumns[static_cast<std::size_t>(i)].recordName.size();
    return length;
}
inline constexpr auto kColumnLineChars = [] {
    std::array<char, ColumnLineLength()> line{};
    std::size_t at = 0;
    auto put = [&](std::string_view text) {
        for (const char c : text)
            line[at++] = c;
    };
    put(kDateTimeColumns);
    for (int i = 0; i < kRecordedColumns; ++i) {
        put("\t");
        put(sensor::kFrameColumns[static_cast<std::size_t>(i)].recordName);
    }
    return line;
}();
} // namespace detail

// The column line of the header block without its line end: DATE, TIME and
// the record-file names of the recorded frame columns, TAB separated.
inline constexpr std::string_view kColumnLine{detail::kColumnLineChars.data(),
                                              detail::kColumnLineChars.size()};

// A lone LF, "RECORD RESULTS OF: KALVORO3-Scope V4.0" CR LF, "PANEL ID: "
// and the ID (one byte per character, Windows-1252) CR LF when the ID is not
// empty, an empty line, and the TAB separated column names ended by CR LF.
QByteArray HeaderBlock(const QString& panelId);

// "MM-DD-YYYY", TAB, "HH:MM:SS", then a TAB and each recorded column of the
// frame in decimal (words 0 to 10; delta C signed, the rest unsigned) and
// CR LF. The raw words 11 to 13 are not recorded.
QByteArray DataLine(const measure::MeasurementFrame& frame, const QDateTime& at);

// What became of one write into the record file.
struct WriteResult {
    bool written = false;
    // Why the bytes are not in the file (the system's words, such as "No
    // space left on device"); empty when they are, and when no file is
    // chosen (the empty path), which the operator was told at the choice.
    QString reason;
    // A named file that did not take the bytes: the operator is to be told.
    bool failed() const { return !written && !reason.isEmpty(); }
};

// Opens the file for appending, writes the bytes as they are and closes it.
// The bytes go in whole or not at all: a write cut short (a full disk) is
// cut back to the size the file had before, so the file keeps whole lines.
WriteResult AppendToRecordFile(const QString& path, const QByteArray& bytes);

// A new file of that name holding the header block, in place of the old one
// once the header is whole (files/safe_write.h); a path that is no regular
// file is refused with the reason.
WriteResult StartRecordFile(const QString& path, const QString& panelId);

// One data line for the frame at the local time of writing. A file that
// cannot be opened (locked, missing folder) or written (disk full) skips
// the line with the reason; the empty path (no file chosen) skips it alone.
WriteResult WriteDataLine(const QString& path, const measure::MeasurementFrame& frame);

// Status-box text when the header or a line could not be written: the file
// and the reason.
QString HeaderNotWrittenStatus(const QString& path, const QString& reason);
QString LineNotWrittenStatus(const QString& path, const QString& reason);
// The closing text of a recording whose file lacks lines: how many of the
// lines recorded are missing, the file and the first reason.
QString LinesNotWrittenText(qint64 unwritten, qint64 lines, const QString& path,
                            const QString& reason);

} // namespace record
