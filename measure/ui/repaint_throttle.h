// One coarse timer of 20 Hz for everything painted live: plots and numeric
// displays, so whatever changed is painted and shown in one pass. A client
// may ask to be repainted less often (the numbers: 10 Hz); it then waits for
// a later tick. A client marked dirty is queued; at the next tick every
// queued client that is shown repaints once, however many frames arrived in
// between. A hidden client leaves the queue but stays dirty and repaints when
// shown. So a fast link is not slowed by painting, and a slow link still
// shows every frame. The timer runs only while clients are queued.
#pragma once

#include <QObject>
#include <QTimer>

#include <vector>

namespace measure {

class Repaintable;

class RepaintThrottle : public QObject {
    Q_OBJECT
public:
    // 20 Hz: a trace still moves smoothly, and painting (the paint and the
    // window system's copy alike) costs in proportion to the tick rate: at
    // 30 Hz the RGB page cost twice what the link costs at serial speed.
    static constexpr int kDefaultIntervalMs = 50;

    explicit RepaintThrottle(QObject* parent = nullptr, int intervalMs = kDefaultIntervalMs);

    // Queues the client for the next tick (no-op when already queued).
    void Schedule(Repaintable& client);
    // Drops a client that is going away.
    void Forget(Repaintable& client);

    // Runs the tick now, every dirty client whatever its interval (tests, and
    // before a screenshot).
    void Flush();

    // Off: nothing is painted live any more (the benchmark's floor).
    void SetPaintingEnabled(bool enabled);

    int intervalMs() const { return timer_.interval(); }
    bool isPending() const { return timer_.isActive(); }

private:
    void Tick(bool all = false);
    bool IsDue(const Repaintable& client) const;

    QTimer timer_;
    std::vector<Repaintable*> queued_;
    std::vector<Repaintable*> ticking_; // the clients of the tick under way
    bool enabled_ = true;
};

} // namespace measure
