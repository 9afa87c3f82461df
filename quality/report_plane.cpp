/*
 * Draws the record's points, the taught rows' tolerance circles and a tick grid into one square of
 * the report. The taught extents, widened by the record's points, become one view range; that
 * gives a single mm-per-count scale, and one mapping carries record coordinates to the canvas for
 * whatever is drawn. Grid, points, circles and frame are painted in that order, so the later ones
 * lie on top. Room is requested before the canvas height is read, and the same height is skipped
 * at the end.
 */
#include "quality/report_plane.h"

#include "measure/live_view.h"
#include "measure/teach_figures.h"
#include "quality/report_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quality {

// The raw step is rounded up to 1, 2, 5 or 10 times its power of ten. For 0 to 1000 and count 8,
// raw is 125 and power 100, so the step is 200 and the ticks are 0, 200 to 1000: rounding up gives
// fewer ticks than asked for, not more steps.
std::vector<double> AxisTicks(double low, double high, int count) {
    std::vector<double> ticks;
    // Written as a negation so that a NaN bound also ends here; a count below 1 would spoil the
    // division that follows.
    if (!(high > low) || count < 1)
        return ticks;
    const double raw = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * power) {
            step = f * power;
            break;
        }
    // The small allowance keeps a tick that falls on high despite the rounding errors of repeated
    // addition, and a tick that close to zero is set to 0.0 so its label cannot read "-0".
    for (double t = std::ceil(low / step) * step; t <= high + step * 1e-9; t += step)
        ticks.push_back(std::abs(t) < step * 1e-9 ? 0.0 : t);
    return ticks;
}

namespace {

// The plane's pixels for the points: one point per cell of this size (mm),
// the last line of the cell giving its colour, so that a file of millions of
// lines makes a page of the same size as a short one.
constexpr double kCell = 0.5;
constexpr double kPointRadius = 0.3;
constexpr double kLabelRoom = 13; // mm left of the plane for the tick labels

QColor RowColour(std::uint16_t color,
                 const std::array<std::uint32_t, config::kRowColourCount>& colours) {
    if (color == record::kNoColour)
        return Qt::black;
    if (color < config::kTeachRows)
        return QColor::fromRgb(QRgb(colours[color]));
    return Qt::gray;
}

} // namespace

