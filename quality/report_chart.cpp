/*
 * Condenses a series of any length into a fixed number of columns and paints it as an individuals
 * chart over a moving range chart. Take is called once per line, in order, and keeps the extremes,
 * the flagged values and the baseline shading by column, so memory does not grow with the lines.
 * Painting then reads the columns, not the lines: both panels share one horizontal scale, and
 * their layers go from the shading up to the border.
 */
#include "quality/report_chart.h"

#include "quality/report_canvas.h"
#include "quality/report_plane.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quality {

// Both counts are raised to at least 1, as Take divides by the lines and indexes the last column.
ChartSeries::ChartSeries(std::int64_t lines, const std::optional<ChartLimits>& limits, int columns)
    : lines_(std::max<std::int64_t>(lines, 1)), limits_(limits),
      columns_(std::size_t(std::max(1, columns))) {
    if (limits_)
        rules_.emplace(*limits_);
}

void ChartSeries::Take(double value, bool inBaseline) {
    // The column follows from the share of the announced lines already taken: with 1000 lines and
    // 500 columns, the line of index 7 falls in 7 * 500 / 1000 = 3. Lines beyond the announced
    // number gather in the last column.
    const std::size_t c =
        std::min(columns_.size() - 1, std::size_t(taken_ * std::int64_t(columns_.size()) / lines_));
    Column& column = columns_[c];
    // A line of a short series stands for the columns up to the next one.
    if (inBaseline) {
        // With 10 lines and 100 columns, line index 3 shades columns 30 to 39. With more lines
        // than columns next can equal c, and the loop bound of c + 1 still shades the line's own
        // column.
        const std::size_t next = std::min(
            columns_.size(), std::size_t((taken_ + 1) * std::int64_t(columns_.size()) / lines_));
        for (std::size_t k = c; k < std::max(next, c + 1); ++k)
            columns_[k].baseline = true;
    }
    if (!column.any) {
        column.low = column.high = value;
        column.any = true;
    } else {
        column.low = std::min(column.low, value);
        column.high = std::max(column.high, value);
    }
    // The first value has no predecessor and so no range. A range counts in the column of the
    // later value, even when the earlier one lies in the column before.
    if (taken_ > 0) {
        const double range = std::abs(value - last_);
        if (!column.anyRange) {
            column.mrLow = column.mrHigh = range;
            column.anyRange = true;
        } else {
            column.mrLow = std::min(column.mrLow, range);
            column.mrHigh = std::max(column.mrHigh, range);
        }
    }
    if (rules_) {
        const std::uint8_t flags = rules_->Take(value);
        const double centre = limits_->centre;
        // The farthest flagged value of the column stands for it.
        const auto keep = [&](std::optional<double>& mark) {
            if (!mark || std::abs(value - centre) > std::abs(*mark - centre))
                mark = value;
        };
        // A value that is beyond the limits and part of a run is kept as beyond alone, which gives
        // it one mark.
        if (flags & Rule::Beyond)
            keep(column.beyond);
        else if (flags & (Rule::TwoOfThree | Rule::FourOfFive | Rule::EightOnOneSide))
            keep(column.run);
    }
    last_ = value;
    ++taken_;
}

