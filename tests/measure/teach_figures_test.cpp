// Tolerance figures, extents of the taught rows and the intensity band.
#include "measure/teach_figures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using measure::BandLimits;
using measure::EllipseRect;
using measure::Extents;
using measure::TeachExtents;

// A row given with five words has zeros for the remaining three.
struct Row {
    int index;
    config::TeachVector words; // words 0..4 as they stand, then GROUP, HOLD, spare
};

// A table of untaught rows (all value words 1) with the given rows set.
config::TeachTable TableWith(const std::vector<Row>& rows) {
    config::TeachTable table{};
    // The defaults go in first, because a given row then replaces all eight words of its vector.
    for (auto& vector : table) {
        vector = {1, 1, 1, 1, 1, 0, 10, 0};
    }
    for (const Row& row : rows) {
        table[static_cast<std::size_t>(row.index)] = row.words;
    }
    return table;
}

// The search starts with minimum 10000 and maximum 0 on each axis and swaps them if no row has
// moved them. Rows with X and Y both at 10 or below do not count, which keeps the untaught rows
// out; otherwise their 1 - 1 = 0 would pull the minimum down. In the widened case X covers
// 900..1100 and 500..700, together 500..1100.
TEST(TeachExtents, Rules) {
    struct Case {
        std::string name;
        std::vector<Row> rows;
        std::uint16_t mode;
        Extents extents;
    };
    const Case cases[] = {
        {"no taught row: 10000/0 swapped", {}, 0, {0, 10000, 0, 10000, 0, 10000}},
        {"X 8 Y 10 skipped", {{3, {8, 10, 5, 500, 5}}}, 0, {0, 10000, 0, 10000, 0, 10000}},
        {"X 11 Y 0 counted", {{3, {11, 0, 5, 500, 50}}}, 0, {6, 16, -5, 5, 450, 550}},
        {"widened by the 2D tolerances",
         {{0, {1000, 900, 100, 2000, 200}}, {30, {600, 850, 100, 1500, 100}}},
         1,
         {500, 1100, 750, 1000, 1400, 2200}},
        {"3D: word 2 intensity, word 3 both tolerances",
         {{4, {1000, 900, 2000, 100, 1}}},
         2,
         {900, 1100, 800, 1000, 1900, 2100}},
        {"3D s i M", {{4, {1000, 900, 2000, 100, 77}}}, 3, {900, 1100, 800, 1000, 1900, 2100}},
        // the start values take part: a row beyond 10000 leaves the minimum at 10000
        {"start values kept",
         {{0, {20000, 20000, 0, 20000, 0}}},
         0,
         {10000, 20000, 10000, 20000, 10000, 20000}},
        {"reset table (all 1) swaps to 0..10000",
         {{0, {1, 1, 1, 1, 1}}},
         2,
         {0, 10000, 0, 10000, 0, 10000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TeachExtents(TableWith(c.rows), c.mode), c.extents) << c.name;
    }
}

// A rectangle lists the low ends of both axes, then the high ends. X 100 and Y 200 with tolerance
// 30 give 70, 170, 130, 230. Nothing is cut at zero: X 5 with tolerance 20 starts at -15.
TEST(TeachFigures, FourRectanglesPerRowSigned) {
    struct Case {
        config::TeachVector words;
        std::uint16_t mode;
        EllipseRect xy, xInt, yInt;
    };
    const Case cases[] = {
        {{100, 200, 30, 900, 50},
         0,
         {70, 170, 130, 230},
         {70, 850, 130, 950},
         {170, 850, 230, 950}},
        {{100, 200, 900, 30, 1}, 3, {70, 170, 130, 230}, {70, 870, 130, 930}, {170, 870, 230, 930}},
        {{5, 8, 20, 10, 40}, 1, {-15, -12, 25, 28}, {-15, -30, 25, 50}, {-12, -30, 28, 50}},
    };
    for (const Case& c : cases) {
        // One row, at index 7, differs from the defaults, so row 0 can stand for the untaught
        // ones.
        const config::TeachTable table = TableWith({{7, c.words}});
        const measure::TeachFigureSet figures = measure::TeachFigures(table, c.mode);
        EXPECT_EQ(figures[7].xy3D, c.xy) << "mode " << c.mode;
        EXPECT_EQ(figures[7].xInt3D, c.xInt) << "mode " << c.mode;
        EXPECT_EQ(figures[7].yInt3D, c.yInt) << "mode " << c.mode;
        EXPECT_EQ(figures[7].xy2D, c.xy) << "mode " << c.mode;
        // untaught rows are drawn too
        EXPECT_EQ(figures[0].xy3D, (EllipseRect{0, 0, 2, 2}));
    }
}

// The upper limit here is 4096, one more than the 4095 of IntensityBand, so the two are not
// interchangeable. The sum 4000 + 96 meets the limit exactly, and 65535 + 65535 must be added in
// more than 16 bits before it is cut.
TEST(IntensityBandRect, HighAtMost4096LowAtLeast0) {
    struct Case {
        std::uint16_t intensity, tolerance;
        // The low limit comes first here.
        BandLimits limits;
    };
    const Case cases[] = {
        {4000, 200, {3800, 4096}}, {100, 200, {0, 300}},    {4000, 96, {3904, 4096}},
        {65535, 65535, {0, 4096}}, {1000, 0, {1000, 1000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(measure::IntensityBandRect(c.intensity, c.tolerance), c.limits)
            << c.intensity << " / " << c.tolerance;
    }
}

} // namespace
