/*
 * Prepares the columns of a review for drawing and for finding a line by time. ReviewIndex gives
 * the lines time keys that never fall, notes the pauses and builds a MinMaxIndex per trace; LineAt
 * and Decimate then find their lines by binary search, which depends on that order. The indexes
 * hold pointers to the review's columns instead of copies, so the review has to outlive them and
 * its columns must stay unchanged.
 */
#include "record/review_index.h"

#include <algorithm>
#include <limits>

namespace record {

namespace {
// Lines or blocks per block of the next level: level 0 covers 16 lines, level 1 256, level 2 4096.
constexpr std::size_t kFanOut = 16;
constexpr double kShortestPause = 1.5; // seconds
} // namespace

MinMaxIndex::MinMaxIndex(const std::vector<std::uint16_t>& column) : column_(&column) {
    // Level 0 from the column, each further level from the one below.
    std::vector<Span> level;
    // Only full blocks are indexed. Of 40 lines, 32 go into two spans and Of reads the last 8 from
    // the column.
    for (std::size_t i = 0; i + kFanOut <= column.size(); i += kFanOut) {
        const auto [lo, hi] = std::minmax_element(column.begin() + std::ptrdiff_t(i),
                                                  column.begin() + std::ptrdiff_t(i + kFanOut));
        level.push_back({*lo, *hi});
    }
    // Ends by itself: a level with fewer than kFanOut spans yields no further one.
    while (!level.empty()) {
        std::vector<Span> next;
        for (std::size_t i = 0; i + kFanOut <= level.size(); i += kFanOut) {
            Span s;
            for (std::size_t j = i; j < i + kFanOut; ++j) {
                s.min = std::min(s.min, level[j].min);
                s.max = std::max(s.max, level[j].max);
            }
            next.push_back(s);
        }
        levels_.push_back(std::move(level));
        level = std::move(next);
    }
}

// Needs end within the column. For 250..599 it reads 6 single lines, one block of 256, 5 blocks of
// 16 and 8 single lines: 20 steps instead of 350.
MinMaxIndex::Span MinMaxIndex::Of(std::size_t begin, std::size_t end) const {
    Span s;
    const std::vector<std::uint16_t>& column = *column_;
    std::size_t i = begin;
    while (i < end) {
        // The largest block that starts here and ends before `end`.
        std::size_t block = 1;
        int level = -1;
        for (int k = 0; k < int(levels_.size()); ++k) {
            const std::size_t size = block * kFanOut;
            if (i % size != 0 || i + size > end)
                break;
            block = size;
            level = k;
        }
        if (level < 0) {
            s.min = std::min(s.min, column[i]);
            s.max = std::max(s.max, column[i]);
        } else {
            // i is a multiple of block here, so the division gives the exact span.
            const Span& b = levels_[std::size_t(level)][i / block];
            s.min = std::min(s.min, b.min);
            s.max = std::max(s.max, b.max);
        }
        i += block;
    }
    return s;
}

ReviewIndex::ReviewIndex(const RecordReview& review) {
    const RecordColumns& c = review.columns;
    // The position in this list is the number by which Decimate looks up a trace.
    columns_ = {&c.red, &c.green, &c.blue, &c.x, &c.y, &c.intensity};
    for (int t = 0; t < kTraceCount; ++t)
        spans_[std::size_t(t)] = MinMaxIndex(*columns_[std::size_t(t)]);
    const std::size_t n = c.size();
    keys_.resize(n);
    // Runs of lines with the same second share it evenly.
    std::size_t start = 0;
    double last = -1e300;
    while (start < n) {
        std::size_t stop = start + 1;
        while (stop < n && c.time[stop] == c.time[start])
            ++stop;
        const double count = double(stop - start);
        for (std::size_t i = start; i < stop; ++i) {
            // Four lines of second 100 get 100, 100.25, 100.5 and 100.75.
            const double key = double(c.time[start]) + double(i - start) / count;
            // When the recorded time goes back, the key stays at the highest one so far; falling
            // keys would break the binary searches.
            last = std::max(last, key);
            keys_[i] = last;
        }
        start = stop;
    }
    // A pause of more than four usual steps (at least 1.5 s) between two
    // lines, such as between two recordings, breaks the traces.
    if (n > 1) {
        std::vector<double> steps;
        // Samples about 10000 steps or somewhat more in long files. With two lines or more at
        // least one step is taken, so the median below exists.
        const std::size_t stride = std::max<std::size_t>(1, n / 10000);
        for (std::size_t i = stride; i < n; i += stride)
            steps.push_back(keys_[i] - keys_[i - 1]);
        std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2),
                         steps.end());
        // The median is hardly moved by a few long pauses. Steps of 0.25 s give 1 s, raised to 1.5
        // s; steps of 1 s give 4 s.
        const double pause = std::max(kShortestPause, 4 * steps[steps.size() / 2]);
        for (std::size_t i = 1; i < n; ++i)
            if (keys_[i] - keys_[i - 1] > pause)
                breaks_.push_back(i);
    }
}

