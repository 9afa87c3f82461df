// History buffers, the intensity band and the teach row's intensity.
#include "measure/history.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using measure::Band;
using measure::History;
using measure::IntensityBand;
using measure::MeasurementFrame;
using measure::RowIntensity;
using measure::TeachIntensity;
using measure::UpdateHistory;

// Frame n (1-based) carries RED n, GREEN 1000 + n, BLUE 2000 + n, INT 3000 + n.
MeasurementFrame FrameNo(int n) {
    MeasurementFrame f;
    // The four columns lie a thousand apart, so a value read back from a history tells both its
    // column and its frame: 2002 can only be BLUE of frame 2. The casts lose nothing, as n stays
    // at 101 or below here.
    f.red = static_cast<std::uint16_t>(n);
    f.green = static_cast<std::uint16_t>(1000 + n);
    f.blue = static_cast<std::uint16_t>(2000 + n);
    f.intensity = static_cast<std::uint16_t>(3000 + n);
    return f;
}

History AfterFrames(int count) {
    History h;
    for (int n = 1; n <= count; ++n) {
        // The limits 4000 and 3000 stay the same and come back behind the intensity in each
        // IntHistory triple. The time 5000 + n changes with the frame, so a wrong order shows up
        // in Times as well.
        UpdateHistory(h, FrameNo(n), 4000, 3000, 5000 + n);
    }
    return h;
}

TEST(UpdateHistory, FewerThanAHundredFramesLeaveTheFrontZero) {
    for (int k : {0, 1, 2, 50, 99}) {
        const History h = AfterFrames(k);
        // A frame takes three places in RgbHistory and IntHistory but one in Times. With k = 2
        // that fills 6 of 300 and 2 of 100, and k = 0 checks that a new History is all zero.
        const std::size_t filled = 3 * static_cast<std::size_t>(k);
        for (std::size_t i = 0; i < 300 - filled; ++i) {
            ASSERT_EQ(h.RgbHistory[i], 0.0) << "k " << k << " i " << i;
            ASSERT_EQ(h.IntHistory[i], 0.0) << "k " << k << " i " << i;
        }
        for (std::size_t i = 0; i < 100 - static_cast<std::size_t>(k); ++i)
            ASSERT_EQ(h.Times[i], 0) << "k " << k << " i " << i;
        for (int n = 1; n <= k; ++n) { // oldest first, newest at 297..299
            // With k = 2, frame 1 starts at 294 and frame 2 at 297. The index is always a multiple
            // of 3, so at / 3 gives the matching places 98 and 99 in Times.
            const std::size_t at = 300 - 3 * static_cast<std::size_t>(k - n + 1);
            EXPECT_EQ(h.RgbHistory[at], n);
            EXPECT_EQ(h.RgbHistory[at + 1], 1000 + n);
            EXPECT_EQ(h.RgbHistory[at + 2], 2000 + n);
            EXPECT_EQ(h.IntHistory[at], 3000 + n);
            EXPECT_EQ(h.IntHistory[at + 1], 4000);
            EXPECT_EQ(h.IntHistory[at + 2], 3000);
            EXPECT_EQ(h.Times[at / 3], 5000 + n);
        }
    }
}

TEST(UpdateHistory, TheHundredAndFirstFramePushesOutTheFirst) {
    const History h = AfterFrames(101);
    EXPECT_EQ(h.RgbHistory[0], 2);
    EXPECT_EQ(h.RgbHistory[1], 1002);
    EXPECT_EQ(h.RgbHistory[2], 2002);
    EXPECT_EQ(h.IntHistory[0], 3002);
    EXPECT_EQ(h.RgbHistory[297], 101);
    EXPECT_EQ(h.RgbHistory[299], 2101);
    EXPECT_EQ(h.IntHistory[297], 3101);
    EXPECT_EQ(h.Times[0], 5002);
    EXPECT_EQ(h.Times[99], 5101);
}

TEST(IntensityBand, CutAt4095AndRaisedToZero) {
    struct Case {
        std::uint16_t teachInt, tolerance;
        Band band;
    };
    // 4000 + 200 = 4200 is cut to 4095, and 100 - 200 = -100 is raised to 0. The sum 65535 + 65535
    // would wrap to 65534 in 16 bits.
    const Case cases[] = {
        {4000, 200, {4095, 3800}},
        {100, 200, {300, 0}},
        {1000, 50, {1050, 950}},
        {65535, 65535, {4095, 0}}, // no 16-bit wrap-around
        {0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntensityBand(c.teachInt, c.tolerance), c.band)
            << c.teachInt << " / " << c.tolerance;
    }
}

TEST(RowIntensity, WordsByCalculationMode) {
    const std::array<std::uint16_t, 5> row{100, 200, 30, 900, 50};
    struct Case {
        std::uint16_t mode;
        TeachIntensity expected;
    };
    // Modes 0 and 1 take words 3 and 4 of the row, modes 2 and 3 take words 2 and 3. The five
    // words all differ, so a wrong index cannot pass.
    const Case cases[] = {{0, {900, 50}}, {1, {900, 50}}, {2, {30, 900}}, {3, {30, 900}}};
    for (const Case& c : cases) {
        EXPECT_EQ(RowIntensity(row, c.mode), c.expected) << "mode " << c.mode;
    }
}

} // namespace
