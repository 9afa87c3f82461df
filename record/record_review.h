// Reading a record file back for review: its data lines as compact columns,
// and a summary per COLOR (count, share, mean, minimum, maximum and standard
// deviation of X, Y and INT). Files are taken as they are found: with or
// without the PANEL ID line, several recordings appended one after the other
// (each with its header block), a last line cut short by a killed program,
// lines of other programs. Every line that is neither a data line nor part
// of a header block is skipped and counted. The file is only read.
#pragma once

#include "sensor/frame_columns.h"

#include "record/record_file.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QIODevice;

namespace record {

// The COLOR of a frame without a colour hit.
using sensor::kNoColour;

// The data lines, one entry per line in every column. Times are the wall
// clock as written (local time), counted in seconds since 1970-01-01 as if
// it were UTC, so that they show again exactly as written.
struct RecordColumns {
    std::vector<std::int64_t> time;
    std::vector<std::uint32_t> fileLine; // 1-based line number in the file
    std::vector<std::uint16_t> red, green, blue, x, y, intensity;
    std::vector<std::int16_t> deltaC;
    std::vector<std::uint16_t> color, group, trigger, temp;

    std::size_t size() const { return time.size(); }
    void Reserve(std::size_t lines);
    // A line's value of a recorded frame column: word 0 to kRecordedColumns - 1
    // of sensor::kFrameColumns, the signed one signed.
    int Value(int word, std::size_t line) const;
    // One line more: its time, its line in the file and the value of every
    // recorded column, by word.
    void Append(std::int64_t lineTime, std::uint32_t lineInFile,
                const std::array<std::int32_t, kRecordedColumns>& values);
};

// One value's statistics over a set of lines; sd is the sample standard
// deviation (n - 1), 0 for a single line.
struct ValueStats {
    double mean = 0;
    std::uint16_t min = 0;
    std::uint16_t max = 0;
    double sd = 0;
};

struct ColourSummary {
    std::uint16_t color = 0;
    std::int64_t count = 0;
    double share = 0; // of the data lines, 0..1
    ValueStats x, y, intensity;
};

struct RecordSummary {
    std::int64_t lines = 0;                 // every line of the file
    std::int64_t dataLines = 0;             // lines read as measurements
    std::int64_t skippedLines = 0;          // neither data nor header
    std::int64_t headerBlocks = 0;          // recordings in the file
    bool lastLineCut = false;               // the last line has no line end (skipped)
    std::vector<std::int64_t> firstSkipped; // line numbers of the first skipped lines
    std::vector<QByteArray> panelIds;       // PANEL ID of each header that has one, 8-bit
    std::optional<std::int64_t> firstTime, lastTime;
    std::vector<ColourSummary> colours; // by COLOR, ascending; 255 (no colour) included
};
inline constexpr std::size_t kSkippedLinesListed = 20;

// Count, sums, minimum and maximum of X, Y and INT of one COLOR's lines.
struct ColourAccumulator {
    std::int64_t count = 0;
    std::int64_t sum[3] = {0, 0, 0};
    double squares[3] = {0, 0, 0};
    std::uint16_t min[3] = {65535, 65535, 65535};
    std::uint16_t max[3] = {0, 0, 0};
    void Add(std::uint16_t x, std::uint16_t y, std::uint16_t intensity);
    ValueStats Stats(int i) const;
};

// One data line as the reader finds it: its time (as RecordColumns counts
// it), its line in the file and the recorded columns' values, by word.
struct RecordLine {
    std::int64_t time = 0;
    std::uint32_t fileLine = 0;
    std::array<std::int32_t, kRecordedColumns> values{};
};

// The per-COLOR part of the summary (and the first and last time), taken
// line by line.
class ColourSummaries {
public:
    void Add(std::int64_t time, std::uint16_t colour, std::uint16_t x, std::uint16_t y,
             std::uint16_t intensity);
    void Add(const RecordLine& line);
    void Fill(RecordSummary& summary) const;

private:
    std::array<ColourAccumulator, 256> low_{};
    std::map<std::uint16_t, ColourAccumulator> high_;
    std::int64_t lines_ = 0;
    std::int64_t firstTime_ = 0, lastTime_ = 0;
};

struct RecordReview {
    QString path;
    RecordColumns columns;
    RecordSummary summary;
};

// Reads every line of the device (open for reading) into columns and the
// line counts; the statistics are made with Summarise.
RecordReview ReadRecordLines(QIODevice& device);
// Fills summary.colours (and the first and last time) from the columns.
void Summarise(RecordReview& review);
// Reads every line of the device once and hands each data line, in file
// order, to `take`, holding none of them (memory stays flat however long the
// file): the summary has the line counts and, per COLOR, what Summarise
// gives.
using RecordLineSink = std::function<void(const RecordLine&)>;
RecordSummary ScanRecordLines(QIODevice& device, const RecordLineSink& take);
// Opens and scans a file; none, with the system's reason in *error, when it
// cannot be opened or read.
std::optional<RecordSummary> ScanRecordFile(const QString& path, const RecordLineSink& take,
                                            QString* error = nullptr);
// Opens, reads and summarises a file; none, with the system's reason in
// *error, when it cannot be opened or read.
std::optional<RecordReview> LoadRecordFile(const QString& path, QString* error = nullptr);

// The popup's text for a record file that cannot be read, and its reason.
QString UnreadableFileText(const QString& path, const QString& reason);

// "MM-DD-YYYY" and "HH:MM:SS" of a time of RecordColumns.
QString DateText(std::int64_t time);
QString TimeText(std::int64_t time);

// The summary as one JSON object with stable field names (kalvoro3ctl review
// --json and anyone who wants the same shape).
QJsonObject SummaryToJson(const RecordReview& review);
// The summary as the text kalvoro3ctl review prints.
QString SummaryText(const RecordReview& review);

} // namespace record
