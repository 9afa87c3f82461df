#include "measure/ui/live_plot.h"

#include "measure/ui/axis_ticks.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {

// The plot's background, drawn first on the bottom layer, so that the cached
// buffer of everything below the live layer is opaque and the plot need not
// fill its area once more at every paint.
class Backdrop : public QCPLayerable {
public:
    Backdrop(QCustomPlot& plot, QBrush brush)
        : QCPLayerable(&plot, QStringLiteral("background")), brush_(std::move(brush)) {
        moveToLayer(layer(), true);
    }

protected:
    void applyDefaultAntialiasingHint(QCPPainter*) const override {}
    void draw(QCPPainter* painter) override {
        // The layer clips every layerable to its rectangle moved up by one
        // pixel; the backdrop covers the whole plot, its last row included,
        // or that row would show whatever was on the screen there before.
        painter->setClipping(false);
        painter->fillRect(mParentPlot->viewport(), brush_);
    }

private:
    QBrush brush_;
};

} // namespace

LivePlot::LivePlot(RepaintThrottle* throttle, QWidget* parent)
    : QCustomPlot(parent), Repaintable(throttle) {
    // Live plots are watched, not edited: no drag, zoom or selection.
    setInteractions(QCP::Interactions());
    setNoAntialiasingOnDrag(true);
    // The background lies in the cached buffer (Backdrop), which covers the
    // whole plot: what lies behind the plot need not be painted first.
    new Backdrop(*this,
                 mBackgroundBrush.style() == Qt::NoBrush ? QBrush(Qt::white) : mBackgroundBrush);
    setBackground(QBrush(Qt::NoBrush));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A whole replot is shown with the tick's other paints, in one pass to
    // the window system, not painted and flushed at once on its own.
    setPlottingHint(QCP::phImmediateRefresh, false);
    // The overlay layer, on top and buffered on its own, is the live layer.
    liveLayer()->setMode(QCPLayer::lmBuffered);
    // Tick labels never run together: the tick count follows the axis
    // length. The layout of a replot may change the lengths; a count that
    // changes with them is drawn by one more replot.
    connect(this, &QCustomPlot::beforeReplot, this, [this] { FitTickCounts(); });
    connect(this, &QCustomPlot::afterLayout, this, [this] {
        if (FitTickCounts())
            replot(rpQueuedReplot);
    });
    // Whatever replotted the whole plot (a repaint, a resize), the cached
    // layers now show the axes as they are.
    connect(this, &QCustomPlot::afterReplot, this, [this] {
        drawnAxes_ = AxisPictures();
        drawnSize_ = size();
    });
}

bool LivePlot::FitTickCounts() {
    bool changed = false;
    for (QCPAxisRect* rect : axisRects())
        for (QCPAxis* axis : rect->axes())
            if (axis->visible() && axis->tickLabels()) {
                // Only a new length or range can change the count.
                const QRect rect = axis->axisRect()->rect();
                const TickInputs inputs{axis->orientation() == Qt::Horizontal ? rect.width()
                                                                              : rect.height(),
                                        axis->range().lower, axis->range().upper};
                TickInputs& last = tickInputs_[axis];
                if (last == inputs)
                    continue;
                last = inputs;
                changed = FitTickCount(*axis) || changed;
            }
    return changed;
}

QCPLayer* LivePlot::liveLayer() const {
    return layer(QStringLiteral("overlay"));
}

void LivePlot::Mark(Pending pending) {
    pending_ = std::max(pending_, pending);
    Repaintable::MarkDirty();
}

void LivePlot::MarkDirty() {
    Mark(Pending::kAll);
}

void LivePlot::MarkRangesDirty() {
    Mark(Pending::kRanges);
}

void LivePlot::MarkLiveDirty() {
    Mark(Pending::kLive);
}

int LivePlot::dueIntervalMs() const {
    return pending_ == Pending::kLive
               ? Repaintable::dueIntervalMs()
               : std::max(kFullRepaintIntervalMs, Repaintable::dueIntervalMs());
}

