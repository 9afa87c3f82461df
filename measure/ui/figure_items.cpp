#include "measure/ui/figure_items.h"

#include "measure/ui/live_plot.h"

#include <algorithm>
#include <cmath>

namespace measure {

void EllipseFigures::Draw(const TeachFigureSet& figures, const RowColourTable& colours,
                          EllipseRect RowFigures::*which) {
    Clear();
    items_.reserve(figures.size());
    for (std::size_t row = 0; row < figures.size(); ++row) {
        // The member pointer picks the ellipse, so one loop serves any projection held in
        // RowFigures.
        const EllipseRect& r = figures[row].*which;
        auto* ellipse = new QCPItemEllipse(&plot_); // owned by the plot
        ellipse->setPen(QPen(ColourOf(colours[row]), 1));
        ellipse->setBrush(Qt::NoBrush);
        ellipse->setSelectable(false);
        ellipse->topLeft->setCoords(r.x1, r.y1);
        ellipse->bottomRight->setCoords(r.x2, r.y2);
        items_.push_back(ellipse);
    }
}

void EllipseFigures::Clear() {
    // removeItem also deletes the item, so the stored pointers are invalid from here until the
    // vector is cleared.
    for (QCPItemEllipse* item : items_)
        plot_.removeItem(item);
    items_.clear();
}

void EllipseFigures::SkipFarOutside() {
    // A sixteenth of the range is at least the pixel of pen width by which
    // the plot widens its own test, on any axis longer than 16 pixels.
    const auto overlaps = [](double a, double b, const QCPRange& range) {
        const double margin = range.size() / 16.0;
        // On an axis from 0 to 1600 the margin is 100: an ellipse from -300 to -120 is hidden, one
        // from -300 to -50 stays visible. Taking max and min makes the order of the two corners
        // irrelevant.
        return std::max(a, b) >= range.lower - margin && std::min(a, b) <= range.upper + margin;
    };
    const QCPRange x = plot_.xAxis->range();
    const QCPRange y = plot_.yAxis->range();
    for (QCPItemEllipse* item : items_) {
        const QPointF a = item->topLeft->coords();
        const QPointF b = item->bottomRight->coords();
        item->setVisible(overlaps(a.x(), b.x(), x) && overlaps(a.y(), b.y(), y));
    }
}

EllipseRect EllipseFigures::rect(int i) const {
    // at() throws for an index outside the list; a negative one becomes a huge size_t and is
    // caught as well.
    const QCPItemEllipse* e = items_.at(static_cast<std::size_t>(i));
    const QPointF a = e->topLeft->coords();
    const QPointF b = e->bottomRight->coords();
    return {static_cast<std::int32_t>(std::lround(a.x())),
            static_cast<std::int32_t>(std::lround(a.y())),
            static_cast<std::int32_t>(std::lround(b.x())),
            static_cast<std::int32_t>(std::lround(b.y()))};
}

std::uint32_t EllipseFigures::colour(int i) const {
    // QColor::rgb sets the alpha byte to FF; the mask leaves 0xRRGGBB.
    return items_.at(static_cast<std::size_t>(i))->pen().color().rgb() & 0xFFFFFFu;
}

QCPItemTracer* MakeCursor(QCustomPlot& plot) {
    auto* cursor = new QCPItemTracer(&plot); // owned by the plot
    cursor->setStyle(QCPItemTracer::tsCrosshair);
    cursor->setPen(QPen(Qt::black, 1, Qt::DashLine));
    cursor->setSelectable(false);
    // Above the figures and the band drawn later.
    cursor->setLayer(QStringLiteral("overlay"));
    cursor->position->setType(QCPItemPosition::ptPlotCoords);
    cursor->position->setCoords(0, 0);
    return cursor;
}

QPointF CursorPosition(const QCPItemTracer& cursor) {
    return cursor.position->coords();
}

bool CursorMoves(const LivePlot& plot, const QCPItemTracer& cursor, const GraphRanges& drawn,
                 const GraphRanges& next, QPointF nextPoint) {
    // A hidden plot only keeps the values until it is shown.
    if (plot.isDirty() || !plot.isVisible() || !(drawn == next))
        return true;
    const QPointF now = CursorPosition(cursor);
    const auto pixel = [](const QCPAxis& axis, double value) {
        return std::lround(axis.coordToPixel(value));
    };
    // coordToPixel uses the axes' current ranges, so the comparison holds only once the test above
    // has found them unchanged. Moving from pixel 200.2 to 200.4 rounds to 200 both times and
    // needs no painting; 200.6 rounds to 201 and does.
    return pixel(*plot.xAxis, now.x()) != pixel(*plot.xAxis, nextPoint.x()) ||
           pixel(*plot.yAxis, now.y()) != pixel(*plot.yAxis, nextPoint.y());
}

void ApplyRanges(QCustomPlot& plot, const GraphRanges& ranges) {
    plot.xAxis->setRange(ranges.x.min, ranges.x.max);
    plot.yAxis->setRange(ranges.y.min, ranges.y.max);
}

GraphRanges EqualScales(const QCustomPlot& plot, const GraphRanges& ranges) {
    // The axis rectangle of the last layout, grown or shrunk by a resize that
    // has not been laid out yet (the viewport follows the widget at once).
    const QRect rect = plot.axisRect()->rect();
    const double width = rect.width() + plot.width() - plot.viewport().width();
    const double height = rect.height() + plot.height() - plot.viewport().height();
    const double spanX = ranges.x.max - ranges.x.min;
    const double spanY = ranges.y.max - ranges.y.min;
    if (width <= 0 || height <= 0 || spanX <= 0 || spanY <= 0)
        return ranges;
    const double unit = std::max(spanX / width, spanY / height); // data per pixel
    // Widened about the centre; a range that kept clear of negative values
    // (the sensor's coordinates are never below 0) grows upwards from 0.
    const auto widen = [](AxisRange range, double span) {
        const double centre = (range.min + range.max) / 2.0;
        double low = std::floor(centre - span / 2.0);
        if (range.min >= 0 && low < 0)
            low = 0;
        return AxisRange{static_cast<std::int32_t>(low),
                         static_cast<std::int32_t>(std::ceil(low + span))};
    };
    return {widen(ranges.x, unit * width), widen(ranges.y, unit * height)};
}

GraphRanges RangesOf(const QCustomPlot& plot) {
    // Rounds instead of truncating, so a bound held as 99.9999 comes back as 100.
    const auto round = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
    const QCPRange x = plot.xAxis->range();
    const QCPRange y = plot.yAxis->range();
    return {{round(x.lower), round(x.upper)}, {round(y.lower), round(y.upper)}};
}

} // namespace measure
