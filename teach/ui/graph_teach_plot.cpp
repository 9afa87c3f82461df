/*
 * Draws recorded points as dots with a crosshair over them and reports where the operator drags.
 * Appended points first widen the axes if needed and then join the curve, which paints just the
 * additions into a cached image while the geometry stays the same. A change of axis range, size or
 * pixel ratio makes that image start afresh, so ranges are padded generously to keep this rare.
 * Dragging changes nothing in the plot itself: it emits a signal, and the cursor moves when
 * MoveCursor is called.
 */
#include "teach/ui/graph_teach_plot.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace teach {

namespace {

// Must match the colour in the DotCurve constructor, which exports use. Being opaque, it has the
// same bits in premultiplied form and can be written into the image as it is.
constexpr QRgb kDotColour = 0xFFFF0000; // opaque red
constexpr double kDotSize = 2.0;        // device-independent pixels
constexpr double kStartUpper = 4096.0;  // the axes before the first point
constexpr double kMinimumPad = 25.0;

} // namespace

DotCurve::DotCurve(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPCurve(keyAxis, valueAxis) {
    // Without this the curve would join the points by lines in recording order.
    setLineStyle(lsNone);
    setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDot, QColor(0xFF, 0, 0), kDotSize));
    setPen(QPen(QColor(0xFF, 0, 0)));
}

