// Teaching a row: default tolerances by mode, tolerance off, auto-increment,
// mean values with their distances, and the mean-value teach's choices.
#include "teach/teach_row.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using teach::CapturedFrame;
using teach::GridRow;
using teach::TeachModes;
using teach::ToleranceChoice;
using teach::ToleranceSource;

struct DefaultCase {
    TeachModes modes;
    std::uint16_t colour, second;
};

// In these cases the colour tolerance depends on the evaluation mode alone: 200 for 1, 40 for 2,
// otherwise 100. The second one is 50 in calculation mode 1 and 1 in modes 2 and 3; in mode 0 it
// is 200 for evaluation 1 and 2, otherwise 100, and power mode 1 halves it.
TEST(DefaultTolerances, FollowEvaluationCalculationAndPowerMode) {
    // {evaluation, calculation, power}
    const DefaultCase cases[] = {
        {{1, 0, 0}, 200, 200}, {{1, 0, 1}, 200, 100}, {{2, 0, 0}, 40, 200},  {{2, 0, 1}, 40, 100},
        {{0, 0, 0}, 100, 100}, {{0, 0, 1}, 100, 50},  {{3, 0, 0}, 100, 100}, {{3, 1, 1}, 100, 50},
        {{1, 1, 0}, 200, 50},  {{2, 2, 1}, 40, 1},    {{0, 3, 0}, 100, 1},
    };
    for (const DefaultCase& c : cases) {
        const auto t = teach::DefaultTolerancesFor(c.modes);
        EXPECT_EQ(t.colour, c.colour) << c.modes.evaluationMode << c.modes.calculationMode;
        EXPECT_EQ(t.second, c.second) << c.modes.evaluationMode << c.modes.calculationMode;
    }
}

TEST(TeachValuesToRow, WritesByLayoutAndKeepsTolerancesWhenOff) {
    struct Case {
        std::uint16_t calculationMode;
        bool toleranceOff;
        GridRow expected;
    };
    // The calculation mode decides the layout: mode 0 puts the intensity 33 in the fourth column,
    // mode 2 in the third with the tolerance after it. The row starts as 6, 6, 7, 8, 9, so a 7, 8
    // or 9 in the result is a value left alone.
    const Case cases[] = {
        {0, false, {11, 22, 40, 33, 100}}, // MIN DIST, DYN: CTO 40, ITO 100
        {0, true, {11, 22, 7, 33, 9}},
        {2, false, {11, 22, 33, 40, 1}},
        {2, true, {11, 22, 33, 8, 9}}, // column 5 keeps its value in 3D
    };
    for (const Case& c : cases) {
        GridRow row{6, 6, 7, 8, 9};
        teach::TeachValuesToRow(row, 11, 22, 33, TeachModes{2, c.calculationMode, 1},
                                c.toleranceOff);
        EXPECT_EQ(row, c.expected) << c.calculationMode << c.toleranceOff;
    }
}

