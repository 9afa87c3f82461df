// What the review's graphs need to paint a million lines quickly: a time key
// per line (lines written within the same second spread evenly over it) and,
// per plotted column, the minimum and maximum of blocks of lines, so that a
// trace is drawn with two points per pixel column whatever the zoom.
#pragma once

#include "record/record_review.h"

#include <QVector>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace record {

// Minimum and maximum of a column over any range of lines in a few hundred
// steps: blocks of 16, 256, 4096, ... lines with their minimum and maximum.
class MinMaxIndex {
public:
    struct Span {
        std::uint16_t min = 65535;
        std::uint16_t max = 0;
    };
    MinMaxIndex() = default;
    explicit MinMaxIndex(const std::vector<std::uint16_t>& column);
    // Lines begin..end-1 (begin < end).
    Span Of(std::size_t begin, std::size_t end) const;

private:
    const std::vector<std::uint16_t>* column_ = nullptr;
    std::vector<std::vector<Span>> levels_; // level k: blocks of 16^(k+1) lines
};

// The plotted columns, in trace order.
enum class Trace { Red, Green, Blue, X, Y, Int };
inline constexpr int kTraceCount = 6;

class ReviewIndex {
public:
    ReviewIndex() = default;
    explicit ReviewIndex(const RecordReview& review);

    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    // Seconds since 1970 of the wall clock as written, plus the line's share
    // of its second; never decreasing (a clock set back keeps the key of the
    // line before).
    const std::vector<double>& keys() const { return keys_; }
    const std::vector<std::uint16_t>& column(Trace trace) const { return *columns_[int(trace)]; }
    // The line nearest to the key.
    std::size_t LineAt(double key) const;
    // Lines that follow a pause (more than four usual steps between lines,
    // at least 1.5 s): the traces are broken before them.
    const std::vector<std::size_t>& breaks() const { return breaks_; }
    // The points of a trace between two keys across `pixels` pixel columns:
    // the lines themselves when there are few, else each column's minimum
    // and maximum; one line beyond each end so the trace reaches the edges.
    // Before a line after a pause a point with the value NaN breaks the line.
    void Decimate(Trace trace, double lower, double upper, int pixels, QVector<double>& keys,
                  QVector<double>& values) const;

private:
    std::vector<double> keys_;
    std::vector<std::size_t> breaks_;
    std::array<const std::vector<std::uint16_t>*, kTraceCount> columns_{};
    std::array<MinMaxIndex, kTraceCount> spans_;
};

} // namespace record
