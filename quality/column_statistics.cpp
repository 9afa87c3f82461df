/*
 * Walks the columns in file order to gather figures, chart series and plot points.
 * ColumnStatistics may pass over the lines twice, first over the span for baselines, then over
 * everything for the statistics. ChartOf takes the limits from the resulting figures and works out
 * the flags again with a tracker of its own.
 */
#include "quality/column_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quality {

QualityStatistics ColumnStatistics(const record::RecordColumns& columns,
                                   const config::TeachTable& table, std::uint16_t calculationMode,
                                   std::size_t baselineLines,
                                   const std::optional<record::LineRange>& span) {
    QualityStatistics statistics(table, calculationMode, {baselineLines, 0});
    const std::size_t n = columns.size();
    // These baselines have to be set before the first line is added below.
    if (span && !span->empty()) {
        std::array<BaselineBuilder, config::kTeachRows> builders;
        // The end is cut to the column length, and colours from kTeachRows up are skipped because
        // they would index past the builders.
        for (std::size_t i = span->begin; i < std::min(span->end, n); ++i)
            if (columns.color[i] < config::kTeachRows)
                builders[columns.color[i]].Add(PointOf(columns, i));
        // One line has no moving range and so would give no limits; such a colour keeps to its own
        // first lines.
        for (int colour = 0; colour < config::kTeachRows; ++colour)
            if (builders[static_cast<std::size_t>(colour)].count() >= 2)
                statistics.SetBaseline(colour, builders[static_cast<std::size_t>(colour)].Build());
    }
    for (std::size_t i = 0; i < n; ++i)
        statistics.Add(columns.color[i], PointOf(columns, i));
    return statistics;
}

std::vector<Point> SpanPoints(const record::RecordColumns& columns, int colour,
                              const record::LineRange& span) {
    std::vector<Point> points;
    for (std::size_t i = span.begin; i < std::min(span.end, columns.size()); ++i)
        if (columns.color[i] == colour)
            points.push_back(PointOf(columns, i));
    return points;
}

// The axis indexes the figures and the point directly, so it must lie in 0 to kAxes - 1.
ColourChart ChartOf(const record::RecordColumns& columns, int colour, int axis,
                    const ColourFigures& figures) {
    ColourChart chart;
    const auto& limits = figures.axes[static_cast<std::size_t>(axis)].chart;
    std::optional<RuleTracker> tracker;
    if (limits)
        tracker.emplace(*limits);
    double last = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns.color[i] != colour)
            continue;
        const Point p = PointOf(columns, i);
        const double v = p[static_cast<std::size_t>(axis)];
        // Tests chart.value before this line's value is pushed; in the other order the first line
        // would get a range against the initial 0.
        chart.movingRange.push_back(chart.value.empty() ? 0.0 : std::abs(v - last));
        chart.value.push_back(v);
        chart.flags.push_back(tracker ? tracker->Take(v) : 0);
        chart.t2.push_back(figures.t2 ? figures.t2->Value(p[0], p[1]) : 0.0);
        chart.line.push_back(i);
        last = v;
    }
    return chart;
}

// Each run yields two points, so the number of runs is half of `points`.
Thinned Thin(const std::vector<double>& values, std::size_t points, double firstKey) {
    Thinned out;
    const std::size_t n = values.size();
    if (n <= std::max<std::size_t>(points, 2)) {
        out.values = values;
        for (std::size_t i = 0; i < n; ++i)
            out.keys.push_back(firstKey + double(i));
        return out;
    }
    const std::size_t runs = std::max<std::size_t>(1, points / 2);
    // Rounded up so that there are never more runs than planned: 1001 values for 100 points make
    // runs of 21, which is 48 runs and 96 points.
    const std::size_t run = (n + runs - 1) / runs;
    for (std::size_t begin = 0; begin < n; begin += run) {
        const std::size_t end = std::min(n, begin + run);
        const auto [lo, hi] = std::minmax_element(values.begin() + std::ptrdiff_t(begin),
                                                  values.begin() + std::ptrdiff_t(end));
        // The iterators are compared by position, which keeps the keys in rising order. A run of
        // one value gives its point twice, as does the last of 7 values cut into runs of 3.
        for (auto it : lo < hi ? std::array{lo, hi} : std::array{hi, lo}) {
            out.keys.push_back(firstKey + double(it - values.begin()));
            out.values.push_back(*it);
        }
    }
    return out;
}

} // namespace quality
