// Frame decoding, swatch colour and output lamps.
#include "measure/measurement_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using measure::CurrentColour;
using measure::MeasurementFrame;
using measure::OutputLamps;
using measure::TakeMeasurement;

TEST(TakeMeasurement, CopiesTheFourteenWordsInOrder) {
    std::array<std::uint16_t, 1024> words{};
    // Sixteen words are filled although the frame takes fourteen. Words 14 and 15 hold 114 and
    // 115, so a copy that starts or ends one word off gives a value that is not expected.
    for (std::uint16_t i = 0; i < 16; ++i) {
        words[i] = static_cast<std::uint16_t>(100 + i);
    }
    MeasurementFrame frame;
    TakeMeasurement(words.data(), frame);
    // The braces fill the members in the order of their declaration, so this line also pins that
    // order to the order of the words.
    const MeasurementFrame expected{100, 101, 102, 103, 104, 105, 106,
                                    107, 108, 109, 110, 111, 112, 113};
    EXPECT_EQ(frame, expected);
}

// A word taken into the frame is given back at its index, the signed column
// (delta C) with its sign, every other column unsigned; other indexes give 0.
TEST(FrameWordValue, GivesEachColumnBackAsTaken) {
    ASSERT_EQ(measure::kFrameWordCount, 14);
    for (int taken = 0; taken < measure::kFrameWordCount; ++taken) {
        SCOPED_TRACE(taken);
        // Both words have the top bit set, where signed and unsigned reading part: 0x8000 is
        // -32768 or 32768, 0xFFFF is -1 or 65535.
        for (const std::uint16_t word : {std::uint16_t{0x8000}, std::uint16_t{0xFFFF}}) {
            std::array<std::uint16_t, measure::kFrameWordCount> words{};
            words[static_cast<std::size_t>(taken)] = word;
            MeasurementFrame frame;
            TakeMeasurement(words.data(), frame);
            for (const sensor::FrameColumn& column : sensor::kFrameColumns) {
                // Only the taken word is not zero, so a column that reads its neighbour's word
                // gives 0 where the word is due, or the word where 0 is due.
                const int expected = column.word != taken ? 0
                                     : column.isSigned    ? static_cast<std::int16_t>(word)
                                                          : int{word};
                EXPECT_EQ(measure::FrameWordValue(frame, column.word), expected) << column.word;
            }
            // The indexes just outside both ends, -1 and 14, must give 0 and not fail.
            EXPECT_EQ(measure::FrameWordValue(frame, -1), 0);
            EXPECT_EQ(measure::FrameWordValue(frame, measure::kFrameWordCount), 0);
        }
    }
    // Only delta C is signed: its 0xFFFF is -1.
    MeasurementFrame frame;
    frame.deltaC = -1;
    EXPECT_EQ(measure::FrameWordValue(frame, 6), -1);
}

TEST(TakeMeasurement, DeltaCIsSigned) {
    struct Case {
        std::uint16_t word;
        std::int16_t deltaC;
    };
    const Case cases[] = {{0xFFFF, -1}, {0x8000, -32768}, {0x7FFF, 32767}, {0, 0}, {42, 42}};
    for (const Case& c : cases) {
        std::array<std::uint16_t, 14> words{};
        // Delta C is word 6 of the response. The other words stay 0, so a value taken from
        // elsewhere fails in the rows whose word is not 0.
        words[6] = c.word;
        MeasurementFrame frame;
        TakeMeasurement(words.data(), frame);
        EXPECT_EQ(frame.deltaC, c.deltaC) << c.word;
    }
}

TEST(CurrentColour, SixteenthsOfTheSignals) {
    struct Case {
        std::uint16_t red, green, blue;
        std::uint32_t colour;
    };
    // Each signal is divided by 16 and held at 255, with red in the highest byte. 2048 / 16 = 128
    // gives 0x80, 15 / 16 gives 0, and both 16 and 31 give 1. 4096 / 16 = 256 would need a ninth
    // bit and spill into the next colour if it were not held.
    const Case cases[] = {
        {4095, 0, 2048, 0xFF0080}, // (255, 0, 128)
        {15, 16, 31, 0x000101},    // truncating division
        {0, 0, 0, 0x000000},
        {4096, 65535, 4080, 0xFFFFFF}, // above 4095: held at 255
    };
    for (const Case& c : cases) {
        MeasurementFrame frame;
        frame.red = c.red;
        frame.green = c.green;
        frame.blue = c.blue;
        EXPECT_EQ(CurrentColour(frame), c.colour) << c.red << ' ' << c.green << ' ' << c.blue;
    }
}

TEST(OutputLamps, ColourNumberInBinaryAllOnAbove31) {
    using Lamps = std::array<bool, 5>; // OUT0 .. OUT4
    struct Case {
        std::uint16_t colour;
        Lamps lamps;
    };
    // OUT0 is the lowest bit: 5 is 00101, 30 is 11110. The low five bits of 32 are all 0, so
    // cutting the number to five bits would switch every lamp off; that row proves that numbers
    // above 31 are handled on their own.
    const Case cases[] = {
        {0, {false, false, false, false, false}},
        {5, {true, false, true, false, false}}, // OUT2 and OUT0
        {16, {false, false, false, false, true}},
        {30, {false, true, true, true, true}},
        {31, {true, true, true, true, true}},
        {32, {true, true, true, true, true}},
        {255, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputLamps(c.colour), c.lamps) << c.colour;
    }
}

} // namespace