std::vector<AxisPicture> LivePlot::AxisPictures() const {
    std::vector<AxisPicture> pictures;
    for (const QCPAxisRect* rect : axisRects())
        for (const QCPAxis* axis : rect->axes())
            pictures.push_back(PictureOf(*axis));
    return pictures;
}

bool LivePlot::CachedLayersStillFit() {
    if (size() != drawnSize_)
        return false;
    // Most repaints move only traces and cursors: the ranges are the drawn ones.
    std::size_t i = 0;
    bool rangesKept = true;
    for (const QCPAxisRect* rect : axisRects())
        for (const QCPAxis* axis : rect->axes()) {
            const QCPRange range = axis->range();
            rangesKept = rangesKept && i < drawnAxes_.size() &&
                         range.lower == drawnAxes_[i].range.lower &&
                         range.upper == drawnAxes_[i].range.upper;
            ++i;
        }
    if (rangesKept && i == drawnAxes_.size())
        return true;
    // The tick counts a replot would take for the new ranges.
    FitTickCounts();
    const std::vector<AxisPicture> now = AxisPictures();
    return now.size() == drawnAxes_.size() &&
           std::equal(drawnAxes_.begin(), drawnAxes_.end(), now.begin(), DrawsAlike);
}

void LivePlot::SetPushHandler(std::function<void()> handler) {
    pushHandler_ = std::move(handler);
}

void LivePlot::Repaint() {
    const Pending pending = pending_;
    pending_ = Pending::kNothing;
    PushData();
    ++pushCount_;
    if (pending != Pending::kAll && CachedLayersStillFit()) {
        liveLayer()->replot(); // falls back to a full replot when the buffers are not valid
    } else {
        replot();
        ++fullReplots_;
    }
    Q_EMIT repainted();
}

void LivePlot::PushData() {
    if (pushHandler_)
        pushHandler_();
}

void LivePlot::paintEvent(QPaintEvent* event) {
    // As QCustomPlot paints, but the first buffer is opaque (the backdrop
    // fills it): it is copied onto the widget, not blended pixel by pixel.
    // What lies above it (the live layer) is drawn inside the axis rects, so
    // only they are blended.
    Q_UNUSED(event);
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    QRegion live;
    for (const QCPAxisRect* rect : axisRects())
        live += rect->rect().adjusted(-1, -1, 1, 1);
    for (qsizetype i = 0; i < mPaintBuffers.size(); ++i) {
        if (i == 0) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        } else {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setClipRegion(live);
        }
        mPaintBuffers[i]->draw(&painter);
    }
}

void LivePlot::showEvent(QShowEvent* event) {
    QCustomPlot::showEvent(event);
    // Values stored while hidden are drawn before the plot is first seen.
    if (isDirty())
        RepaintNow();
}

AxisPicture PictureOf(const QCPAxis& axis) {
    AxisPicture picture;
    picture.range = axis.range();
    const QRect rect = axis.axisRect()->rect();
    picture.pixels = axis.orientation() == Qt::Horizontal ? rect.width() : rect.height();
    // As the axis makes its ticks when it is drawn.
    if ((axis.visible() || axis.grid()->visible()) && picture.range.size() > 0)
        axis.ticker()->generate(picture.range, axis.parentPlot()->locale(),
                                axis.numberFormat().at(0), axis.numberPrecision(), picture.ticks,
                                axis.subTicks() ? &picture.subTicks : nullptr,
                                axis.tickLabels() ? &picture.labels : nullptr);
    return picture;
}

bool DrawsAlike(const AxisPicture& drawn, const AxisPicture& next) {
    if (drawn.pixels != next.pixels || drawn.ticks != next.ticks ||
        drawn.subTicks != next.subTicks || drawn.labels != next.labels)
        return false;
    const double units = drawn.range.size();
    if (!(units > 0))
        return drawn.range.lower == next.range.lower && drawn.range.upper == next.range.upper;
    // Positions map linearly onto the axis: what lies between the ends moves
    // less than the ends do.
    const double moved = std::max(std::abs(next.range.lower - drawn.range.lower),
                                  std::abs(next.range.upper - drawn.range.upper));
    return moved * drawn.pixels / units < 0.5;
}

QColor ColourOf(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

} // namespace measure

#include "moc_live_plot.cpp"
