// The text line of a measurement frame, as kalvoro3ctl measure prints it.
#include "measure/frame_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

using Words = std::array<std::uint16_t, measure::kFrameWordCount>;

// Word 6 is set after the fill because it is the one word read as signed. It is passed as its raw
// 16 bits, so 0x8000 stands for -32768.
Words Filled(std::uint16_t value, std::uint16_t deltaCWord) {
    Words words{};
    words.fill(value);
    words[6] = deltaCWord;
    return words;
}

// Each expected line has 13 tabs between the 14 values and ends with a newline, without a tab
// before it. Only word 6 may show a minus sign: 0xFFFF prints as -1 there, while 65535 in the
// other places stays 65535.
TEST(FrameLine, PrintsTheFourteenValuesTabSeparatedWithDeltaCSigned) {
    struct Case {
        const char* name;
        Words words;
        std::string line;
    };
    const Case cases[] = {
        {"zeros", Words{}, "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"},
        {"word order", Words{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113},
         "100\t101\t102\t103\t104\t105\t106\t107\t108\t109\t110\t111\t112\t113\n"},
        {"no colour",
         Words{4000, 3000, 2000, 310, 290, 9000, 0xFFFF, 255, 255, 1, 31, 4100, 3100, 2100},
         "4000\t3000\t2000\t310\t290\t9000\t-1\t255\t255\t1\t31\t4100\t3100\t2100\n"},
        {"maxima, most negative delta C", Filled(65535, 0x8000),
         "65535\t65535\t65535\t65535\t65535\t65535\t-32768\t65535\t65535\t65535\t65535\t65535\t"
         "65535\t65535\n"},
        {"maxima, largest delta C", Filled(65535, 0x7FFF),
         "65535\t65535\t65535\t65535\t65535\t65535\t32767\t65535\t65535\t65535\t65535\t65535\t"
         "65535\t65535\n"},
        {"short line after a long one", Filled(7, 0), "7\t7\t7\t7\t7\t7\t0\t7\t7\t7\t7\t7\t7\t7\n"},
    };
    // Sharing one buffer gives the last case its point: its 28 characters follow a line of 85, and
    // nothing of the longer line may show behind them.
    measure::FrameLineChars room; // reused, as the command does
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        measure::MeasurementFrame frame;
        measure::TakeMeasurement(c.words.data(), frame);
        EXPECT_EQ(std::string(measure::FrameLine(frame, room)), c.line);
    }
}

// Thirteen values of five digits, the six characters of -32768, 13 tabs and the newline make 85
// characters. No frame can give a longer line, so a capacity below this would be too small.
TEST(FrameLine, TheLongestLineFillsTheRoomExactly) {
    measure::MeasurementFrame frame;
    const Words words = Filled(65535, 0x8000);
    measure::TakeMeasurement(words.data(), frame);
    measure::FrameLineChars room;
    EXPECT_EQ(measure::FrameLine(frame, room).size(), measure::kFrameLineCapacity);
}

} // namespace
