// The calibration maths: the factors, the two checks with the 32-bit
// quotient, the raw spread of a frame and the averages over 100 frames.
#include "service/calibration.h"
#include "service/service_texts.h"

#include <gtest/gtest.h>

using namespace service;

namespace {

// Checks the arithmetic behind the calibration without a line or dialogs. Frames are summed by
// RawSums, averaged into three channels and a delta, and ComputeFactors turns these averages, a
// set value and a limit into a check result and three factors. MessageFor then gives the title and
// text for that result. A table of cases drives ComputeFactors, with the numbers chosen at the
// edges of each check; the other steps have tests of their own.
struct FactorCase {
    // Becomes the last part of the test name, where GoogleTest accepts only letters and digits,
    // and must be unique in the table.
    const char* name;
    // In the order red, green, blue, delta. The delta is given on its own and need not match the
    // three averages.
    RawAverages averages;
    std::uint16_t setValue;
    // The limit is inclusive: a delta of 40 passes with a maximum of 40, and 41 fails.
    std::uint16_t maxDelta;
    CalibrationCheck check;
    // Compared only when the check is Passed, so a failing case leaves it empty.
    Triple factors;
};

class Factors : public ::testing::TestWithParam<FactorCase> {};

// Each factor is setValue * 1024 / average in whole numbers, and 4096 is the largest that passes.
// The delta is checked first, then the range of the factors.
TEST_P(Factors, FollowTheSetValueAndTheChecks) {
    const FactorCase& c = GetParam();
    const FactorResult result = ComputeFactors(c.averages, c.setValue, c.maxDelta);
    EXPECT_EQ(result.check, c.check);
    // For a failed check the test fixes only the reason and makes no demand on the factors.
    if (c.check == CalibrationCheck::Passed) {
        EXPECT_EQ(result.factors, c.factors);
    }
}

// The range cases sit on both sides of the limit with set value 1000: 1024000 / 250 = 4096 passes,
// while 1024000 / 249 = 4112 fails, even when only one channel is out of range. An average of 0 is
// divided as 1, so set value 4 gives 4096 and passes, and 5 gives 5120 and fails. The largest
// product, 65535 * 1024 = 67107840, needs more than 16 bits but fits in 32.
INSTANTIATE_TEST_SUITE_P(Cases, Factors,
                         ::testing::Values(FactorCase{"HalfOneDouble",
                                                      {2000, 1000, 500, 0},
                                                      1000,
                                                      0,
                                                      CalibrationCheck::Passed,
                                                      {512, 1024, 2048}},
                                           FactorCase{"Raw250GivesTheLargestFactor",
                                                      {250, 250, 250, 0},
                                                      1000,
                                                      0,
                                                      CalibrationCheck::Passed,
                                                      {4096, 4096, 4096}},
                                           FactorCase{"Raw249GivesQuotient4112",
                                                      {1000, 249, 1000, 0},
                                                      1000,
                                                      0,
                                                      CalibrationCheck::FactorOutOfRange,
                                                      {}},
                                           // 68266 would pass if it were cut to 16 bits (2730): the
                                           // full quotient counts.
                                           FactorCase{"Raw15GivesQuotient68266",
                                                      {1000, 1000, 15, 0},
                                                      1000,
                                                      0,
                                                      CalibrationCheck::FactorOutOfRange,
                                                      {}},
                                           FactorCase{"DeltaEqualToMaximumPasses",
                                                      {1000, 1000, 1000, 40},
                                                      1000,
                                                      40,
                                                      CalibrationCheck::Passed,
                                                      {1024, 1024, 1024}},
                                           FactorCase{"DeltaOneAboveMaximumFails",
                                                      {1000, 1000, 1000, 41},
                                                      1000,
                                                      40,
                                                      CalibrationCheck::DeltaTooHigh,
                                                      {}},
                                           FactorCase{"DeltaCheckedBeforeRange",
                                                      {15, 15, 15, 41},
                                                      1000,
                                                      40,
                                                      CalibrationCheck::DeltaTooHigh,
                                                      {}},
                                           FactorCase{"DarkChannelCountsAsOneSetValue4",
                                                      {0, 0, 0, 0},
                                                      4,
                                                      0,
                                                      CalibrationCheck::Passed,
                                                      {4096, 4096, 4096}},
                                           FactorCase{"DarkChannelCountsAsOneSetValue5",
                                                      {0, 1000, 1000, 0},
                                                      5,
                                                      0,
                                                      CalibrationCheck::FactorOutOfRange,
                                                      {}},
                                           FactorCase{"LargestSetValueStaysIn32Bits",
                                                      {65535, 65535, 65535, 0},
                                                      65535,
                                                      0,
                                                      CalibrationCheck::Passed,
                                                      {1024, 1024, 1024}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The spread is taken across the three channels of one frame, whichever of them holds the
// extremes: 300 - 100 = 200 here, and 0 once all three are equal.
TEST(RawDelta, IsLargestMinusSmallest) {
    measure::MeasurementFrame frame;
    frame.rawRed = 100;
    frame.rawGreen = 300;
    frame.rawBlue = 200;
    EXPECT_EQ(RawDelta(frame), 200);
    frame.rawGreen = 100;
    frame.rawBlue = 100;
    EXPECT_EQ(RawDelta(frame), 0);
}

TEST(RawSums, AverageOverTheFullCountTruncating) {
    RawSums sums;
    measure::MeasurementFrame frame;
    frame.rawRed = 65535; // 100 of them overflow 16 bits, not 32
    frame.rawGreen = 3;
    frame.rawBlue = 1;
    // The red sum reaches 6553500, which a 16-bit sum could not hold.
    for (int i = 0; i < 100; ++i)
        sums.Add(frame);
    const RawAverages a = sums.Averages();
    EXPECT_EQ(a.red, 65535);
    EXPECT_EQ(a.green, 3);
    // The delta is averaged like the channels: each frame adds 65535 - 1 = 65534.
    EXPECT_EQ(a.delta, 65534);

    // The divisor stays 100 however many frames were added: one frame with red 199 gives 199 /
    // 100, cut to 1. An average is therefore only meaningful after all 100 frames.
    RawSums few;
    frame.rawRed = 199;
    few.Add(frame);
    EXPECT_EQ(few.Averages().red, 1) << "a frame short of 100 lowers the average";
}

// The titles are compared as literals, the texts with the constants in Text, so rewording a
// constant does not break this test but changing a title does.
TEST(CalibrationMessages, TitleAndTextOfEachOutcome) {
    EXPECT_STREQ(MessageFor(CalibrationCheck::Passed).title, "CALIBRATION PASSED!");
    EXPECT_STREQ(MessageFor(CalibrationCheck::DeltaTooHigh).title, "ATTENTION!");
    EXPECT_STREQ(MessageFor(CalibrationCheck::DeltaTooHigh).text, Text::DeltaTooHigh);
    EXPECT_STREQ(MessageFor(CalibrationCheck::FactorOutOfRange).text, Text::FactorOutOfRange);
}

} // namespace
