// The graph teach panel on its own page over a measurement session whose
// link runs on an in-memory line: the cursor moved by the mouse (shared
// point: the earlier entry, and every cursor jumps to it; no match: entry
// 0), reset with its question, and a recording that the session runs on its
// link, holding each frame, until the panel's STOP or a link fault.
#include "support/session_context.h"

#include "record/answering_line.h"
#include "support/fake_peer.h"
#include "teach/ui/graph_teach_panel.h"
#include "teach/ui/graph_teach_panel_controller.h"
#include "teach/ui/graph_teach_plot.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using teach::Projection;
using testsupport::PointFrame;

struct PagePoint {
    std::uint16_t x, y, intensity;
};

class GraphTeachPage : public ::testing::Test {
protected:
    GraphTeachPage() {
        env.session.flags().LinkOk = true;
        line.answer = [this](std::uint8_t, std::uint16_t, int number) {
            if (number == failAt) {
                line.line->loseLink(QStringLiteral("connection lost"));
                return;
            }
            if (number == stopAt)
                QTest::mouseClick(view().stop, Qt::LeftButton);
            dimmedDuring = !view().start->isEnabled();
            const PagePoint p = script.at(static_cast<std::size_t>(number - 1) % script.size());
            line.line->push(PointFrame(p.x, p.y, p.intensity));
        };
        page.resize(1000, 700);
        page.show();
        QCoreApplication::processEvents();
    }
    teach::GraphTeachPanelController& panel() { return controller; }
    teach::GraphTeachPanel& view() { return controller.view(); }
    teach::GraphTeachPlot& plot(Projection p) { return view().plot(p); }
    // Records `points` more points: the panel's STOP comes while the last
    // one is on its way, so the loop ends after it.
    void Record(int points) {
        stopAt = static_cast<int>(line.orders.size()) + points;
        QTest::mouseClick(view().start, Qt::LeftButton);
        env.throttle.Flush();
    }
    // A left press on the graph at the pixel of (h, v).
    void PressAt(Projection p, double h, double v) {
        teach::GraphTeachPlot& g = plot(p);
        const QPoint pixel(static_cast<int>(std::lround(g.xAxis->coordToPixel(h))),
                           static_cast<int>(std::lround(g.yAxis->coordToPixel(v))));
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, pixel);
        QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, pixel);
        env.throttle.Flush();
    }
    QStringList Displayed() {
        return {view().displayedValue(0), view().displayedValue(1), view().displayedValue(2)};
    }

    testsupport::SessionContext<> env{std::chrono::milliseconds(200)};
    recordtest::AnsweringLine line{env.session.link()};
    QWidget page;
    teach::GraphTeachPanelController controller{env.context, page};
    std::vector<PagePoint> script;
    int failAt = -1;
    int stopAt = 0;
    bool dimmedDuring = false;
};

} // namespace

TEST_F(GraphTeachPage, ASharedCursorPointPicksTheEarlierEntryAndTheOtherCursorsJump) {
    // Entries 1 and 2 share X/INT (1500, 2500); entry 3 is elsewhere.
    script = {{1000, 1000, 1000}, {1500, 1200, 2500}, {1500, 1900, 2500}, {3000, 3000, 3000}};
    Record(4);
    PressAt(Projection::XInt, 1500, 2500);
    EXPECT_EQ(Displayed(), QStringList({"1500", "1200", "2500"}));
    EXPECT_EQ(plot(Projection::XInt).cursorPosition(), QPointF(1500, 2500));
    EXPECT_EQ(plot(Projection::XY).cursorPosition(), QPointF(1500, 1200));
    EXPECT_EQ(plot(Projection::YInt).cursorPosition(), QPointF(1200, 2500));
    // A press near a point snaps onto it.
    PressAt(Projection::XY, 2990, 3010);
    EXPECT_EQ(Displayed(), QStringList({"3000", "3000", "3000"}));
}

TEST_F(GraphTeachPage, APositionMatchingNoPointPicksEntryZero) {
    script = {{1000, 1100, 1200}, {2000, 2100, 2200}};
    Record(2);
    panel().CursorFollow(Projection::YInt, 2100.5, 2200);
    env.throttle.Flush();
    EXPECT_EQ(Displayed(), QStringList({"1000", "1100", "1200"}));
    EXPECT_EQ(plot(Projection::XY).cursorPosition(), QPointF(1000, 1100));
}

TEST_F(GraphTeachPage, ResetAsksThenDeletesTheDotsAndTheNextRecordingOverwritesEntryZero) {
    script = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    Record(2);
    env.dialogs.confirmAnswers = {0};
    QTest::mouseClick(view().reset, Qt::LeftButton);
    EXPECT_EQ(panel().points().count(), 2) << "declined: nothing happens";
    ASSERT_FALSE(env.dialogs.popups.empty());
    EXPECT_EQ(env.dialogs.popups.back().title, QStringLiteral("ATTENTION!"));
    EXPECT_EQ(env.dialogs.popups.back().text,
              QStringLiteral("Do you really want to reset the table?"));
    QTest::mouseClick(view().reset, Qt::LeftButton);
    env.throttle.Flush();
    EXPECT_EQ(panel().points().count(), 0);
    EXPECT_EQ(view().displayedCounter(), QStringLiteral("0"));
    EXPECT_EQ(plot(Projection::XY).dots().dataCount(), 0);
    Record(1); // the third answer
    EXPECT_EQ(panel().points().count(), 1);
    EXPECT_EQ(panel().points().at(0).x, 70);
    EXPECT_EQ(plot(Projection::XY).dots().dataCount(), 1);
}

// The session runs the loop on its link and holds each point's frame; a
// fault ends it with one report, the points so far kept and the last good
// frame held.
TEST_F(GraphTeachPage, ALinkFaultEndsTheRecordingWithThePointsSoFarAndTheirLastFrameHeld) {
    script = {{100, 200, 300}, {400, 500, 600}};
    failAt = 3;
    QSignalSpy reports(&env.session, &session::Session::linkErrorReported);
    QTest::mouseClick(view().start, Qt::LeftButton);
    env.throttle.Flush();
    EXPECT_TRUE(dimmedDuring);
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(line.orders, (QStringList{"8 0", "8 0", "8 0"})) << "one measurement a point";
    EXPECT_EQ(panel().points().count(), 2);
    EXPECT_EQ(view().displayedCounter(), QStringLiteral("2"));
    EXPECT_EQ(Displayed(), QStringList({"400", "500", "600"}));
    EXPECT_EQ(env.session.frame().x, 400);
    EXPECT_EQ(env.session.frame().y, 500);
    EXPECT_EQ(env.session.frame().intensity, 600);
    EXPECT_FALSE(env.session.goRunning());
    EXPECT_FALSE(env.busy.busy());
    EXPECT_TRUE(view().start->isEnabled());
}