namespace {

const QColor kValues(0x20, 0x40, 0x90);
const QColor kCentre(0x00, 0x80, 0x00);
const QColor kControl(0xD0, 0x00, 0x00);
const QColor kSpec(0x30, 0x30, 0x30);
const QColor kBaseline(0xEE, 0xEE, 0xEE);
const QColor kRun(0xF0, 0x90, 0x00);

struct Line {
    double value;
    QString label;
    QColor colour;
    Qt::PenStyle style;
};

// One panel of the chart: the frame, the horizontal lines with their labels
// on the right, the values per column, the marks.
class Panel {
public:
    // An empty or reversed span becomes 1 high, so At does not divide by zero.
    Panel(ReportCanvas& canvas, const QRectF& mm, double low, double high)
        : canvas_(canvas), mm_(mm), low_(low), high_(high > low ? high : low + 1) {}
    // Turns a column position, which may be fractional, and a value into device units. Heights
    // grow downwards on the page, hence the subtraction from the bottom: in a panel 40 mm high for
    // 0 to 100, the value 25 lies 10 mm above the bottom. Values outside the span are held at the
    // frame's edge.
    QPointF At(double column, double value) const {
        const double x = mm_.left() + column * mm_.width() / kChartColumns;
        const double y = mm_.bottom() - (value - low_) / (high_ - low_) * mm_.height();
        return {canvas_.Unit(x), canvas_.Unit(std::clamp(y, mm_.top(), mm_.bottom()))};
    }
    // Has to run before the lines and values are painted, or the shading would cover them.
    void Frame(const std::vector<ChartSeries::Column>& columns, const QString& yLabel) {
        QPainter& p = canvas_.painter();
        // The baseline's columns shaded, in runs.
        for (std::size_t c = 0; c < columns.size();) {
            if (!columns[c].baseline) {
                ++c;
                continue;
            }
            std::size_t end = c;
            while (end < columns.size() && columns[end].baseline)
                ++end;
            const double x = mm_.left() + double(c) * mm_.width() / kChartColumns;
            const double w = double(end - c) * mm_.width() / kChartColumns;
            p.fillRect(canvas_.Units(QRectF(x, mm_.top(), w, mm_.height())), kBaseline);
            c = end;
        }
        const QFont font = canvas_.Font(6.5);
        const double h = canvas_.LineHeight(font);
        for (double t : AxisTicks(low_, high_, 4)) {
            p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), canvas_.Unit(0.1)));
            p.drawLine(At(0, t), At(kChartColumns, t));
            // At returns device units while Text expects millimetres, so the height is divided by
            // the units of one millimetre.
            canvas_.Text(QRectF(mm_.left() - 16, At(0, t).y() / canvas_.Unit(1) - h / 2, 15, h),
                         QString::number(t, 'g', 6), font, Qt::AlignRight | Qt::AlignVCenter);
        }
        canvas_.Text(QRectF(mm_.left() + 1, mm_.top() + 0.3, 30, h), yLabel,
                     canvas_.Font(6.5, true), Qt::AlignLeft | Qt::AlignTop);
    }
    void Lines(const std::vector<Line>& lines) {
        QPainter& p = canvas_.painter();
        const QFont font = canvas_.Font(6);
        const double h = canvas_.LineHeight(font);
        double lastLabel = -1e9;
        std::vector<Line> sorted = lines;
        // From the highest value down, which is top to bottom on the page, so that a label need be
        // compared just with the one before. The lines themselves stay at their values.
        std::sort(sorted.begin(), sorted.end(),
                  [](const Line& a, const Line& b) { return a.value > b.value; });
        for (const Line& l : sorted) {
            p.setPen(QPen(l.colour, canvas_.Unit(0.25), l.style));
            p.drawLine(At(0, l.value), At(kChartColumns, l.value));
            // Labels that would overlap move down below the one above.
            double y = At(0, l.value).y() / canvas_.Unit(1) - h / 2;
            y = std::max(y, lastLabel + h);
            lastLabel = y;
            canvas_.Text(QRectF(mm_.right() + 1, y, 28, h),
                         QStringLiteral("%1 %2").arg(l.label, QString::number(l.value, 'f', 1)),
                         font, Qt::AlignLeft | Qt::AlignVCenter, l.colour);
        }
    }
    // Joins the columns at their lows and draws a vertical stroke from low to high in each.
    // Columns without a value are passed over, so the line runs straight across them to the next.
    void Values(const std::vector<ChartSeries::Column>& columns, bool ranges, bool sparse) {
        QPainter& p = canvas_.painter();
        p.setPen(QPen(kValues, canvas_.Unit(0.2)));
        QPainterPath path;
        bool started = false;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const ChartSeries::Column& col = columns[c];
            if (ranges ? !col.anyRange : !col.any)
                continue;
            const double low = ranges ? col.mrLow : col.low;
            const double high = ranges ? col.mrHigh : col.high;
            const QPointF a = At(double(c) + 0.5, low), b = At(double(c) + 0.5, high);
            if (!started) {
                path.moveTo(a);
                started = true;
            } else {
                path.lineTo(a);
            }
            // After the stroke the path returns to the low: for columns of 3 to 4 and 5 to 9 it
            // draws 3 to 4, then 3 to 5, then 5 to 9.
            if (b != a) {
                path.lineTo(b);
                path.moveTo(a);
            }
        }
        // Marks and the dots below leave a brush set, which would fill the path's outline.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // Few lines: each one as a dot too, so that a lone line shows.
        if (sparse) {
            p.setPen(Qt::NoPen);
            p.setBrush(kValues);
            const double r = canvas_.Unit(0.35);
            // As the caller sets sparse, there are at least five columns to a line, so no column
            // holds two lines and high equals low.
            for (std::size_t c = 0; c < columns.size(); ++c)
                if (ranges ? columns[c].anyRange : columns[c].any)
                    p.drawEllipse(At(double(c) + 0.5, ranges ? columns[c].mrHigh : columns[c].high),
                                  r, r);
        }
    }
    void Marks(const std::vector<ChartSeries::Column>& columns) {
        QPainter& p = canvas_.painter();
        p.setPen(Qt::NoPen);
        const double r = canvas_.Unit(0.55);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // The run mark comes first so that the beyond mark lies on top where the two overlap.
            for (const auto& [mark, colour] :
                 {std::pair{columns[c].run, kRun}, std::pair{columns[c].beyond, kControl}}) {
                if (!mark)
                    continue;
                p.setBrush(colour);
                p.drawEllipse(At(double(c) + 0.5, *mark), r, r);
            }
        }
    }
    void Border() {
        QPainter& p = canvas_.painter();
        p.setPen(QPen(Qt::black, canvas_.Unit(0.25)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(canvas_.Units(mm_));
    }

private:
    ReportCanvas& canvas_;
    QRectF mm_;
    double low_, high_;
};

// Adds 6 % of the span on each side, at least 1: 0 to 100 becomes -6 to 106, and 10 to 10 becomes
// 9 to 11.
std::pair<double, double> Padded(double low, double high) {
    const double pad = std::max(1.0, (high - low) * 0.06);
    return {low - pad, high + pad};
}

} // namespace

