// The report's individuals and moving-range (I-MR) chart of one colour's
// axis: the lines of the colour in file order, drawn per column of the page
// as the range of the values that fall on it (so that millions of lines make
// a chart of the same size as a hundred), with the centre, the control
// limits, the tolerance limits, the baseline shaded, and the lines the
// Western Electric rules flag marked.
#pragma once

#include "quality/colour_statistics.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quality {

class ReportCanvas;

// The values of one axis of one colour, taken in file order, folded into
// `columns` columns of the chart; the flags come from the rules on the
// chart's limits, as the statistics judge them.
class ChartSeries {
public:
    ChartSeries(std::int64_t lines, const std::optional<ChartLimits>& limits, int columns);
    // The next line of the colour; inBaseline: it is one of the lines that
    // set the limits.
    void Take(double value, bool inBaseline);

    struct Column {
        double low = 0, high = 0;     // values on the column
        double mrLow = 0, mrHigh = 0; // moving ranges on the column
        bool any = false, anyRange = false;
        bool baseline = false;        // holds a line of the baseline
        std::optional<double> beyond; // a value beyond a limit (rule 1)
        std::optional<double> run;    // a value that completes rule 2, 3 or 4
    };
    const std::vector<Column>& columns() const { return columns_; }
    std::int64_t lines() const { return lines_; }
    std::int64_t taken() const { return taken_; }
    const std::optional<ChartLimits>& limits() const { return limits_; }

private:
    std::int64_t lines_;
    std::optional<ChartLimits> limits_;
    std::optional<RuleTracker> rules_;
    std::vector<Column> columns_;
    std::int64_t taken_ = 0;
    double last_ = 0;
};

// Width of the charts' plotting area, mm, and the columns it is folded into.
inline constexpr double kChartWidth = 150;
inline constexpr int kChartColumns = 600;
// Height the chart of one colour takes, its title included, mm.
inline constexpr double kChartBlockHeight = 78;

// Paints the title, the individuals chart and the moving-range chart at the
// canvas's current height; the flow goes on below.
void PaintIndividualsChart(ReportCanvas& canvas, const QString& title, const ChartSeries& series,
                           const AxisFigures& axis, const QString& axisLabel);

} // namespace quality
