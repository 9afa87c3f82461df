// The graph teach panel's store and recording loop on an in-memory line:
// the cursor search (earlier entry of a shared point, entry 0 for no match),
// reset then record overwriting entry 0, the stop at 60000 points, a start
// with a full store, and a link fault ending the recording.
#include "teach/graph_teach_loop.h"
#include "teach/recorded_points.h"

#include "link/com232.h"
#include "record/answering_line.h"
#include "support/fake_peer.h"

#include <gtest/gtest.h>

using teach::Projection;
using teach::RecordedPoints;

namespace {

using testsupport::PointFrame;

TEST(RecordedPoints, CursorSearchPicksTheFirstExactMatchOrEntryZero) {
    RecordedPoints points;
    points.Add(100, 200, 300); // 0
    points.Add(110, 210, 310); // 1
    points.Add(120, 220, 330); // 2: shares X/INT with entry 3
    points.Add(120, 250, 330); // 3
    points.Add(110, 210, 310); // 4: same point as entry 1
    const struct {
        Projection graph;
        double h, v;
        int entry;
    } cases[] = {
        {Projection::XInt, 120, 330, 2}, // shared by 2 and 3: the earlier
        {Projection::YInt, 250, 330, 3}, {Projection::XY, 110, 210, 1}, // shared by 1 and 4
        {Projection::XY, 110, 210.5, 0},                                // no exact match
        {Projection::YInt, 300, 100, 0}, // (INT, Y) the wrong way round
        {Projection::XY, 1e9, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.graph) << " " << c.h << "," << c.v);
        EXPECT_EQ(points.FirstMatch(c.graph, c.h, c.v), c.entry);
    }
    RecordedPoints none;
    EXPECT_EQ(none.FirstMatch(Projection::XY, 0, 0), 0) << "before any recording";
}

TEST(RecordedPoints, ResetKeepsTheEntriesAndTheNextPointOverwritesEntryZero) {
    RecordedPoints points;
    points.Add(1, 2, 3);
    points.Add(4, 5, 6);
    points.Reset();
    EXPECT_EQ(points.count(), 0);
    EXPECT_EQ(points.at(1).x, 4) << "the store is not cleared";
    EXPECT_EQ(points.FirstMatch(Projection::XY, 4, 5), 0) << "only entries below the count count";
    EXPECT_EQ(points.Add(7, 8, 9), 0);
    EXPECT_EQ(points.count(), 1);
    EXPECT_EQ(points.at(0).intensity, 9);
}

TEST(RecordedPoints, NearestIsMeasuredOnTheScreen) {
    RecordedPoints points;
    points.Add(100, 1000, 0);
    points.Add(200, 1010, 0);
    // 1 pixel per X unit, 0.01 per Y unit: (190, 1000) is 10 px from entry 1.
    EXPECT_EQ(points.Nearest(Projection::XY, 190, 1000, 1.0, 0.01), 1);
    EXPECT_EQ(points.Nearest(Projection::XY, 190, 1000, 0.01, 1.0), 0);
    EXPECT_EQ(RecordedPoints().Nearest(Projection::XY, 0, 0, 1, 1), -1);
}

struct LoopRig {
    LoopRig() {
        line.answer = [this](std::uint8_t, std::uint16_t, int number) {
            if (number == failAt) {
                line.line->loseLink(QStringLiteral("connection lost"));
                return;
            }
            line.line->push(PointFrame(static_cast<std::uint16_t>(number % 4096),
                                       static_cast<std::uint16_t>(number / 4096), 7));
        };
        hooks.PointAdded = [this](const measure::MeasurementFrame& frame, int entry) {
            ++added;
            lastEntry = entry;
            lastX = frame.x;
        };
        link.flags().LinkOk = true;
    }
    void Run() { teach::GraphTeachLoop(link, points, hooks); }

    com232::SharedFlags flags;
    com232::Com232 link{flags, std::chrono::milliseconds(200)};
    recordtest::AnsweringLine line{link};
    RecordedPoints points;
    teach::GraphTeachHooks hooks;
    int failAt = -1;
    int added = 0;
    int lastEntry = -1;
    int lastX = -1;
};

TEST(GraphTeachLoop, StopsByItselfAtSixtyThousandPointsAndAFullStoreSendsNothing) {
    LoopRig t;
    t.Run();
    EXPECT_FALSE(t.flags.GoRunning);
    EXPECT_EQ(t.line.orders.size(), RecordedPoints::kCapacity);
    EXPECT_EQ(t.points.count(), RecordedPoints::kCapacity);
    EXPECT_EQ(t.added, RecordedPoints::kCapacity);
    EXPECT_EQ(t.lastEntry, 59999);
    EXPECT_EQ(t.points.at(59999).x, 60000 % 4096); // the 60000th answer
    EXPECT_EQ(t.points.at(59999).y, 60000 / 4096);
    EXPECT_TRUE(t.line.reports.isEmpty());

    // A start with 60000 points ends at once: no request, nothing stored.
    t.Run();
    EXPECT_FALSE(t.flags.GoRunning);
    EXPECT_EQ(t.line.orders.size(), RecordedPoints::kCapacity);
    EXPECT_EQ(t.added, RecordedPoints::kCapacity);
}

TEST(GraphTeachLoop, ResetThenRecordStartsAgainAtEntryZero) {
    LoopRig t;
    t.hooks.PointAdded = [&](const measure::MeasurementFrame&, int entry) {
        if (entry == 2)
            t.flags.GoRunning = false; // STOP during the third point
    };
    t.Run();
    ASSERT_EQ(t.points.count(), 3);
    t.points.Reset();
    t.Run();
    EXPECT_EQ(t.points.count(), 3);
    EXPECT_EQ(t.points.at(0).x, 4) << "the first new point overwrote entry 0";
    EXPECT_EQ(t.line.orders.size(), 6);
}

TEST(GraphTeachLoop, ALinkFaultEndsTheRecordingWithOneReportAndKeepsThePoints) {
    LoopRig t;
    t.failAt = 5;
    t.Run();
    EXPECT_FALSE(t.flags.GoRunning);
    EXPECT_EQ(t.points.count(), 4);
    EXPECT_EQ(t.line.orders.size(), 5) << "no request after the fault";
    EXPECT_EQ(t.line.reports.size(), 1);
}

} // namespace
