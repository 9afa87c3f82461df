// The default row colours of the teach table.
#include "config/teach_table_view.h"

#include <gtest/gtest.h>

using config::DefaultRowColours;

// Spot-checks three colours, then requires every entry from index 15 on to repeat the first
// fifteen, as index 20 repeats 5.
TEST(DefaultRowColours, FifteenColoursThreeTimes) {
    EXPECT_EQ(DefaultRowColours[0], 0xFF0000u);
    EXPECT_EQ(DefaultRowColours[5], 0xFFFF00u);
    EXPECT_EQ(DefaultRowColours[14], 0x800000u);
    for (std::size_t i = 15; i < DefaultRowColours.size(); ++i) {
        EXPECT_EQ(DefaultRowColours[i], DefaultRowColours[i % 15]) << i;
    }
}
