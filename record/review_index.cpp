#include "record/review_index.h"

#include <algorithm>

namespace record {

namespace {
constexpr std::size_t kFanOut = 16;
} // namespace

MinMaxIndex::MinMaxIndex(const std::vector<std::uint16_t>& column) : column_(&column) {
    // Level 0 from the column, each further level from the one below.
    std::vector<Span> level;
    for (std::size_t i = 0; i + kFanOut <= column.size(); i += kFanOut) {
        const auto [lo, hi] = std::minmax_element(column.begin() + std::ptrdiff_t(i),
                                                  column.begin() + std::ptrdiff_t(i + kFanOut));
        level.push_back({*lo, *hi});
    }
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
            const double key = double(c.time[start]) + double(i - start) / count;
            last = std::max(last, key);
            keys_[i] = last;
        }
        start = stop;
    }
}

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
    if (last - first <= std::size_t(2 * pixels)) {
        keys.reserve(qsizetype(last - first));
        values.reserve(qsizetype(last - first));
        for (std::size_t i = first; i < last; ++i) {
            keys.append(keys_[i]);
            values.append(column[i]);
        }
        return;
    }
    keys.reserve(2 * pixels + 4);
    values.reserve(2 * pixels + 4);
    const double width = (upper - lower) / pixels;
    std::size_t begin = first;
    for (int p = 0; p <= pixels + 1 && begin < last; ++p) {
        const double edge = lower + width * p;
        std::size_t end =
            p > pixels ? last
                       : std::size_t(std::lower_bound(keys_.begin() + std::ptrdiff_t(begin),
                                                      keys_.begin() + std::ptrdiff_t(last), edge) -
                                     keys_.begin());
        if (end <= begin)
            continue;
        if (end - begin <= 2) {
            for (std::size_t i = begin; i < end; ++i) {
                keys.append(keys_[i]);
                values.append(column[i]);
            }
        } else {
            const MinMaxIndex::Span s = spans.Of(begin, end);
            const double key = keys_[begin] + (keys_[end - 1] - keys_[begin]) / 2;
            keys.append(key);
            values.append(s.min);
            keys.append(key);
            values.append(s.max);
        }
        begin = end;
    }
}

} // namespace record
