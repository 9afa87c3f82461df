/*
 * Holds recorded lines in columns together with what is needed to draw them as traces over time.
 * Each line gets a key, its time in seconds with the lines of one second spread over it; each
 * trace gets a min/max index; and long pauses are noted as breaks. The constructor builds all this
 * from a whole set of columns, and Append carries it on one line at a time. Columns, keys and
 * indexes must therefore grow together, and keys must never decrease, since LineAt and Decimate
 * find lines by binary search. Decimate then uses keys, indexes and breaks to reduce a range to a
 * few points per pixel.
 */
#include "record/recorded_series.h"

#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace record {

namespace {
// Blocks of level 0 cover 16 lines, those of level 1 cover 256, those of level 2 cover 4096, and
// so on.
constexpr std::size_t kFanOut = 16;
// Keys of neighbouring seconds lie at most 1 s apart, so a recording with a line in every second
// is never broken.
constexpr double kShortestPause = 1.5; // seconds
// Steps sampled for the usual step between lines.
constexpr std::size_t kSampledSteps = 10000;
// A line appended after a pause is judged by the steps of the lines before it.
constexpr std::size_t kRecentLines = 4096;

// The loops in this file start from a default Span, which must leave the other operand unchanged
// here.
MinMaxIndex::Span Merge(MinMaxIndex::Span s, MinMaxIndex::Span b) {
    return {std::min(s.min, b.min), std::max(s.max, b.max)};
}
} // namespace

// Fractions are dropped, not rounded: 10:00:05.900 counts as 10:00:05. The zone of `at` has no
// effect, as just its date and clock digits are used.
std::int64_t SeriesTime(const QDateTime& at) {
    // The wall clock as written, counted as if it were UTC (whole seconds).
    return QDateTime(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()),
                     QTimeZone::utc())
        .toSecsSinceEpoch();
}

MinMaxIndex::MinMaxIndex(const std::vector<std::uint16_t>& column) {
    // Level 0 from the column, each further level from the one below.
    std::vector<Span> level;
    // Only full blocks are stored. Of 40 lines, 32 go into two blocks, and Of reads the last 8
    // from the column itself.
    for (std::size_t i = 0; i + kFanOut <= column.size(); i += kFanOut) {
        const auto [lo, hi] = std::minmax_element(column.begin() + std::ptrdiff_t(i),
                                                  column.begin() + std::ptrdiff_t(i + kFanOut));
        level.push_back({*lo, *hi});
    }
    // Ends because each level has at most a sixteenth of the entries of the one below; fewer than
    // 16 entries give no further level.
    while (!level.empty()) {
        std::vector<Span> next;
        for (std::size_t i = 0; i + kFanOut <= level.size(); i += kFanOut) {
            Span s;
            for (std::size_t j = i; j < i + kFanOut; ++j)
                s = Merge(s, level[j]);
            next.push_back(s);
        }
        levels_.push_back(std::move(level));
        level = std::move(next);
    }
}

// Expects the new value to be in the column already and one call for each line added; a missed
// call would leave out a block and shift those after it.
void MinMaxIndex::Append(const std::vector<std::uint16_t>& column) {
    // A block is added when its last line comes, and so on up the levels.
    const std::size_t n = column.size();
    if (n == 0 || n % kFanOut != 0)
        return;
    Span s;
    for (std::size_t i = n - kFanOut; i < n; ++i)
        s = Merge(s, {column[i], column[i]});
    // The 256th line completes the 16th block of level 0, which in turn gives level 1 its first
    // block. A newly made level holds one entry, so the loop returns there at the latest.
    for (std::size_t k = 0;; ++k) {
        if (levels_.size() <= k)
            levels_.emplace_back();
        // Taken after emplace_back, which may move the levels in memory.
        std::vector<Span>& level = levels_[k];
        level.push_back(s);
        if (level.size() % kFanOut != 0)
            return;
        s = Span{};
        for (std::size_t j = level.size() - kFanOut; j < level.size(); ++j)
            s = Merge(s, level[j]);
    }
}

MinMaxIndex::Span MinMaxIndex::Of(const std::vector<std::uint16_t>& column, std::size_t begin,
                                  std::size_t end) const {
    Span s;
    std::size_t i = begin;
    while (i < end) {
        // The largest block that starts here and ends before `end`.
        std::size_t block = 1;
        int level = -1;
        for (int k = 0; k < int(levels_.size()); ++k) {
            const std::size_t size = block * kFanOut;
            // When a block is not aligned or reaches too far, larger ones fail as well, so the
            // search can stop. A block that ends by `end` is full and thus stored at its level.
            if (i % size != 0 || i + size > end)
                break;
            block = size;
            level = k;
        }
        if (level < 0)
            s = Merge(s, {column[i], column[i]});
        else
            s = Merge(s, levels_[std::size_t(level)][i / block]);
        i += block;
    }
    return s;
}

