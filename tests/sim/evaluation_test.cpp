/*
 * Checks how a measured colour is matched against the teach table, and how raw channel values
 * become the coordinates used for that match. The matching test runs a list of cases through
 * Evaluate, with one shared table and a fresh parameter block per case, so a case differs from the
 * defaults just in the words the loop sets. The coordinate test calls ComputeCoordinates directly
 * with extreme inputs.
 */
#include "sim/evaluation.h"

#include "sensor/parameter_codes.h"

#include <gtest/gtest.h>

namespace {

namespace W = config::Word;
namespace T = config::TeachWord;
namespace Mode = config::EvaluationMode;
namespace Calc = config::CalculationMode;

// Two overlapping 2D rows and one far one; in 3D the rows read (X, Y, INT, TOL).
sim::TeachTable Table() {
    sim::TeachTable table = sim::DefaultTeachTable();
    // Overwrites the first five words and the group of a row; its other words keep their defaults.
    auto row = [&](int n, std::array<std::uint16_t, 5> cells, std::uint16_t group) {
        for (int w = 0; w < 5; ++w)
            sim::TeachCell(table, n, w) = cells[static_cast<std::size_t>(w)];
        sim::TeachCell(table, n, T::Group) = group;
    };
    // Read as 2D, row 0 accepts a distance up to 100 and an intensity from 1700 to 2300 (2000 +/-
    // 300). The groups 4, 2 and 3 differ from the row numbers, so a mix-up of the two shows.
    row(0, {1000, 1000, 100, 2000, 300}, 4); // 2D: X Y CTO INT ITO; 3D: X Y INT=100 TOL=2000
    row(1, {1030, 1040, 100, 2000, 300}, 2);
    row(2, {3000, 500, 50, 1000, 100}, 3);
    return table;
}

// The expected values are colour, group and distance. The group repeats the colour while
// ColorGroup is 0. A miss gives 255 for both, with a distance of -1 unless the mode still reports
// one.
struct Case {
    const char* what;
    std::uint16_t mode;
    std::uint16_t calc;
    sim::Coordinates measured;
    std::uint16_t intLim;
    std::uint16_t colorGroup;
    sim::Evaluation expected;
};

TEST(Evaluation, TableOfModes) {
    // For minimum distance, (1300, 1000) is 300 from row 0 and 273 from row 1, so row 1 wins
    // although its tolerance is 100. In the 3D miss the distances are about 2059 and 2045, both
    // beyond the tolerance of 2000.
    const Case cases[] = {
        // (1020, 1030): row 0 at distance 36, row 1 at 14.1: both inside CTO 100.
        {"first hit takes row 0",
         Mode::FirstHit,
         Calc::XyInt2D,
         {1020, 1030, 2100},
         0,
         0,
         {0, 0, 36}},
        {"best hit takes the nearer row 1",
         Mode::BestHit,
         Calc::XyInt2D,
         {1020, 1030, 2100},
         0,
         0,
         {1, 1, 14}},
        {"colour groups on report GROUP",
         Mode::BestHit,
         Calc::XyInt2D,
         {1020, 1030, 2100},
         0,
         1,
         {1, 2, 14}},
        {"intensity outside ITO: no hit",
         Mode::BestHit,
         Calc::XyInt2D,
         {1020, 1030, 2400},
         0,
         0,
         {255, 255, -1}},
        {"first hit without a hit: distance to the last row",
         Mode::FirstHit,
         Calc::XyInt2D,
         {2000, 2000, 2000},
         0,
         0,
         {255, 255, 1365}},
        {"min dist ignores the colour tolerance",
         Mode::MinDist,
         Calc::XyInt2D,
         {1300, 1000, 2000},
         0,
         0,
         {1, 1, 273}},
        {"below INTLIM: failure",
         Mode::BestHit,
         Calc::XyInt2D,
         {1020, 1030, 2100},
         2500,
         0,
         {255, 255, -1}},
        // 3D: row 0 is (1000, 1000, INT 100) with TOL 2000.
        {"3D inside the sphere",
         Mode::BestHit,
         Calc::XyInt3D,
         {1000, 1000, 1800},
         0,
         0,
         {0, 0, 1700}},
        {"3D outside the sphere",
         Mode::BestHit,
         Calc::XyInt3D,
         {2000, 1000, 1900},
         0,
         0,
         {255, 255, -1}},
        {"COL5 looks at rows 0..4 only",
         Mode::Col5,
         Calc::XyInt2D,
         {3000, 510, 1000},
         0,
         0,
         {2, 2, 10}},
    };
    const sim::TeachTable table = Table();
    for (const auto& c : cases) {
        sim::ParameterBlock block = sim::DefaultParameterBlock();
        block[W::EvaluationMode] = c.mode;
        block[W::CalculationMode] = c.calc;
        // MaxVecNo is a count: 2 admits rows 0 and 1. The last row in the first-hit miss is
        // therefore row 1, at sqrt(970² + 960²) = 1365 after rounding. COL5 still finds row 2, so
        // it does not follow this limit.
        block[W::MaxVecNo] = 2;
        block[W::IntLim] = c.intLim;
        block[W::ColorGroup] = c.colorGroup;
        const sim::Evaluation got = sim::Evaluate(c.measured, block, table);
        EXPECT_EQ(got.colour, c.expected.colour) << c.what;
        EXPECT_EQ(got.group, c.expected.group) << c.what;
        EXPECT_EQ(got.deltaC, c.expected.deltaC) << c.what;
    }
}

TEST(Evaluation, CoordinatesStayInRange) {
    const sim::Coordinates xy = sim::ComputeCoordinates({4095, 0, 0}, Calc::XyInt2D);
    EXPECT_EQ(xy.first, 4095);
    EXPECT_EQ(xy.second, 0);
    // The third coordinate is the mean of the channels, 4095 / 3 = 1365.
    EXPECT_EQ(xy.third, 1365);
    // With all channels at zero there is no sum or maximum to divide by; the result must still be
    // zero.
    const sim::Coordinates dark = sim::ComputeCoordinates({0, 0, 0}, Calc::SiM3D);
    EXPECT_EQ(dark.first, 0);
    EXPECT_EQ(dark.third, 0);
    const sim::Coordinates blue = sim::ComputeCoordinates({0, 0, 2000}, Calc::SiM2D);
    EXPECT_EQ(blue.first, 4095);              // fully saturated
    // The hue circle is scaled to 0..4095, so 240 degrees becomes 2730.
    EXPECT_EQ(blue.second, 240 * 4095 / 360); // hue 240 degrees
    // Here the third value is 2000 and not the mean of 666 that XyInt2D would give.
    EXPECT_EQ(blue.third, 2000);
}

} // namespace
