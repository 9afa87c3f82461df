// The figures of one colour against a small fixture worked out by hand (a
// known share, known counts beyond the limits, a known Cp) and against the
// same figures computed here line by line, in a 2D and a 3D mode, over a
// whole run and over a rolling window.
#include "quality/quality_statistics.h"

#include "sensor/frame_columns.h"
#include "sensor/parameter_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

using namespace quality;

// Row 1: X0 100, Y0 200, CTO 10, INT0 500, ITO 20 in the 2D layout; the 3D
// layout of the same point with TOL 10.
config::TeachTable Table() {
    config::TeachTable table{};
    table[1] = {100, 200, 10, 500, 20, 0, 10, 0};
    return table;
}
config::TeachTable Table3D() {
    config::TeachTable table{};
    table[1] = {100, 200, 500, 10, 1, 0, 10, 0};
    return table;
}

// Ten lines of colour 1, the first four the baseline (X 98/102, Y 200,
// INT 500: X limits 100 +- 2.66 * 4, Y and INT limits on their centre).
const std::vector<Point> kLines{
    {98, 200, 500},  {102, 200, 500}, {98, 200, 500}, {102, 200, 500}, //
    {112, 200, 500}, // X 12 off: outside, beyond the X limit
    {100, 206, 500}, // 0.6 of CTO: inside
    {100, 200, 525}, // INT 25 off: outside (1.25 of ITO)
    {89, 200, 500},  // X 11 off: outside, below the X limit
    {106, 208, 500}, // 10 off: on the border, inside
    {100, 200, 490}, // 0.5 of ITO: inside
};

QualityFigures FiguresOf(const config::TeachTable& table, std::uint16_t mode,
                         const std::vector<Point>& lines, QualityOptions options) {
    QualityStatistics stats(table, mode, options);
    for (const Point& p : lines)
        stats.Add(1, p);
    stats.Add(sensor::kNoColour, {0, 0, 0});
    stats.Add(40, {0, 0, 0});
    return stats.Figures();
}

// The figures of one axis computed plainly from the values.
struct Plain {
    double mean = 0, sd = 0, mr = 0;
};
Plain PlainOf(const std::vector<Point>& lines, int axis) {
    Plain p;
    const double n = double(lines.size());
    for (const Point& l : lines)
        p.mean += l[axis] / n;
    double squares = 0;
    for (const Point& l : lines)
        squares += (l[axis] - p.mean) * (l[axis] - p.mean);
    p.sd = std::sqrt(squares / (n - 1));
    for (std::size_t i = 1; i < lines.size(); ++i)
        p.mr += std::abs(lines[i][axis] - lines[i - 1][axis]) / (n - 1);
    return p;
}