void PaintColourPlane(ReportCanvas& canvas, double side, const record::RecordColumns& columns,
                      const config::ConfigurationModel& teach,
                      const std::array<std::uint32_t, config::kRowColourCount>& rowColours) {
    const std::uint16_t mode = teach.word(config::Word::CalculationMode);
    QPainter& p = canvas.painter();
    const QFont font = canvas.Font(7);
    const double labelHeight = canvas.LineHeight(font);
    // Must come before canvas.y() is read, and must ask for the same height that Skip passes over
    // at the end.
    canvas.Need(side + 2 * labelHeight + 3);
    const QRectF plane(ReportCanvas::kMargin + kLabelRoom, canvas.y() + 1, side, side);

    // The review's rule: a square view that holds the taught area and every
    // point, 25 to spare on each side.
    measure::Extents e = measure::TeachExtents(teach.table, mode);
    // With no lines in the record the view is that of the taught area alone.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        e.minX = std::min<std::int32_t>(e.minX, columns.x[i]);
        e.maxX = std::max<std::int32_t>(e.maxX, columns.x[i]);
        e.minY = std::min<std::int32_t>(e.minY, columns.y[i]);
        e.maxY = std::max<std::int32_t>(e.maxY, columns.y[i]);
    }
    const measure::GraphRanges ranges = measure::View2D(e, e.minX, e.minY);
    const double x0 = ranges.x.min, y0 = ranges.y.min;
    // At least 1, so the scale and the cell size never divide by zero. The x range serves for y as
    // well, which relies on the view being square.
    const double span = std::max(1, ranges.x.max - ranges.x.min);
    const double scale = side / span; // mm per count, the same on both axes
    // Record y grows upwards and page y downwards, hence the subtraction from the bottom. With
    // side 150 and span 300, a point 100 counts right of x0 lies 50 mm from the left edge.
    const auto at = [&](double x, double y) {
        return QPointF(canvas.Unit(plane.left() + (x - x0) * scale),
                       canvas.Unit(plane.bottom() - (y - y0) * scale));
    };

    const QRectF frame = canvas.Units(plane);
    p.save();
    p.setPen(QPen(QColor(0xDD, 0xDD, 0xDD), canvas.Unit(0.1)));
    const std::vector<double> ticksX = AxisTicks(x0, x0 + span, 8);
    const std::vector<double> ticksY = AxisTicks(y0, y0 + span, 8);
    for (double t : ticksX)
        p.drawLine(at(t, y0), at(t, y0 + span));
    for (double t : ticksY)
        p.drawLine(at(x0, t), at(x0 + span, t));
    for (double t : ticksX) {
        const QPointF foot = at(t, y0);
        // The mapping returns canvas units while Text takes mm, so the position is divided back by
        // the size of 1 mm.
        canvas.Text(QRectF(foot.x() / canvas.Unit(1) - 10, plane.bottom() + 0.5, 20, labelHeight),
                    QString::number(t, 'f', 0), font, Qt::AlignHCenter | Qt::AlignTop);
    }
    for (double t : ticksY) {
        const QPointF left = at(x0, t);
        canvas.Text(QRectF(plane.left() - kLabelRoom, left.y() / canvas.Unit(1) - labelHeight / 2,
                           kLabelRoom - 1, labelHeight),
                    QString::number(t, 'f', 0), font, Qt::AlignRight | Qt::AlignVCenter);
    }
    const bool siM =
        mode == config::CalculationMode::SiM2D || mode == config::CalculationMode::SiM3D;
    const QFont axisFont = canvas.Font(8, true);
    canvas.Text(QRectF(plane.left(), plane.bottom() + labelHeight + 0.5, side, labelHeight + 0.5),
                siM ? QStringLiteral("s") : QStringLiteral("X"), axisFont, Qt::AlignCenter);
    canvas.Text(QRectF(plane.left() + 1, plane.top() + 0.5, 10, labelHeight + 0.5),
                siM ? QStringLiteral("i") : QStringLiteral("Y"), axisFont,
                Qt::AlignLeft | Qt::AlignTop);

    p.setClipRect(frame);
    // The points, one per cell.
    const int cells = std::max(1, int(side / kCell));
    // Holds a line index per cell, -1 for an empty one. A side of 150 mm gives 300 by 300 cells,
    // whatever the number of lines.
    std::vector<std::int64_t> last(std::size_t(cells) * std::size_t(cells), -1);
    const double perCell = cells / span;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const double cx = (columns.x[i] - x0) * perCell, cy = (columns.y[i] - y0) * perCell;
        // Keeps the index below within the grid; a value exactly on the far edge would give a cell
        // one past the last.
        if (cx < 0 || cy < 0 || cx >= cells || cy >= cells)
            continue;
        last[std::size_t(cy) * std::size_t(cells) + std::size_t(cx)] = std::int64_t(i);
    }
    p.setPen(Qt::NoPen);
    const double r = canvas.Unit(kPointRadius);
    for (std::int64_t line : last) {
        if (line < 0)
            continue;
        const std::size_t i = std::size_t(line);
        // The point is drawn at its own coordinates, not at the cell's centre.
        const QPointF c = at(columns.x[i], columns.y[i]);
        const std::uint16_t color = columns.color[i];
        // A line without a colour becomes a black cross. The pen is taken away again so that the
        // dots after it get no outline.
        if (color == record::kNoColour) {
            p.setPen(QPen(Qt::black, canvas.Unit(0.15)));
            p.drawLine(c - QPointF(r, r), c + QPointF(r, r));
            p.drawLine(c - QPointF(r, -r), c + QPointF(r, -r));
            p.setPen(Qt::NoPen);
        } else {
            p.setBrush(RowColour(color, rowColours));
            p.drawEllipse(c, r, r);
        }
    }
    // The tolerance circles of the taught rows over the points, each with
    // its row number above it.
    p.setBrush(Qt::NoBrush);
    const QFont rowFont = canvas.Font(6.5, true);
    for (int row = 0; row < config::kTeachRows; ++row) {
        const measure::TeachPoint point =
            measure::TeachPointOf(teach.table[std::size_t(row)], mode);
        if (!measure::IsTaught(point))
            continue;
        const measure::EllipseRect f = measure::FiguresOf(point).xy2D;
        const QColor colour = RowColour(std::uint16_t(row), rowColours);
        p.setPen(QPen(colour, canvas.Unit(0.35)));
        // With y flipped, y2 is passed as the upper corner and y1 as the lower one.
        p.drawEllipse(QRectF(at(f.x1, f.y2), at(f.x2, f.y1)));
        const QPointF top = at(point.x, f.y2);
        canvas.Text(QRectF(top.x() / canvas.Unit(1) - 5, top.y() / canvas.Unit(1) - labelHeight, 10,
                           labelHeight),
                    QString::number(row), rowFont, Qt::AlignHCenter | Qt::AlignBottom, colour);
    }
    // Clipping ends before the frame is drawn, since it would cut off the outer half of the
    // frame's line.
    p.setClipping(false);
    p.setPen(QPen(Qt::black, canvas.Unit(0.25)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.restore();
    canvas.Skip(side + 2 * labelHeight + 3);
}

} // namespace quality
