#include "measure/ui/repaint_throttle.h"

#include "measure/ui/live_plot.h"

namespace measure {

RepaintThrottle::RepaintThrottle(QObject* parent, int intervalMs) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &RepaintThrottle::Tick);
}

void RepaintThrottle::Schedule(LivePlot& plot) {
    if (!plot.queued_) {
        plot.queued_ = true;
        queued_.emplace_back(&plot);
    }
    if (!timer_.isActive())
        timer_.start();
}

void RepaintThrottle::Flush() {
    timer_.stop();
    Tick();
}

void RepaintThrottle::Tick() {
    // A replot may run other callbacks that queue plots again; they wait for
    // the next tick.
    std::vector<QPointer<LivePlot>> due;
    due.swap(queued_);
    for (const QPointer<LivePlot>& plot : due) {
        if (plot.isNull())
            continue;
        plot->queued_ = false;
        if (plot->isDirty() && plot->isVisible())
            plot->Repaint();
    }
}

} // namespace measure