TEST(QualityStatistics, TwoDimensionalFiguresOfTheFixture) {
    const QualityFigures f = FiguresOf(Table(), config::CalculationMode::XyInt2D, kLines, {4, 0});
    EXPECT_FALSE(f.threeD);
    EXPECT_EQ(f.dataLines, 12);
    EXPECT_EQ(f.uncolouredLines, 1);
    EXPECT_EQ(f.unknownColourLines, 1);
    ASSERT_EQ(f.colours.size(), 1u);
    const ColourFigures& c = f.colours[0];
    EXPECT_EQ(c.colour, 1);
    EXPECT_EQ(c.lines, 10);
    EXPECT_EQ(c.inTolerance, 7);
    EXPECT_DOUBLE_EQ(c.inToleranceShare, 0.7);

    // Fractions: 0.2 x4, 1.2, 0.6, 1.25, 1.1, 1.0, 0.5.
    const std::vector<double> fractions{0.2, 0.2, 0.2, 0.2, 1.2, 0.6, 1.25, 1.1, 1.0, 0.5};
    EXPECT_NEAR(c.fractionMean, std::accumulate(fractions.begin(), fractions.end(), 0.0) / 10,
                1e-12);
    EXPECT_DOUBLE_EQ(c.fractionMax, 1.25);
    // The 10th of 10 by nearest rank: the largest.
    EXPECT_DOUBLE_EQ(c.fractionP95, 1.25);

    // Control: limits from the first four lines.
    EXPECT_EQ(c.baselineLines, 4);
    const AxisFigures& x = c.axes[0];
    ASSERT_TRUE(x.chart);
    EXPECT_DOUBLE_EQ(x.chart->centre, 100);
    EXPECT_DOUBLE_EQ(x.chart->mrMean, 4);
    EXPECT_NEAR(x.chart->upper, 110.64, 1e-9);
    EXPECT_NEAR(x.chart->lower, 89.36, 1e-9);
    EXPECT_NEAR(x.chart->mrUpper, 13.068, 1e-9);
    EXPECT_EQ(x.rules.beyond, 2);         // 112 and 89
    EXPECT_EQ(c.axes[1].rules.beyond, 2); // 206 and 208 against 200 +- 0
    EXPECT_EQ(c.axes[2].rules.beyond, 2); // 525 and 490
    // Y's baseline does not vary: no covariance, no T^2 chart.
    EXPECT_FALSE(c.t2);
    EXPECT_EQ(c.beyondT2, 0);

    // Capability against the values computed here.
    for (int a = 0; a < kAxes; ++a) {
        const AxisFigures& axis = c.axes[static_cast<std::size_t>(a)];
        const Plain p = PlainOf(kLines, a);
        const double half = a == 2 ? 20 : 10;
        const double centre = a == 0 ? 100 : (a == 1 ? 200 : 500);
        EXPECT_NEAR(axis.mean, p.mean, 1e-9) << a;
        ASSERT_TRUE(axis.sd) << a;
        EXPECT_NEAR(*axis.sd, p.sd, 1e-9) << a;
        EXPECT_DOUBLE_EQ(axis.lowerSpec, centre - half) << a;
        EXPECT_DOUBLE_EQ(axis.upperSpec, centre + half) << a;
        EXPECT_NEAR(*axis.movingRange, p.mr, 1e-9) << a;
        const double sigma = p.mr / 1.128;
        const double nearer = std::min(centre + half - p.mean, p.mean - centre + half);
        EXPECT_NEAR(*axis.pp, 2 * half / (6 * p.sd), 1e-9) << a;
        EXPECT_NEAR(*axis.ppk, nearer / (3 * p.sd), 1e-9) << a;
        EXPECT_NEAR(*axis.cp, 2 * half / (6 * sigma), 1e-9) << a;
        EXPECT_NEAR(*axis.cpk, nearer / (3 * sigma), 1e-9) << a;
    }
}

TEST(QualityStatistics, KnownCapability) {
    // X alternates 98/102 (MR 4, sigma 4 / 1.128), then 103/107 (mean 105).
    struct Case {
        int low, high;
        double cp, cpk, pp;
    };
    const double sigma = 4 / 1.128;
    const double sd = 2 * std::sqrt(20.0 / 19);
    for (const Case& k : {Case{98, 102, 20 / (6 * sigma), 20 / (6 * sigma), 20 / (6 * sd)},
                          Case{103, 107, 20 / (6 * sigma), 5 / (3 * sigma), 20 / (6 * sd)}}) {
        std::vector<Point> lines;
        for (int i = 0; i < 20; ++i)
            lines.push_back({i % 2 ? k.high : k.low, 200, 500});
        const AxisFigures x =
            FiguresOf(Table(), config::CalculationMode::XyInt2D, lines, {}).colours[0].axes[0];
        EXPECT_NEAR(*x.cp, k.cp, 1e-12);
        EXPECT_NEAR(*x.cpk, k.cpk, 1e-12);
        EXPECT_NEAR(*x.pp, k.pp, 1e-12);
        EXPECT_NEAR(*x.cp, 0.9400, 5e-5); // 20 / (6 * 3.5461)
        // Sigma 0 on Y: no index.
        const AxisFigures y =
            FiguresOf(Table(), config::CalculationMode::XyInt2D, lines, {}).colours[0].axes[1];
        EXPECT_FALSE(y.cp);
        EXPECT_FALSE(y.pp);
    }
}

