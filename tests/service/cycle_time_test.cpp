// Cycle time and scan frequency from the two counters, with the display
// precision of each reading and the guarded counters.
#include "service/cycle_time.h"

#include <gtest/gtest.h>

using namespace service;

namespace {

// One row holds the two counters and what the reading must show for them. The expected texts
// follow c = 100 x a / b for the cycle time and 1000 / c for the scan frequency: 5000 and 1000
// give 500.0 and 2.000.
struct CycleCase {
    std::int32_t a;
    std::int32_t b;
    const char* cycleTime;
    const char* scanFrequency;
    bool invalid;
};

class CycleTimeText : public ::testing::TestWithParam<CycleCase> {};

TEST_P(CycleTimeText, ShowsThePrecisionOfTheTable) {
    const CycleCase& c = GetParam();
    const CycleTime reading = CycleTimeFromCounts({c.a, c.b});
    EXPECT_EQ(reading.cycleTimeText().toStdString(), c.cycleTime);
    EXPECT_EQ(reading.scanFrequencyText().toStdString(), c.scanFrequency);
    EXPECT_EQ(reading.countsInvalid, c.invalid);
}

// The decimals depend on the size of c: 1.00 has two, 1000.0 has one and 10000 has none. A zero in
// A is a valid count, while a zero B or a negative counter sets the invalid flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, CycleTimeText,
    ::testing::Values(CycleCase{5000, 1000, "500.0", "2.000", false},
                      CycleCase{1, 200, "0.50", "2000", false},
                      CycleCase{2000, 10, "20000", "0.050000", false},
                      CycleCase{1, 100, "1.00", "1000", false},           // c = 1: up to 1
                      CycleCase{100000, 10000, "1000.0", "1.000", false}, // c = 1000
                      CycleCase{100000, 1000, "10000", "0.100", false},   // c = 10000
                      CycleCase{0, 100, "0.00", "0", false},              // no scan frequency
                      CycleCase{5000, 0, "0.00", "0", true},              // B = 0
                      CycleCase{-5000, 1000, "0.00", "0", true},
                      CycleCase{5000, -1000, "0.00", "0", true}));

// The texts equal those of guarded counters, so countsInvalid staying false is what tells a failed
// read from bad counts.
TEST(CycleTime, FailedReadShowsZeroWithTwoAndNoDecimals) {
    const CycleTime reading = NoCycleTime();
    EXPECT_EQ(reading.cycleTimeText(), QStringLiteral("0.00"));
    EXPECT_EQ(reading.scanFrequencyText(), QStringLiteral("0"));
    EXPECT_FALSE(reading.countsInvalid);
}

} // namespace
