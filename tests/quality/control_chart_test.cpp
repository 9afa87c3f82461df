// The I-MR rules on sequences worked out by hand (centre 0, sigma 1, limits
// +-3), the F quantile against printed tables, the T^2 value and its limit.
#include "quality/control_chart.h"
#include "quality/fraction_histogram.h"
#include "quality/hotelling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace quality;

// Checks the chart rules, the T^2 chart and the fraction histogram against expected values held in
// the tests. Each RuleCase runs one value at a time through a RuleTracker, and the flags returned
// are compared with those at the same index, so a rule must show on the line that completes it, no
// earlier or later. The T^2 tests fill a Covariance point by point and turn it into a chart, which
// may be refused. The histogram is compared with a sorted copy of the same values.
struct RuleCase {
    const char* name;
    std::vector<double> values;
    // Needs one entry for each value: the loop runs over values and uses the same index here.
    std::vector<std::uint8_t> flags; // per value
};

TEST(RuleTracker, FlagsTheLineThatCompletesEachPattern) {
    constexpr std::uint8_t B = Rule::Beyond, R2 = Rule::TwoOfThree, R3 = Rule::FourOfFive,
                           R4 = Rule::EightOnOneSide;
    // In the first case 2.9 gets R2 because 3.5 and 2.9 both lie above +2 sigma; the -3.5 between
    // them is on the other side and does not count.
    const std::vector<RuleCase> cases{
        {"beyond", {3.5, -3.5, 2.9}, {B, B, R2}},
        {"two of three", {2.5, 2.5}, {0, R2}},
        {"two of three with a gap", {2.5, 0, 2.5}, {0, 0, R2}},
        {"two beyond 2 sigma on both sides", {2.5, -2.5, 0}, {0, 0, 0}},
        {"a line within 2 sigma completes nothing", {2.5, 2.5, 1.0}, {0, R2, 0}},
        {"four of five", {1.5, 1.5, 1.5, 1.5}, {0, 0, 0, R3}},
        {"four of five with a gap", {1.5, 0, 1.5, 1.5, 1.5}, {0, 0, 0, 0, R3}},
        {"eight on one side", {.5, .5, .5, .5, .5, .5, .5, .5, .5}, {0, 0, 0, 0, 0, 0, 0, R4, R4}},
        {"a line on the centre breaks the run",
         {.5, .5, .5, .5, 0, .5, .5, .5, .5},
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a line on the other side breaks the run",
         {.5, .5, .5, .5, .5, .5, .5, -.5, .5},
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"beyond counts for rules 2 and 3", {3.5, 3.5}, {B, B | R2}},
    };
    // A mean moving range of d2 makes sigma 1. The upper limit uses the rounded factor 2.66, and
    // 2.66 * 1.128 = 3.0005, hence the wider tolerance on it.
    const ChartLimits limits = LimitsFrom(0, kMovingRangeD2);
    EXPECT_NEAR(limits.upper, 3.0, 0.01);
    EXPECT_NEAR(limits.Sigma(), 1.0, 1e-12);
    for (const RuleCase& c : cases) {
        // The tracker carries earlier lines into later flags, so each case starts a new one.
        RuleTracker tracker(limits);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(tracker.Take(c.values[i]), c.flags[i]) << c.name << ", line " << i + 1;
    }
}

TEST(Hotelling, FQuantileMatchesTheTables) {
    // F(q; 2, v) from printed tables.
    struct Case {
        double q, v, f;
    };
    for (const Case& c : {Case{0.95, 10, 4.1028}, Case{0.99, 20, 5.8489}, Case{0.95, 60, 3.1504}})
        EXPECT_NEAR(FQuantileTwo(c.q, c.v), c.f, 5e-4) << c.q << " " << c.v;
    // The CDF 1 - (1 + 2x/v)^(-v/2) gives back the level at the quantile.
    const double x = FQuantileTwo(kControlLevel, 98);
    EXPECT_NEAR(1 - std::pow(1 + 2 * x / 98, -49.0), kControlLevel, 1e-12);
}

TEST(Hotelling, ValueAndLimitOfASquareBaseline) {
    // (0,0), (2,0), (0,2), (2,2): mean (1,1), S = diag(4/3, 4/3).
    Covariance baseline;
    // Each axis is 1 off its mean four times: 4 / (4 - 1) = 4/3. The cross products 1, -1, -1, 1
    // cancel.
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}})
        baseline.Add(x, y);
    const auto chart = T2ChartFrom(baseline);
    ASSERT_TRUE(chart);
    EXPECT_DOUBLE_EQ(chart->meanX, 1);
    EXPECT_DOUBLE_EQ(chart->xx, 4.0 / 3);
    EXPECT_DOUBLE_EQ(chart->xy, 0);
    EXPECT_NEAR(chart->Value(4, 1), 9 / (4.0 / 3), 1e-12);
    EXPECT_NEAR(chart->Value(3, 3), 8 / (4.0 / 3), 1e-12);
    // m = 4: 2 * 5 * 3 / (4 * 2) * F(0.9973; 2, 2), F = (1 - q)^-1 - 1.
    EXPECT_NEAR(chart->limit, 3.75 * (1 / 0.0027 - 1), 1e-6);

    Covariance onALine;
    for (int i = 0; i < 5; ++i)
        onALine.Add(i, 2 * i);
    // With y = 2x the variances are 2.5 and 10 and the covariance 5, so the determinant 2.5 * 10 -
    // 5 * 5 is 0 and S has no inverse.
    EXPECT_FALSE(T2ChartFrom(onALine));
}

TEST(FractionHistogram, PercentileWithinOneBinAboveTheExactOne) {
    std::vector<double> values;
    for (int i = 0; i < 997; ++i)
        values.push_back(std::fmod(i * 0.6180339887, 1.7));
    FractionHistogram h;
    for (double v : values)
        h.Add(v);
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const double largest = sorted.back();
    for (double q : {0.5, 0.95, 1.0}) {
        // Nearest rank, counted from 1: for q 0.5 of 997 values, ceil(498.5) = 499, which is index
        // 498.
        const double exact =
            sorted[static_cast<std::size_t>(std::ceil(q * double(sorted.size()))) - 1];
        const double got = h.Quantile(q, largest);
        EXPECT_GE(got, exact) << q;
        EXPECT_LE(got, exact + FractionHistogram::kBinWidth) << q;
    }
    // A fraction of exactly 1 lies in the bin ending at 1; removal undoes an add.
    FractionHistogram border;
    border.Add(1.0);
    border.Add(0.2);
    border.Add(30.0);
    EXPECT_DOUBLE_EQ(border.Quantile(0.5, 30.0), 1.0);
    EXPECT_DOUBLE_EQ(border.Quantile(1.0, 30.0), 30.0);
    border.Remove(30.0);
    // The caller hands in the largest value, so after the removal it passes 1.0 instead of 30.
    EXPECT_DOUBLE_EQ(border.Quantile(1.0, 1.0), 1.0);
    EXPECT_EQ(border.count(), 2);
}

} // namespace
