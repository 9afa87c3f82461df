#include "bench/scope/graph_teach_bench.h"

#include "bench/scope/shell_parts.h"
#include "teach/ui/graph_teach_panel.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// The lateness of a 5-ms timer: how long the event loop was kept from it.
class StallMeter {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double ms = clock_.nsecsElapsed() / 1e6;
            clock_.restart();
            longest_ = std::max(longest_, ms - kIntervalMs);
        });
    }
    void Start() {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    // The longest stall since Start, and starts again.
    double Take() {
        const double longest = longest_;
        longest_ = 0;
        return longest;
    }

private:
    static constexpr int kIntervalMs = 5;
    QTimer timer_;
    QElapsedTimer clock_;
    double longest_ = 0;
};

} // namespace

void RunGraphTeachBench(app::Shell& shell, int points, double goSeconds) {
    // The GO frame rate of the same link, over the last part of the window.
    int frames = 0;
    QElapsedTimer goClock;
    const auto counting =
        QObject::connect(&shell.session(), &session::Session::frameTaken, &shell, [&] {
            if (frames++ == 0)
                goClock.start();
        });
    QTimer::singleShot(static_cast<int>(goSeconds * 1000), &shell,
                       [&] { shell.commands().CBF_ButtonStop(); });
    shell.commands().CBF_ButtonGo();
    QObject::disconnect(counting);
    const double goRate = frames > 1 ? (frames - 1) / (goClock.nsecsElapsed() / 1e9) : 0;

    teach::GraphTeachPanelController& panel = GraphTeachPanel(shell);
    panel.CBF_ButtonTeachRecVal();
    StallMeter stalls;
    double stallEarly = 0, stallFull = 0;
    // Stops at the point count asked for (the store stops at 60000 itself);
    // the stalls of the last tenth are those with (nearly) every point plotted.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &shell, [&] {
        const int count = panel.points().count();
        if (count >= points)
            shell.commands().CBF_ButtonStop();
        if (count < points * 9 / 10)
            stallEarly = std::max(stallEarly, stalls.Take());
        else
            stallFull = std::max(stallFull, stalls.Take());
    });
    QElapsedTimer recordClock;
    stalls.Start();
    watch.start(50);
    recordClock.start();
    panel.CBF_ButtonTP2Start();
    const double recordSeconds = recordClock.nsecsElapsed() / 1e9;
    watch.stop();
    stallFull = std::max(stallFull, stalls.Take());
    const int recorded = panel.points().count();

    // Cursor follow over the whole store: a position no point has (every
    // entry compared) and the newest point, each then painted.
    const teach::RecordedPoint newest = panel.points().at(std::max(0, recorded - 1));
    QElapsedTimer followClock;
    constexpr int kRounds = 50;
    followClock.start();
    for (int i = 0; i < kRounds; ++i)
        panel.CursorFollow(teach::Projection::XY, i % 2 ? newest.x : -1.5, newest.y);
    const double followMs = followClock.nsecsElapsed() / 1e6 / kRounds;
    followClock.restart();
    panel.CursorFollow(teach::Projection::XInt, newest.x, newest.intensity);
    DataPanel(shell).FlushPainting();
    const double followPaintMs = followClock.nsecsElapsed() / 1e6;

    std::printf("go_rate %.1f\n", goRate);
    std::printf("points %d\n", recorded);
    std::printf("point_rate %.1f\n", recordSeconds > 0 ? recorded / recordSeconds : 0.0);
    std::printf("stall_ms %.1f\n", stallEarly);
    std::printf("stall_full_ms %.1f\n", stallFull);
    std::printf("follow_ms %.3f\n", followMs);
    std::printf("follow_paint_ms %.2f\n", followPaintMs);
    std::fflush(stdout);
}

} // namespace bench
