// The quality statistics of lines held in columns (a record file under
// review): the figures of every colour, a baseline taken from a span of
// lines chosen by hand, the chart of one colour and axis line by line, and
// a chart's points thinned to what a plot can show.
#pragma once

#include "quality/quality_statistics.h"
#include "record/record_review.h"
#include "record/recorded_series.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace quality {

// X, Y and INT of line i.
inline Point PointOf(const record::RecordColumns& c, std::size_t i) {
    return {c.x[i], c.y[i], c.intensity[i]};
}

// Every colour's statistics. A colour with at least two lines in `span`
// takes those as its baseline; the others (and all without a span) their
// first `baselineLines` lines.
QualityStatistics ColumnStatistics(const record::RecordColumns& columns,
                                   const config::TeachTable& table, std::uint16_t calculationMode,
                                   std::size_t baselineLines,
                                   const std::optional<record::LineRange>& span = std::nullopt);

// The points of one colour's lines in a span.
std::vector<Point> SpanPoints(const record::RecordColumns& columns, int colour,
                              const record::LineRange& span);

// One colour's lines in file order, numbered from 1: the axis's value, its
// moving range (0 for the first), the rules it breaks against the figures'
// chart, and T^2 against their T^2 chart (0 without one).
struct ColourChart {
    std::vector<double> value, movingRange, t2;
    std::vector<std::uint8_t> flags;
    std::vector<std::size_t> line; // the line in the columns
};
ColourChart ChartOf(const record::RecordColumns& columns, int colour, int axis,
                    const ColourFigures& figures);

// At most about `points` points of a series for a plot: each of the equal
// runs of values gives its smallest and largest (in their order), so that no
// peak is lost. Keys are the values' indexes plus `firstKey`.
struct Thinned {
    std::vector<double> keys, values;
};
Thinned Thin(const std::vector<double>& values, std::size_t points, double firstKey = 1);

} // namespace quality