RecordedSeries::RecordedSeries(RecordColumns columns) : columns_(std::move(columns)) {
    const RecordColumns& c = columns_;
    for (int t = 0; t < kTraceCount; ++t)
        spans_[std::size_t(t)] = MinMaxIndex(column(Trace(t)));
    const std::size_t n = c.size();
    keys_.resize(n);
    // Runs of lines with the same second share it evenly.
    std::size_t start = 0;
    while (start < n) {
        std::size_t stop = start + 1;
        while (stop < n && c.time[stop] == c.time[start])
            ++stop;
        // The first run has no key before it; -1e300 lies below any real time and so sets no lower
        // limit. This member and runStart_ keep the last run's values, from which Append goes on.
        keyBeforeRun_ = start > 0 ? keys_[start - 1] : -1e300;
        runStart_ = start;
        PlaceRun(start, stop);
        start = stop;
    }
    // A pause of more than four usual steps (at least 1.5 s) between two
    // lines, such as between two recordings, breaks the traces.
    if (n > 1) {
        const double pause = PauseAfter(0, n);
        for (std::size_t i = 1; i < n; ++i)
            if (keys_[i] - keys_[i - 1] > pause)
                breaks_.push_back(i);
    }
}

void RecordedSeries::Clear() {
    *this = RecordedSeries();
}

void RecordedSeries::Append(const measure::MeasurementFrame& frame, std::int64_t time,
                            std::uint32_t fileLine) {
    RecordColumns& c = columns_;
    const std::size_t line = c.size();
    // Must be read before the columns grow, as back() would then be the new line itself.
    const bool sameSecond = line > 0 && c.time.back() == time;
    // The columns a record line carries, as the frame holds them.
    std::array<std::int32_t, kRecordedColumns> values{};
    for (int word = 0; word < kRecordedColumns; ++word)
        values[std::size_t(word)] = measure::FrameWordValue(frame, word);
    c.Append(time, fileLine, values);
    for (int t = 0; t < kTraceCount; ++t)
        spans_[std::size_t(t)].Append(column(Trace(t)));
    // Makes room for the key that PlaceRun writes.
    keys_.push_back(0);
    if (!sameSecond) {
        keyBeforeRun_ = line > 0 ? keys_[line - 1] : -1e300;
        runStart_ = line;
    }
    // Respaces the whole run: a third line in second 100 moves the keys from 100, 100.5 to 100,
    // 100.33, 100.67. The run's first key does not depend on the count, so a break found before it
    // stays right.
    PlaceRun(runStart_, line + 1);
    // The line before a new second's run keeps its key from now on.
    if (!sameSecond && line > 0 && keys_[line] - keys_[line - 1] > kShortestPause) {
        // The range ends before the new line, so the step being judged does not count towards the
        // usual one.
        const std::size_t first = line > kRecentLines ? line - kRecentLines : 0;
        if (keys_[line] - keys_[line - 1] > PauseAfter(first, line))
            breaks_.push_back(line);
    }
}

// Four lines in second 100 get 100, 100.25, 100.5 and 100.75. If the clock then goes back to 90,
// std::max holds the following keys at 100.75 until the time catches up, which keeps them in
// order.
void RecordedSeries::PlaceRun(std::size_t begin, std::size_t end) {
    const double count = double(end - begin);
    double last = keyBeforeRun_;
    const double second = double(columns_.time[begin]);
    for (std::size_t i = begin; i < end; ++i) {
        last = std::max(last, second + double(i - begin) / count);
        keys_[i] = last;
    }
}

// Gives the step in seconds above which a break is set: four times the median step, which a few
// long pauses hardly move. Steps of 1 s give 4 s; steps of 0.2 s would give 0.8 and are raised to
// 1.5.
double RecordedSeries::PauseAfter(std::size_t first, std::size_t end) const {
    if (end - first < 2)
        return kShortestPause;
    std::vector<double> steps;
    // 50000 lines give a stride of 5; each sample is still the step between two neighbouring
    // lines.
    const std::size_t stride = std::max<std::size_t>(1, (end - first) / kSampledSteps);
    for (std::size_t i = first + stride; i < end; i += stride)
        steps.push_back(keys_[i] - keys_[i - 1]);
    std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() / 2), steps.end());
    return std::max(kShortestPause, 4 * steps[steps.size() / 2]);
}

