// The throttle repaints each visible dirty plot once per tick and leaves
// hidden plots dirty until they are shown; a steady stream of frames redraws
// the live layer only.
#include "measure/ui/repaint_throttle.h"
#include "measure/ui/repaintable.h"
#include "measure/ui/strip_chart.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace measure {
namespace {

std::array<double, kHistoryLength> Ramp(double start) {
    std::array<double, kHistoryLength> h{};
    for (std::size_t i = 0; i < h.size(); ++i)
        h[i] = start + static_cast<double>(i);
    return h;
}

struct Counted {
    QWidget window;
    RepaintThrottle throttle;
    StripChart* chart = MakeRgbChart(&throttle, window);
    int replots = 0;

    Counted() {
        window.resize(400, 300);
        chart->resize(400, 300);
        // Every repaint, full or of the live layer only.
        QObject::connect(chart, &LivePlot::repainted, chart, [this] { ++replots; });
    }
};

TEST(RepaintThrottle, ManyFramesBetweenTwoTicksGiveOneReplot) {
    Counted c;
    c.window.show();
    QCoreApplication::processEvents();
    c.replots = 0;
    const int pushes = c.chart->pushCount();
    for (int i = 0; i < 50; ++i)
        c.chart->SetHistory(Ramp(i));
    EXPECT_EQ(c.replots, 0); // storing is all a frame does
    c.throttle.Flush();
    EXPECT_EQ(c.replots, 1);
    EXPECT_EQ(c.chart->pushCount(), pushes + 1);
    EXPECT_DOUBLE_EQ(c.chart->graph(0)->data()->at(0)->value, 49.0); // the latest history
    c.throttle.Flush();
    EXPECT_EQ(c.replots, 1); // nothing new, nothing drawn
}

TEST(RepaintThrottle, HiddenPlotStaysDirtyUntilShown) {
    Counted c;
    c.chart->SetHistory(Ramp(7));
    c.throttle.Flush();
    EXPECT_EQ(c.replots, 0);
    EXPECT_TRUE(c.chart->isDirty());
    EXPECT_EQ(c.chart->graph(0)->dataCount(), 0);
    EXPECT_FALSE(c.throttle.isPending()); // no timer runs for hidden plots

    c.window.show();
    EXPECT_FALSE(c.chart->isDirty());
    EXPECT_GE(c.replots, 1);
    EXPECT_EQ(c.chart->graph(0)->dataCount(), 100);
}

// A client with a minimum interval waits for a later tick while the others
// repaint at every tick; it stays dirty and queued meanwhile.
TEST(RepaintThrottle, SlowClientWaitsForItsIntervalWhileOthersRepaint) {
    struct Client : Repaintable {
        using Repaintable::Repaintable;
        int repaints = 0;
        bool isShown() const override { return true; }
        void Repaint() override { ++repaints; }
    };
    RepaintThrottle throttle;
    Client fast(&throttle), slow(&throttle);
    slow.SetMinimumInterval(60'000);
    fast.MarkDirty();
    slow.MarkDirty();
    throttle.Flush(); // a first repaint is always due
    ASSERT_EQ(fast.repaints, 1);
    ASSERT_EQ(slow.repaints, 1);

    for (int tick = 2; tick <= 4; ++tick) {
        fast.MarkDirty();
        slow.MarkDirty();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fast.repaints == tick; }));
    }
    EXPECT_EQ(slow.repaints, 1);
    EXPECT_TRUE(slow.isDirty());
    EXPECT_TRUE(throttle.isPending()); // still queued for a later tick
    throttle.Flush();                  // a flush paints it whatever its interval
    EXPECT_EQ(slow.repaints, 2);
    EXPECT_FALSE(throttle.isPending());
}

TEST(RepaintThrottle, TimerTickDrawsWithoutFlush) {
    Counted c;
    c.window.show();
    c.chart->SetHistory(Ramp(3));
    EXPECT_TRUE(c.throttle.isPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !c.chart->isDirty(); }));
    EXPECT_DOUBLE_EQ(c.chart->graph(2)->data()->at(99)->value, 3.0 + 299.0);
}

} // namespace
} // namespace measure

namespace measure {
namespace {

// Frames with unchanged axes (a fixed range) redraw the live layer only: the
// grid, the axes and their tick labels stay in their cached buffer.
TEST(RepaintThrottle, SteadyFramesWithUnchangedAxesRedrawOnlyTheLiveLayer) {
    Counted c;
    c.window.show();
    QCoreApplication::processEvents();
    c.replots = 0;
    const int fullBefore = c.chart->fullReplotCount();
    for (int tick = 0; tick < 100; ++tick) {
        c.chart->SetHistory(Ramp(tick % 7 * 100)); // values inside the fixed range
        c.throttle.Flush();
    }
    EXPECT_EQ(c.replots, 100);
    EXPECT_LE(c.chart->fullReplotCount() - fullBefore, 1) << "at most the first tick draws all";
    EXPECT_DOUBLE_EQ(c.chart->graph(0)->data()->at(0)->value, 100.0); // tick 99: 99 % 7 * 100

    // An axis that moves (autoscale) draws everything again.
    c.chart->SetAutoscale();
    c.throttle.Flush();
    const int afterAutoscale = c.chart->fullReplotCount();
    c.chart->SetHistory(Ramp(5000));
    c.throttle.Flush();
    EXPECT_EQ(c.chart->fullReplotCount(), afterAutoscale + 1);
}

} // namespace
} // namespace measure
