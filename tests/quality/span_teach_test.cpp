// Teaching from recorded lines: the mean and the covering tolerance in 2D
// and 3D worked out by hand, the rows it overlaps, and the statistics of
// lines in columns with a baseline from a span.
#include "quality/column_statistics.h"
#include "quality/span_teach.h"

#include "sensor/parameter_codes.h"

#include <gtest/gtest.h>

namespace {

using namespace quality;

TEST(SpanTeach, MeanAndCoveringTolerance) {
    // Mean (100, 200, 500); X/Y distances 3, 4, 5, 0 ... and INT distances.
    std::vector<Point> points{
        {103, 200, 500}, {100, 204, 510}, {97, 196, 490}, {100, 200, 500}, {100, 200, 500}};
    // X/Y distances from the mean: 3, 4, 5, 0, 0 -> rank ceil(0.997 * 5) = 5: 5.
    // INT: 0, 10, 10, 0, 0 -> 10. At 60 % the rank is 3: 3 and 0.
    struct Case {
        std::uint16_t mode;
        double coverage;
        teach::GridRow expected;
    };
    const double d3 = std::sqrt(4.0 * 4 + 10 * 10); // 10.77: line 2 in 3D
    const double d5 = std::sqrt(3.0 * 3 + 4 * 4 + 10 * 10);
    ASSERT_GT(d5, d3);
    for (const Case& c :
         {Case{config::CalculationMode::XyInt2D, kDefaultCoverage, {100, 200, 5, 500, 10}},
          Case{config::CalculationMode::XyInt2D, 0.6, {100, 200, 3, 500, 0}},
          Case{config::CalculationMode::XyInt3D,
               kDefaultCoverage,
               {100, 200, 500, std::uint16_t(std::ceil(d5)), 7}}}) {
        const auto row = TeachFromPoints(points, c.mode, c.coverage, {1, 1, 1, 1, 7});
        ASSERT_TRUE(row);
        EXPECT_EQ(*row, c.expected) << c.mode << " " << c.coverage;
        // Every point the coverage counts lies in the new region.
        const ToleranceRegion region = RegionOfGridRow(*row, c.mode);
        int inside = 0;
        for (const Point& p : points)
            inside += region.Inside(p);
        EXPECT_GE(inside, int(std::ceil(c.coverage * 5 - 1e-9))) << c.mode;
    }
    EXPECT_FALSE(TeachFromPoints({}, 0, kDefaultCoverage, {}));
}

TEST(SpanTeach, OverlappingRowsInUse) {
    config::TeachTable table{};
    table[0] = {100, 200, 10, 500, 20, 0, 10, 0}; // the row taught anew
    table[1] = {115, 200, 10, 500, 20, 0, 10, 0}; // 15 apart, 10 + 10: overlaps
    table[2] = {125, 200, 10, 500, 20, 0, 10, 0}; // 25 apart: clear
    table[3] = {100, 200, 10, 545, 20, 0, 10, 0}; // INT 45 apart, 20 + 20: clear
    table[4] = {100, 200, 10, 530, 20, 0, 10, 0}; // INT 30 apart: overlaps
    table[5] = {100, 200, 10, 500, 20, 0, 10, 0}; // not in use
    const ToleranceRegion region = RegionOfRow(table[0], config::CalculationMode::XyInt2D);
    EXPECT_EQ(OverlappingRows(table, 0, region, 0, 5), (std::vector<int>{1, 4}));
    // 3D: spheres of TOL; row 3's 45 apart in INT stays clear of 10 + 10.
    config::TeachTable sphere{};
    sphere[0] = {100, 200, 500, 10, 1, 0, 10, 0};
    sphere[1] = {112, 216, 500, 10, 1, 0, 10, 0}; // 20 apart: touches
    sphere[2] = {112, 216, 501, 10, 1, 0, 10, 0}; // just over 20: clear
    const ToleranceRegion ball = RegionOfRow(sphere[0], config::CalculationMode::XyInt3D);
    EXPECT_EQ(OverlappingRows(sphere, config::CalculationMode::XyInt3D, ball, 0, 3),
              (std::vector<int>{1}));
}

TEST(ColumnStatistics, SpanBaselineAndChart) {
    record::RecordColumns c;
    // Colour 1 at X 100 +- 2 for eight lines, then X 100 +- 20 for eight.
    const int xs[] = {98, 102, 98, 102, 98, 102, 98, 102, 80, 120, 80, 120, 80, 120, 80, 120};
    std::array<std::int32_t, record::kRecordedColumns> v{};
    for (std::size_t i = 0; i < std::size(xs); ++i) {
        v[3] = xs[i];
        v[4] = 200 + int(i % 3);
        v[5] = 500;
        v[7] = 1;
        c.Append(0, std::uint32_t(i + 1), v);
        v[7] = 255;
        c.Append(0, std::uint32_t(i + 1), v); // a line without colour between
    }
    config::TeachTable table{};
    table[1] = {100, 200, 30, 500, 20, 0, 10, 0};
    // Baseline from the wide second half (lines 16..31 of the columns): the
    // X limits 100 +- 2.66 * 40; from the first eight lines: +- 2.66 * 4.
    const auto wide = ColumnStatistics(c, table, 0, 8, record::LineRange{16, 32}).Figures();
    const auto first = ColumnStatistics(c, table, 0, 8).Figures();
    ASSERT_EQ(wide.colours.size(), 1u);
    EXPECT_EQ(wide.uncolouredLines, 16);
    EXPECT_EQ(wide.colours[0].baselineLines, 8);
    EXPECT_NEAR(wide.colours[0].axes[0].chart->upper, 100 + 2.66 * 40, 1e-9);
    EXPECT_EQ(wide.colours[0].axes[0].rules.beyond, 0);
    EXPECT_NEAR(first.colours[0].axes[0].chart->upper, 100 + 2.66 * 4, 1e-9);
    EXPECT_EQ(first.colours[0].axes[0].rules.beyond, 8);

    const ColourChart chart = ChartOf(c, 1, 0, first.colours[0]);
    ASSERT_EQ(chart.value.size(), 16u);
    EXPECT_EQ(chart.line[8], 16u);
    EXPECT_DOUBLE_EQ(chart.movingRange[8], 22);
    int flagged = 0;
    for (std::uint8_t f : chart.flags)
        flagged += (f & Rule::Beyond) != 0;
    EXPECT_EQ(flagged, first.colours[0].axes[0].rules.beyond);
    EXPECT_EQ(SpanPoints(c, 1, {16, 20}).size(), 2u);
}

TEST(ColumnStatistics, ThinKeepsEveryPeak) {
    std::vector<double> values(10000, 1.0);
    values[1234] = 9;
    values[8765] = -9;
    const Thinned t = Thin(values, 200);
    EXPECT_LE(t.values.size(), 202u);
    EXPECT_EQ(*std::max_element(t.values.begin(), t.values.end()), 9);
    EXPECT_EQ(*std::min_element(t.values.begin(), t.values.end()), -9);
    const auto at = std::find(t.values.begin(), t.values.end(), 9.0) - t.values.begin();
    EXPECT_DOUBLE_EQ(t.keys[std::size_t(at)], 1235);
    EXPECT_EQ(Thin({1, 2, 3}, 200).keys, (std::vector<double>{1, 2, 3}));
}

} // namespace