TEST(QualityStatistics, ThreeDimensionalSphere) {
    // TOL 10 on all three axes.
    const std::vector<Point> lines{
        {106, 208, 500}, // 10 off: on the sphere
        {106, 208, 501}, // just outside
        {100, 200, 509}, // 0.9
        {100, 200, 480}, // 2.0: outside, although within ITO-like bounds in 2D
    };
    const QualityFigures f = FiguresOf(Table3D(), config::CalculationMode::XyInt3D, lines, {});
    EXPECT_TRUE(f.threeD);
    const ColourFigures& c = f.colours[0];
    EXPECT_EQ(c.inTolerance, 2);
    EXPECT_DOUBLE_EQ(c.inToleranceShare, 0.5);
    EXPECT_NEAR(c.fractionMax, 2.0, 1e-12);
    EXPECT_NEAR(c.fractionMean, (1.0 + std::sqrt(101.0) / 10 + 0.9 + 2.0) / 4, 1e-12);
    for (int a = 0; a < kAxes; ++a) {
        EXPECT_EQ(c.axes[static_cast<std::size_t>(a)].upperSpec - c.axes[a].lowerSpec, 20) << a;
    }
    EXPECT_DOUBLE_EQ(c.axes[2].lowerSpec, 490);
    // The 2D reading of the same row layout would differ: the region knows.
    EXPECT_TRUE(c.region.threeD);
    EXPECT_EQ(c.region.colourTolerance, 10);
}

TEST(QualityStatistics, BaselineOfAFewLinesOnlyAndTheT2Count) {
    // A square baseline of four lines (see the T^2 test), then a far point.
    const std::vector<Point> lines{{99, 199, 500},  {101, 199, 501}, {99, 201, 499},
                                   {101, 201, 500}, {100, 200, 500}, {160, 200, 500}};
    // Baseline 4: the far point's T^2 = 60^2 / (4/3) = 2700 lies beyond the
    // limit 3.75 * (1 / 0.0027 - 1) = 1385.1; the centre's 0 does not.
    const ColourFigures c =
        FiguresOf(Table(), config::CalculationMode::XyInt2D, lines, {4, 0}).colours[0];
    ASSERT_TRUE(c.t2);
    EXPECT_NEAR(c.t2->limit, 3.75 * (1 / 0.0027 - 1), 1e-6);
    EXPECT_EQ(c.beyondT2, 1);
    // A baseline longer than the run: what there is (six lines) is the baseline.
    const ColourFigures all =
        FiguresOf(Table(), config::CalculationMode::XyInt2D, lines, {100, 0}).colours[0];
    EXPECT_EQ(all.baselineLines, 6);
    ASSERT_TRUE(all.axes[0].chart);
    EXPECT_NEAR(all.axes[0].chart->centre, (99 + 101 + 99 + 101 + 100 + 160) / 6.0, 1e-9);
}

TEST(QualityStatistics, RollingWindowGivesTheFiguresOfItsLastLines) {
    // The fixture run through a window of 5 against the last five lines run
    // alone with the same baseline (the first four lines): rule 1 needs no
    // history, so the counts agree too.
    ColourStatistics window(1, RegionOfRow(Table()[1], 0), 4, 5);
    for (const Point& p : kLines)
        window.Add(p);
    BaselineBuilder builder;
    for (std::size_t i = 0; i < 4; ++i)
        builder.Add(kLines[i]);
    ColourStatistics last(1, RegionOfRow(Table()[1], 0));
    last.SetBaseline(builder.Build());
    for (std::size_t i = kLines.size() - 5; i < kLines.size(); ++i)
        last.Add(kLines[i]);
    const ColourFigures w = window.Figures(), l = last.Figures();
    EXPECT_EQ(w.lines, 5);
    EXPECT_EQ(w.inTolerance, l.inTolerance);
    EXPECT_NEAR(w.fractionMean, l.fractionMean, 1e-12);
    EXPECT_DOUBLE_EQ(w.fractionMax, l.fractionMax);
    EXPECT_DOUBLE_EQ(w.fractionP95, 1.25); // the 5th of 0.5, 0.6, 1.0, 1.1, 1.25
    for (std::size_t a = 0; a < kAxes; ++a) {
        EXPECT_NEAR(w.axes[a].mean, l.axes[a].mean, 1e-12) << a;
        EXPECT_NEAR(*w.axes[a].sd, *l.axes[a].sd, 1e-9) << a;
        EXPECT_NEAR(*w.axes[a].movingRange, *l.axes[a].movingRange, 1e-12) << a;
        EXPECT_EQ(w.axes[a].rules.beyond, l.axes[a].rules.beyond) << a;
        EXPECT_DOUBLE_EQ(w.axes[a].chart->upper, l.axes[a].chart->upper) << a;
    }
}

} // namespace