// Paints the points from drawnCount_ onwards into dots_ and then copies the image to the screen.
// This holds as long as new points sort to the end of the data, that is, as long as their
// parameter t keeps growing; one inserted further up would be missed until the next full repaint.
void DotCurve::draw(QCPPainter* painter) {
    if (painter->modes().testFlag(QCPPainter::pmNoCaching) ||
        painter->modes().testFlag(QCPPainter::pmVectorized)) {
        QCPCurve::draw(painter); // an export: every dot drawn on its target
        return;
    }
    QCPAxis* keys = keyAxis();
    QCPAxis* values = valueAxis();
    if (!keys || !values)
        return;
    const QRect rect = keys->axisRect()->rect();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const CacheKey key{rect,
                       keys->range().lower,
                       keys->range().upper,
                       values->range().lower,
                       values->range().upper,
                       ratio};
    const int count = data()->size();
    // Fewer points than were painted means the curve was cleared; the old dots cannot be taken out
    // of the image singly, so it is begun again.
    if (!(key == drawnFor_) || count < drawnCount_ || dots_.isNull()) {
        dots_ = QImage(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        dots_.setDevicePixelRatio(ratio);
        dots_.fill(Qt::transparent);
        drawnFor_ = key;
        drawnCount_ = 0;
    }
    // The new dots go straight into the image's pixels.
    const int size = std::max(1, static_cast<int>(std::lround(kDotSize * ratio)));
    const int width = dots_.width(), height = dots_.height();
    for (int i = drawnCount_; i < count; ++i) {
        const QCPCurveData& point = *(data()->constBegin() + i);
        // Axis pixels count from the widget's corner in logical units; the image starts at the
        // axis rectangle and counts device pixels. An offset of 10.4 at ratio 1.5 becomes 15, less
        // 3 / 2 = 1, so the dot covers columns 14 to 16.
        const int px =
            static_cast<int>(std::floor((keys->coordToPixel(point.key) - rect.left()) * ratio)) -
            size / 2;
        const int py =
            static_cast<int>(std::floor((values->coordToPixel(point.value) - rect.top()) * ratio)) -
            size / 2;
        // Clipped to the image on each side: a dot on the edge is painted in part, and one outside
        // a zoomed view leaves both loops empty instead of writing beyond the pixels.
        for (int y = std::max(0, py); y < std::min(height, py + size); ++y) {
            auto* line = reinterpret_cast<QRgb*>(dots_.scanLine(y));
            for (int x = std::max(0, px); x < std::min(width, px + size); ++x)
                line[x] = kDotColour;
        }
    }
    drawnCount_ = count;
    painter->drawImage(rect.topLeft(), dots_);
}

GraphTeachPlot::GraphTeachPlot(measure::RepaintThrottle* throttle, QWidget* parent)
    : measure::LivePlot(throttle, parent) {
    dots_ = new DotCurve(xAxis, yAxis);
    dots_->setLayer(liveLayer());
    cursor_ = new QCPItemTracer(this);
    cursor_->setStyle(QCPItemTracer::tsCrosshair);
    cursor_->setPen(QPen(QColor(0x20, 0x20, 0x20), 1, Qt::DashLine));
    cursor_->setLayer(liveLayer());
    cursor_->position->setCoords(0, 0);
    // Moves the axis rectangle down to row 1 and so frees cell (0, 0) for the title.
    plotLayout()->insertRow(0);
    title_ = new QCPTextElement(this, QString(), QFont(font().family(), 9, QFont::Bold));
    plotLayout()->addElement(0, 0, title_);
    // The wheel zooms both axes about the pointer; the left button stays the
    // cursor's (no dragging of the ranges).
    setInteraction(QCP::iRangeZoom, true);
    axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    for (QCPAxis* axis : {xAxis, yAxis}) {
        axis->setRange(0, kStartUpper);
        QFont small = axis->tickLabelFont();
        small.setPointSize(8);
        axis->setTickLabelFont(small);
    }
}

void GraphTeachPlot::SetTitle(const QString& title) {
    title_->setText(title);
    MarkDirty();
}

// The first point replaces the start range rather than extending it: 1000 gives 975 to 1025. Later
// points stretch it: 1030 then makes the span 55, a quarter of which is below the minimum pad, so
// the axis becomes 950 to 1055.
bool GraphTeachPlot::Widen(QCPAxis& axis, double value) {
    QCPRange range = axis.range();
    if (empty_)
        range = QCPRange(value, value);
    else if (range.contains(value))
        return false;
    // Widened with room to spare, so that the dots are rarely painted anew.
    const double lower = std::min(range.lower, value), upper = std::max(range.upper, value);
    const double pad = std::max(kMinimumPad, (upper - lower) / 4);
    axis.setRange(lower - pad, upper + pad);
    return true;
}

void GraphTeachPlot::HoldAreas(std::vector<QRectF> areas) {
    areas_ = std::move(areas);
    // Without dots the start range stays; the areas are looked at when the first point arrives.
    if (!empty_)
        TakeInTouchedAreas();
    MarkDirty();
}

// Each area is tested against the view as it was on entry, not against the growing union, so one
// area taken in does not pull in its neighbours during the same call. Ranges only grow here, with
// a twentieth of the new extent added on each side.
void GraphTeachPlot::TakeInTouchedAreas() {
    const QCPRange x = xAxis->range(), y = yAxis->range();
    const QRectF view(QPointF(x.lower, y.lower), QPointF(x.upper, y.upper));
    QRectF held = view;
    for (const QRectF& area : areas_)
        if (area.intersects(view))
            held = held.united(area);
    if (held == view)
        return;
    const double padX = held.width() / 20, padY = held.height() / 20;
    xAxis->setRange(held.left() - padX, held.right() + padX);
    yAxis->setRange(held.top() - padY, held.bottom() + padY);
}

void GraphTeachPlot::AppendPoint(double t, double h, double v) {
    const bool widenedX = Widen(*xAxis, h);
    const bool widenedY = Widen(*yAxis, v);
    if (widenedX || widenedY)
        TakeInTouchedAreas();
    // Cleared only after both axes were widened; set any earlier, the Y axis would treat the first
    // point as a later one and keep its start range.
    empty_ = false;
    dots_->addData(t, h, v);
    MarkLiveDirty();
}

void GraphTeachPlot::ClearPoints() {
    dots_->data()->clear();
    empty_ = true;
    xAxis->setRange(0, kStartUpper);
    yAxis->setRange(0, kStartUpper);
    MarkDirty();
}

void GraphTeachPlot::MoveCursor(double h, double v) {
    cursor_->position->setCoords(h, v);
    MarkLiveDirty();
}

QPointF GraphTeachPlot::cursorPosition() const {
    return cursor_->position->coords();
}

void GraphTeachPlot::mousePressEvent(QMouseEvent* event) {
    measure::LivePlot::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && axisRect()->rect().contains(event->pos()))
        Drag(event->position());
}

void GraphTeachPlot::mouseMoveEvent(QMouseEvent* event) {
    measure::LivePlot::mouseMoveEvent(event);
    // A move event names no single button, so the held ones are checked. The position may lie
    // outside the axes here, and Drag brings it back to their edge.
    if (event->buttons() & Qt::LeftButton)
        Drag(event->position());
}

void GraphTeachPlot::Drag(QPointF position) {
    const QRect rect = axisRect()->rect();
    position.setX(std::clamp<double>(position.x(), rect.left(), rect.right()));
    position.setY(std::clamp<double>(position.y(), rect.top(), rect.bottom()));
    // Pixels per unit: an axis 512 pixels wide showing 0 to 4096 gives 0.125.
    const double hScale = rect.width() / xAxis->range().size();
    const double vScale = rect.height() / yAxis->range().size();
    Q_EMIT cursorDragged(xAxis->pixelToCoord(position.x()), yAxis->pixelToCoord(position.y()),
                         hScale, vScale);
}

} // namespace teach

#include "moc_graph_teach_plot.cpp"