void PaintIndividualsChart(ReportCanvas& canvas, const QString& title, const ChartSeries& series,
                           const AxisFigures& axis, const QString& axisLabel) {
    // The whole block is claimed first and the canvas's y stays put until the Skip at the end, so
    // both panels and the axis are placed from one origin on one page.
    canvas.Need(kChartBlockHeight);
    const QFont titleFont = canvas.Font(8.5, true);
    const double titleHeight = canvas.LineHeight(titleFont);
    // The 17 mm beside the margin hold the tick values, which Frame paints from 16 to 1 mm left of
    // the panel.
    const double left = ReportCanvas::kMargin + 17;
    canvas.Text(QRectF(ReportCanvas::kMargin, canvas.y(), ReportCanvas::kWidth, titleHeight), title,
                titleFont, Qt::AlignLeft | Qt::AlignVCenter);
    const double top = canvas.y() + titleHeight + 1;
    constexpr double kIndividualsHeight = 40, kRangeHeight = 20, kGap = 3;

    // The panels scale by kChartColumns, so the series has to be built with that many columns to
    // fill their width.
    const std::vector<ChartSeries::Column>& columns = series.columns();
    double low = axis.lowerSpec, high = axis.upperSpec, mrHigh = 1;
    for (const ChartSeries::Column& c : columns) {
        if (c.any) {
            low = std::min(low, c.low);
            high = std::max(high, c.high);
        }
        if (c.anyRange)
            mrHigh = std::max(mrHigh, c.mrHigh);
    }
    const std::optional<ChartLimits>& limits = series.limits();
    std::vector<Line> lines{{axis.lowerSpec, QStringLiteral("LSL"), kSpec, Qt::DotLine},
                            {axis.upperSpec, QStringLiteral("USL"), kSpec, Qt::DotLine}};
    std::vector<Line> rangeLines;
    if (limits) {
        low = std::min(low, limits->lower);
        high = std::max(high, limits->upper);
        mrHigh = std::max(mrHigh, limits->mrUpper);
        lines.push_back({limits->centre, QStringLiteral("CL"), kCentre, Qt::SolidLine});
        lines.push_back({limits->lower, QStringLiteral("LCL"), kControl, Qt::DashLine});
        lines.push_back({limits->upper, QStringLiteral("UCL"), kControl, Qt::DashLine});
        rangeLines.push_back({limits->mrMean, QStringLiteral("MR"), kCentre, Qt::SolidLine});
        rangeLines.push_back({limits->mrUpper, QStringLiteral("UCL"), kControl, Qt::DashLine});
    }
    const auto [iLow, iHigh] = Padded(low, high);
    Panel individuals(canvas, QRectF(left, top, kChartWidth, kIndividualsHeight), iLow, iHigh);
    individuals.Frame(columns, axisLabel);
    individuals.Lines(lines);
    // A series of fewer lines than a fifth of the columns shows each line.
    const bool sparse = series.lines() * 5 <= kChartColumns;
    individuals.Values(columns, false, sparse);
    individuals.Marks(columns);
    individuals.Border();

    const double rangeTop = top + kIndividualsHeight + kGap;
    // A moving range is never negative, so the scale starts at 0 and just the upper padding is
    // used.
    Panel ranges(canvas, QRectF(left, rangeTop, kChartWidth, kRangeHeight), 0,
                 Padded(0, mrHigh).second);
    ranges.Frame(columns, QStringLiteral("MR"));
    ranges.Lines(rangeLines);
    ranges.Values(columns, true, sparse);
    ranges.Border();

    // The line axis under both: the colour's lines counted from 1.
    const QFont font = canvas.Font(6.5);
    const double h = canvas.LineHeight(font);
    const double axisTop = rangeTop + kRangeHeight + 0.5;
    for (double t : AxisTicks(1, double(series.lines()), 6)) {
        // Where line t's column is drawn.
        const double column = std::floor((t - 1) * kChartColumns / double(series.lines()));
        const double x = left + (column + 0.5) * kChartWidth / kChartColumns;
        canvas.Text(QRectF(x - 10, axisTop, 20, h), QString::number(t, 'f', 0), font,
                    Qt::AlignHCenter | Qt::AlignTop);
    }
    canvas.Text(QRectF(left, axisTop + h, kChartWidth, h),
                QStringLiteral("line of the colour (file order); baseline shaded"), font,
                Qt::AlignHCenter | Qt::AlignTop);
    canvas.Skip(kChartBlockHeight);
}

} // namespace quality
