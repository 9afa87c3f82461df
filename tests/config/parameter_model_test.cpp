// Teach layout conversion between the 2D and 3D calculation modes.
#include "config/parameter_model.h"

#include <gtest/gtest.h>

namespace {

using config::TeachTable;
using config::TeachVector;

// Puts the same vector in each row, so comparing two whole tables also shows a row the conversion
// skipped.
TeachTable TableOf(const TeachVector& v) {
    TeachTable table{};
    table.fill(v);
    return table;
}

struct ConversionCase {
    const char* name;
    std::uint16_t oldMode;
    std::uint16_t newMode;
    TeachVector before;
    TeachVector after;
};

// Words 2 and 3 (30 and 900) trade places between the layouts, and word 4 (50) is the one that
// does not survive the trip to 3D.
const TeachVector kVector2D{100, 200, 30, 900, 50, 4, 25, 0x7003};

// Modes 0 and 1 share one layout, 2 and 3 the other, and numbers move only when a change crosses
// between the pairs. Towards 3D word 4 becomes 1; towards 2D it becomes 30, the same number as the
// new word 2.
const ConversionCase kConversions[] = {
    {"2D to 3D", 0, 2, kVector2D, {100, 200, 900, 30, 1, 4, 25, 0x7003}},
    {"2D to 3D, s i M", 1, 3, kVector2D, {100, 200, 900, 30, 1, 4, 25, 0x7003}},
    {"3D to 2D",
     2,
     0,
     {100, 200, 900, 30, 1, 4, 25, 0x7003},
     {100, 200, 30, 900, 30, 4, 25, 0x7003}},
    {"3D to 2D, s i M",
     3,
     1,
     {100, 200, 900, 30, 1, 4, 25, 0x7003},
     {100, 200, 30, 900, 30, 4, 25, 0x7003}},
    {"0 to 1 keeps the numbers", 0, 1, kVector2D, kVector2D},
    {"1 to 0 keeps the numbers", 1, 0, kVector2D, kVector2D},
    {"2 to 3 keeps the numbers", 2, 3, kVector2D, kVector2D},
    {"no change", 2, 2, kVector2D, kVector2D},
};

TEST(TeachLayoutConversion, EveryVectorFollowsTheModeChange) {
    for (const auto& c : kConversions) {
        TeachTable table = TableOf(c.before);
        config::ConvertTeachLayout(table, c.oldMode, c.newMode);
        EXPECT_EQ(table, TableOf(c.after)) << c.name;
    }
}

// Word 4 goes 50, 1, 30: the 3D layout has no place for the 50, so the way back fills in the 30 of
// word 2.
TEST(TeachLayoutConversion, ThereAndBackLosesOnlyTheIntensityTolerance) {
    TeachTable table = TableOf(kVector2D);
    config::ConvertTeachLayout(table, 0, 3);
    config::ConvertTeachLayout(table, 3, 0);
    EXPECT_EQ(table, TableOf({100, 200, 30, 900, 30, 4, 25, 0x7003}));
}

} // namespace