// Returns the line nearest to the key, the later one when both are equally far. Keys beyond the
// ends give the first or last line; an empty index gives 0, which is then no valid line.
std::size_t ReviewIndex::LineAt(double key) const {
    if (keys_.empty())
        return 0;
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end())
        return keys_.size() - 1;
    const std::size_t i = std::size_t(it - keys_.begin());
    if (i > 0 && key - keys_[i - 1] < *it - key)
        return i - 1;
    return i;
}

void ReviewIndex::Decimate(Trace trace, double lower, double upper, int pixels,
                           QVector<double>& keys, QVector<double>& values) const {
    // Cleared before the checks, so a refused call leaves empty results and no old points.
    keys.clear();
    values.clear();
    if (keys_.empty() || upper <= lower || pixels < 1)
        return;
    const std::vector<std::uint16_t>& column = *columns_[int(trace)];
    const MinMaxIndex& spans = spans_[int(trace)];
    // One line before the range and one after it.
    std::size_t first =
        std::size_t(std::lower_bound(keys_.begin(), keys_.end(), lower) - keys_.begin());
    std::size_t last =
        std::size_t(std::upper_bound(keys_.begin(), keys_.end(), upper) - keys_.begin());
    first = first > 0 ? first - 1 : 0;
    last = std::min(last + 1, keys_.size());
    // A pause directly before the first line is passed over, as no point precedes it. Add and
    // AddCut share this iterator, so their ranges have to come in rising order.
    auto nextBreak = std::upper_bound(breaks_.begin(), breaks_.end(), first);
    // Lines begin..end-1, after a gap in the trace when a pause lies before them.
    const auto Add = [&](std::size_t begin, std::size_t end) {
        if (nextBreak != breaks_.end() && begin >= *nextBreak) {
            keys.append(keys_[begin]);
            values.append(std::numeric_limits<double>::quiet_NaN());
            while (nextBreak != breaks_.end() && *nextBreak <= begin)
                ++nextBreak;
        }
        // One or two lines are given as they are, at their own keys; a minimum and maximum would
        // take as many points.
        if (end - begin <= 2) {
            for (std::size_t i = begin; i < end; ++i) {
                keys.append(keys_[i]);
                values.append(column[i]);
            }
            return;
        }
        const MinMaxIndex::Span s = spans.Of(begin, end);
        // Both points share the middle key, so the range appears as one vertical stroke.
        const double key = keys_[begin] + (keys_[end - 1] - keys_[begin]) / 2;
        keys.append(key);
        values.append(s.min);
        keys.append(key);
        values.append(s.max);
    };
    // A range of lines, cut at every pause in it.
    const auto AddCut = [&](std::size_t begin, std::size_t end) {
        for (;;) {
            // Only a pause strictly inside the range cuts it; one at its start is handled by Add.
            const std::size_t cut =
                nextBreak != breaks_.end() && *nextBreak > begin && *nextBreak < end ? *nextBreak
                                                                                     : end;
            Add(begin, cut);
            if (cut == end)
                return;
            begin = cut;
        }
    };
    // Up to two lines per pixel, such as 1600 lines on 800 pixels, are given singly, as reduction
    // would save nothing.
    if (last - first <= std::size_t(2 * pixels)) {
        for (std::size_t i = first; i < last; ++i)
            Add(i, i + 1);
        return;
    }
    keys.reserve(2 * pixels + 8);
    values.reserve(2 * pixels + 8);
    const double width = (upper - lower) / pixels;
    std::size_t begin = first;
    // Pass 0 takes the line before lower, passes 1 to pixels one pixel width each, and the last
    // pass whatever remains, including keys equal to upper.
    for (int p = 0; p <= pixels + 1 && begin < last; ++p) {
        const double edge = lower + width * p;
        const std::size_t end =
            p > pixels ? last
                       : std::size_t(std::lower_bound(keys_.begin() + std::ptrdiff_t(begin),
                                                      keys_.begin() + std::ptrdiff_t(last), edge) -
                                     keys_.begin());
        if (end <= begin)
            continue;
        AddCut(begin, end);
        begin = end;
    }
}

} // namespace record
