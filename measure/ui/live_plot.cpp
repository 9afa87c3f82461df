#include "measure/ui/live_plot.h"

#include "measure/ui/axis_ticks.h"

#include <algorithm>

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

void LivePlot::MarkDirty() {
    onlyLiveChanged_ = false;
    Repaintable::MarkDirty();
}

int LivePlot::dueIntervalMs() const {
    return onlyLiveChanged_ ? Repaintable::dueIntervalMs()
                            : std::max(kFullRepaintIntervalMs, Repaintable::dueIntervalMs());
}

void LivePlot::MarkLiveDirty() {
    if (!isDirty())
        onlyLiveChanged_ = true;
    Repaintable::MarkDirty();
}

std::vector<QCPRange> LivePlot::AxisRanges() const {
    std::vector<QCPRange> ranges;
    for (const QCPAxisRect* rect : axisRects())
        for (const QCPAxis* axis : rect->axes())
            ranges.push_back(axis->range());
    return ranges;
}

void LivePlot::SetPushHandler(std::function<void()> handler) {
    pushHandler_ = std::move(handler);
}

void LivePlot::Repaint() {
    const bool onlyLive = onlyLiveChanged_;
    onlyLiveChanged_ = false;
    PushData();
    ++pushCount_;
    std::vector<QCPRange> ranges = AxisRanges();
    const auto same = [](const QCPRange& a, const QCPRange& b) {
        return a.lower == b.lower && a.upper == b.upper;
    };
    const bool axesKept = ranges.size() == drawnRanges_.size() &&
                          std::equal(ranges.begin(), ranges.end(), drawnRanges_.begin(), same);
    if (onlyLive && axesKept && size() == drawnSize_) {
        liveLayer()->replot(); // falls back to a full replot when the buffers are not valid
    } else {
        replot();
        ++fullReplots_;
        drawnRanges_ = std::move(ranges);
        drawnSize_ = size();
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

QColor ColourOf(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

} // namespace measure

#include "moc_live_plot.cpp"