measure::MeasurementFrame RecordedSeries::Frame(std::size_t line) const {
    // The words a record line carries; the others (the raw words) stay 0.
    std::array<std::uint16_t, measure::kFrameWordCount> words{};
    // The cast turns a negative value back into its 16-bit word, -5 into 65531. `line` must be
    // below the number of lines.
    for (int word = 0; word < kRecordedColumns; ++word)
        words[std::size_t(word)] = static_cast<std::uint16_t>(columns_.Value(word, line));
    return measure::FrameFromWords(words.data());
}

const std::vector<std::uint16_t>& RecordedSeries::column(Trace trace) const {
    const RecordColumns& c = columns_;
    switch (trace) {
    case Trace::Red:
        return c.red;
    case Trace::Green:
        return c.green;
    case Trace::Blue:
        return c.blue;
    case Trace::X:
        return c.x;
    case Trace::Y:
        return c.y;
    case Trace::Int:
        break;
    }
    return c.intensity;
}

MinMaxIndex::Span RecordedSeries::Span(Trace trace, std::size_t begin, std::size_t end) const {
    return spans_[std::size_t(trace)].Of(column(trace), begin, end);
}

// Gives the line nearest to the key; halfway between two, the later one. Without lines it returns
// 0, which is then no valid line.
std::size_t RecordedSeries::LineAt(double key) const {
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

void RecordedSeries::Decimate(Trace trace, double lower, double upper, int pixels,
                              QVector<double>& keys, QVector<double>& values) const {
    keys.clear();
    values.clear();
    if (keys_.empty() || upper <= lower || pixels < 1)
        return;
    const std::vector<std::uint16_t>& values16 = column(trace);
    // One line before the range and one after it.
    std::size_t first =
        std::size_t(std::lower_bound(keys_.begin(), keys_.end(), lower) - keys_.begin());
    std::size_t last =
        std::size_t(std::upper_bound(keys_.begin(), keys_.end(), upper) - keys_.begin());
    first = first > 0 ? first - 1 : 0;
    last = std::min(last + 1, keys_.size());
    // A break at `first` itself is passed over, as no earlier point is drawn that it could be
    // parted from.
    auto nextBreak = std::upper_bound(breaks_.begin(), breaks_.end(), first);
    // Lines begin..end-1, after a gap in the trace when a pause lies before them.
    const auto Add = [&](std::size_t begin, std::size_t end) {
        // nextBreak only moves forward, so the pieces must come in ascending order. The NaN point
        // makes the gap.
        if (nextBreak != breaks_.end() && begin >= *nextBreak) {
            keys.append(keys_[begin]);
            values.append(std::numeric_limits<double>::quiet_NaN());
            while (nextBreak != breaks_.end() && *nextBreak <= begin)
                ++nextBreak;
        }
        // One or two lines take no more points than a min/max pair and keep their exact keys.
        if (end - begin <= 2) {
            for (std::size_t i = begin; i < end; ++i) {
                keys.append(keys_[i]);
                values.append(values16[i]);
            }
            return;
        }
        const MinMaxIndex::Span s = Span(trace, begin, end);
        // Both extremes share the middle key, so together they form a vertical stroke.
        const double key = keys_[begin] + (keys_[end - 1] - keys_[begin]) / 2;
        keys.append(key);
        values.append(s.min);
        keys.append(key);
        values.append(s.max);
    };
    // A range of lines, cut at every pause in it.
    const auto AddCut = [&](std::size_t begin, std::size_t end) {
        for (;;) {
            const std::size_t cut =
                nextBreak != breaks_.end() && *nextBreak > begin && *nextBreak < end ? *nextBreak
                                                                                     : end;
            Add(begin, cut);
            if (cut == end)
                return;
            begin = cut;
        }
    };
    if (last - first <= std::size_t(2 * pixels)) {
        for (std::size_t i = first; i < last; ++i)
            Add(i, i + 1);
        return;
    }
    keys.reserve(2 * pixels + 8);
    values.reserve(2 * pixels + 8);
    const double width = (upper - lower) / pixels;
    std::size_t begin = first;
    // Step 0 takes the line before the range, steps 1 to `pixels` one pixel each, and the last
    // step what remains, such as a key equal to `upper`. From 0 to 10 with 5 pixels, step 2 takes
    // keys from 2 to below 4.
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
