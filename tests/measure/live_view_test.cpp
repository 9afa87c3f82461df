// Axis rule, view ranges, intensity cursor and strip-chart ranges.
#include "measure/live_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace measure {

// Readable failure output: "x min..max, y min..max".
void PrintTo(const GraphRanges& g, std::ostream* os) {
    *os << "x " << g.x.min << ".." << g.x.max << ", y " << g.y.min << ".." << g.y.max;
}

} // namespace measure

namespace {

using measure::AxisFit;
using measure::AxisRange;
using measure::AxisSpan;
using measure::Extents;
using measure::GraphRanges;
using measure::View2D;
using measure::View3D;

// The result is the span, then the centre, of the range stretched to hold the value: 2000 against
// 500..1500 gives 500..2000, span 1500 and centre 1250. For -7 the centre is the lower end plus
// half the span, -7 + 3 = -4; halving the sum of the ends would give -3.
TEST(AxisSpan, ThreeCases) {
    struct Case {
        std::int32_t v, lo, hi;
        AxisFit fit;
    };
    const Case cases[] = {
        {1000, 500, 1500, {1000, 1000}}, // inside
        {2000, 500, 1500, {1500, 1250}}, // above
        {100, 500, 1500, {1400, 800}},   // below
        {500, 500, 1500, {1000, 1000}},  // on an edge
        {-7, 0, 0, {7, -4}},             // division truncates toward zero
        {5, 0, 10, {10, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AxisSpan(c.v, c.lo, c.hi), c.fit) << c.v << " in " << c.lo << ".." << c.hi;
    }
}

// Both axes share the larger span, so the scale is equal in both directions. The half-width is
// half that span plus 25: with the point at X 2000 the spans are 1500 and 200, so 775 is laid
// around the centres 1250 and 900.
TEST(View2D, AxesHoldTheTaughtAreaAndThePoint) {
    const Extents taught{500, 1500, 800, 1000, 0, 10000};
    // Empty extents give a view of 0..10000 plus the margin of 25 on each side.
    const Extents none{};
    struct Case {
        Extents extents;
        std::int32_t x, y;
        GraphRanges ranges;
    };
    const Case cases[] = {
        {taught, 1000, 900, {{475, 1525}, {375, 1425}}},
        {taught, 2000, 900, {{475, 2025}, {125, 1675}}},
        {taught, 100, 900, {{75, 1525}, {175, 1625}}},
        {none, 5000, 5000, {{-25, 10025}, {-25, 10025}}},
        {none, 0, 10000, {{-25, 10025}, {-25, 10025}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(View2D(c.extents, c.x, c.y), c.ranges) << c.x << ", " << c.y;
    }
}

TEST(View3D, EachProjectionHasItsOwnHalfWidth) {
    const Extents e{500, 1500, 800, 1000, 2000, 2400};
    // spans X 1000, Y 200, INT 400; centres 1000, 900, 2200
    const auto v = View3D(e, 1000, 900, 2200);
    // X is wider than Y here, so both axes take 500 + 25 = 525 around their centres.
    EXPECT_EQ(v.xy, (GraphRanges{{475, 1525}, {375, 1425}}));
    EXPECT_EQ(v.xInt, (GraphRanges{{475, 1525}, {1675, 2725}}));
    // Y and INT have spans 200 and 400, so the half-width is only 200 + 25 = 225.
    EXPECT_EQ(v.yInt, (GraphRanges{{675, 1125}, {1975, 2425}}));
}

// Modes 1 and 3 hold the cursor at 1200, the top of the chart range in the same modes, so the two
// limits must change together. Lower values such as 800 pass through unchanged.
TEST(IntensityCursor, HeldAt1200InTheSmallRangeModes) {
    struct Case {
        std::int32_t intensity;
        std::uint16_t mode;
        std::int32_t cursor;
    };
    const Case cases[] = {
        {1500, 1, 1200}, {1500, 3, 1200}, {1500, 0, 1500},
        {1500, 2, 1500}, {1200, 1, 1200}, {800, 1, 800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(measure::IntensityCursor(c.intensity, c.mode), c.cursor)
            << c.intensity << " mode " << c.mode;
    }
}

// The upper end is 4096 in modes 0 and 2.
TEST(IntensityChartRange, ByCalculationMode) {
    struct Case {
        std::uint16_t mode;
        AxisRange range;
    };
    const Case cases[] = {{0, {0, 4096}}, {1, {0, 1200}}, {2, {0, 4096}}, {3, {0, 1200}}};
    for (const Case& c : cases) {
        EXPECT_EQ(measure::IntensityChartRange(c.mode), c.range) << "mode " << c.mode;
    }
}

} // namespace