// The cut to nine characters comes before the parsing, so the tenth digit of 1234567890 is lost.
// Parsing then stops at the first character that does not fit, which makes "0x10" a 0, whereas
// text without a leading number gives no value at all.
TEST(ReadCellValue, TakesTheLeadingIntegerOfTheFirstNineCharacters) {
    const struct {
        const char* text;
        std::optional<long> value;
    } cases[] = {
        {"12abc", 12}, {"  42", 42},     {"-7", -7},
        {"+5x", 5},    {"65535", 65535}, {"1234567890", 123456789},
        {"0x10", 0},   {"abc", {}},      {"", {}},
        {"-", {}},     {"  ", {}},       {"         7", {}}, // the 7 is past the ninth
    };
    for (const auto& c : cases)
        EXPECT_EQ(teach::ReadCellValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(NextRowNumber, StopsAtThirty) {
    EXPECT_EQ(teach::NextRowNumber(29, true), 30);
    EXPECT_EQ(teach::NextRowNumber(30, true), 30);
    EXPECT_EQ(teach::NextRowNumber(5, false), 5);
}

// The colours are fixed because the distances under test depend on x, y and i.
CapturedFrame Frame(std::uint16_t x, std::uint16_t y, std::uint16_t i) {
    return {1, 2, 3, x, y, i};
}

TEST(ComputeMeanValues, TruncatingMeansAndDistances) {
    // X is 309 / 3 = 103 and Y is 153 / 3 = 51. The third frame lies farthest from that mean, 4 in
    // X and 2 in Y.
    const std::vector<CapturedFrame> three = {Frame(100, 50, 0), Frame(102, 50, 0),
                                              Frame(107, 53, 0)};
    auto m = teach::ComputeMeanValues(three.data(), 3, 0);
    EXPECT_EQ(m.means[3], 103);
    EXPECT_EQ(m.means[4], 51);
    EXPECT_EQ(m.maxDistance, 4); // trunc(sqrt(16 + 4))

    const std::vector<CapturedFrame> two = {Frame(1, 0, 0), Frame(2, 0, 0)};
    EXPECT_EQ(teach::ComputeMeanValues(two.data(), 2, 0).means[3], 1);

    // X and Y are equal and the mean intensity is 510, so any distance found here comes from the
    // intensity.
    const std::vector<CapturedFrame> intensity = {Frame(10, 10, 500), Frame(10, 10, 520)};
    m = teach::ComputeMeanValues(intensity.data(), 2, 2); // 3D: INT counts in d
    EXPECT_EQ(m.maxDistance, 10);
    EXPECT_EQ(m.maxIntensityDistance, 10);
    EXPECT_EQ(teach::ComputeMeanValues(intensity.data(), 2, 0).maxDistance, 0); // 2D: it does not

    // 100 frames of 65535 need the 32-bit sum.
    const std::vector<CapturedFrame> full(100,
                                          CapturedFrame{65535, 65535, 65535, 65535, 65535, 65535});
    EXPECT_EQ(teach::ComputeMeanValues(full.data(), 100, 0).means[0], 65535);

    // With a count of 0 there is nothing to divide by and nothing to read through the null
    // pointer.
    EXPECT_EQ(teach::ComputeMeanValues(nullptr, 0, 0).maxDistance, 0);
}

TEST(TeachMeanToRow, ToleranceChoicesMinDistAnd3D) {
    teach::MeanValues mean;
    mean.means = {0, 0, 0, 103, 51, 700};
    mean.maxDistance = 12;
    mean.maxIntensityDistance = 5;
    struct Case {
        TeachModes modes;
        ToleranceChoice colour, intensity;
        GridRow expected;
    };
    // Sum adds the distance to the chosen value, 12 + 30 = 42, and wraps at 16 bits: 12 + 65530 =
    // 65542 becomes 6, and 5 + 65535 becomes 4. Evaluation mode 2 puts 40 in place of the colour
    // choice. In calculation mode 2 the single tolerance goes to the fourth column, and the
    // intensity choice has no effect, so the fifth keeps its 5.
    const Case cases[] = {
        {{0, 0, 0},
         {ToleranceSource::Sum, 30},
         {ToleranceSource::Value, 60},
         {103, 51, 42, 700, 60}},
        {{2, 0, 0},
         {ToleranceSource::Sum, 30},
         {ToleranceSource::Distance, 0},
         {103, 51, 40, 700, 5}},
        {{0, 0, 0}, {ToleranceSource::Keep, 0}, {ToleranceSource::Keep, 0}, {103, 51, 3, 700, 5}},
        {{0, 0, 0},
         {ToleranceSource::Sum, 65530},
         {ToleranceSource::Sum, 65535},
         {103, 51, 6, 700, 4}},
        {{0, 2, 0},
         {ToleranceSource::Distance, 0},
         {ToleranceSource::Value, 9},
         {103, 51, 700, 12, 5}},
    };
    for (const Case& c : cases) {
        GridRow row{1, 2, 3, 4, 5};
        teach::TeachMeanToRow(row, mean, c.modes, c.colour, c.intensity);
        EXPECT_EQ(row, c.expected);
    }
}

} // namespace
