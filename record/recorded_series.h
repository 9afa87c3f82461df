// Frames over time, as a recording takes them or a record file holds them:
// the columns of the record line, a time key per line (lines written within
// the same second spread evenly over it), the breaks after pauses and, per
// plotted column, the minimum and maximum of blocks of lines, so that a
// trace is drawn with two points per pixel column whatever the zoom. Lines
// are appended one by one (a recording) or taken as a whole (a file read).
#pragma once

#include "measure/measurement_frame.h"
#include "record/record_review.h"

#include <QDateTime>
#include <QVector>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace record {

// Minimum and maximum of a column over any range of lines in a few hundred
// steps: blocks of 16, 256, 4096, ... lines with their minimum and maximum.
// It keeps no reference to the column: the column is handed to each call.
class MinMaxIndex {
public:
    struct Span {
        std::uint16_t min = 65535;
        std::uint16_t max = 0;
    };
    MinMaxIndex() = default;
    explicit MinMaxIndex(const std::vector<std::uint16_t>& column);
    // The column grew by one line (its last).
    void Append(const std::vector<std::uint16_t>& column);
    void Clear() { levels_.clear(); }
    // Lines begin..end-1 (begin < end <= column.size()).
    Span Of(const std::vector<std::uint16_t>& column, std::size_t begin, std::size_t end) const;

private:
    std::vector<std::vector<Span>> levels_; // level k: blocks of 16^(k+1) lines
};

// Lines begin..end-1 of a series.
struct LineRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return end <= begin; }
    friend bool operator==(const LineRange&, const LineRange&) = default;
};

// The plotted columns, in trace order.
enum class Trace { Red, Green, Blue, X, Y, Int };
inline constexpr int kTraceCount = 6;

// The time of a line written at `at` (local time), as RecordColumns counts it.
std::int64_t SeriesTime(const QDateTime& at);

class RecordedSeries {
public:
    RecordedSeries() = default;
    // The lines of a record file, taken whole.
    explicit RecordedSeries(RecordColumns columns);

    // A new, empty series.
    void Clear();
    // One more line: the frame's words 0 to 10, at `time` (seconds of the
    // wall clock as written, as RecordColumns counts them) and its line in
    // the file (0 when it has none).
    void Append(const measure::MeasurementFrame& frame, std::int64_t time,
                std::uint32_t fileLine = 0);

    const RecordColumns& columns() const { return columns_; }
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    // Line i as a frame: every word the line carries, the raw words (which
    // a record line does not carry) 0.
    measure::MeasurementFrame Frame(std::size_t line) const;
    // Seconds since 1970 of the wall clock as written, plus the line's share
    // of its second; never decreasing (a clock set back keeps the key of the
    // line before).
    const std::vector<double>& keys() const { return keys_; }
    const std::vector<std::uint16_t>& column(Trace trace) const;
    // The line nearest to the key.
    std::size_t LineAt(double key) const;
    // Lines that follow a pause (more than four usual steps between lines,
    // at least 1.5 s): the traces are broken before them.
    const std::vector<std::size_t>& breaks() const { return breaks_; }
    // Minimum and maximum of a trace's lines begin..end-1.
    MinMaxIndex::Span Span(Trace trace, std::size_t begin, std::size_t end) const;
    // The points of a trace between two keys across `pixels` pixel columns:
    // the lines themselves when there are few, else each column's minimum
    // and maximum; one line beyond each end so the trace reaches the edges.
    // Before a line after a pause a point with the value NaN breaks the line.
    void Decimate(Trace trace, double lower, double upper, int pixels, QVector<double>& keys,
                  QVector<double>& values) const;

private:
    // Keys of lines begin..end-1, which share one second.
    void PlaceRun(std::size_t begin, std::size_t end);
    // The pause after which a line breaks the traces, from the usual steps
    // between the keys of lines first..end-1.
    double PauseAfter(std::size_t first, std::size_t end) const;

    RecordColumns columns_;
    std::vector<double> keys_;
    std::vector<std::size_t> breaks_;
    std::array<MinMaxIndex, kTraceCount> spans_;
    std::size_t runStart_ = 0;     // first line of the last second's run
    double keyBeforeRun_ = -1e300; // the key of the line before that run
};

} // namespace record
