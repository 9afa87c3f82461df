// One coarse timer of at most 60 Hz for all live plots. A plot marked dirty
// is queued; at the next tick every queued plot that is visible pushes its
// stored values and replots once, however many frames arrived in between.
// A hidden plot leaves the queue but stays dirty and replots when shown.
// So a fast link is not slowed by painting, and a slow link still shows
// every frame. The timer runs only while plots are queued.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace measure {

class LivePlot;

class RepaintThrottle : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIntervalMs = 17; // just under 60 Hz

    explicit RepaintThrottle(QObject* parent = nullptr, int intervalMs = kDefaultIntervalMs);

    // Queues the plot for the next tick (no-op when already queued).
    void Schedule(LivePlot& plot);

    // Runs the tick now (tests, and before a screenshot).
    void Flush();

    int intervalMs() const { return timer_.interval(); }
    bool isPending() const { return timer_.isActive(); }

private:
    void Tick();

    QTimer timer_;
    std::vector<QPointer<LivePlot>> queued_;
};

} // namespace measure
