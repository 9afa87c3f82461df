// The measurement frame of order 8 and the values derived from it for the
// display: the swatch colour and the five output lamps.
#pragma once

#include "sensor/frame_columns.h"

#include <array>
#include <cstdint>

namespace measure {

inline constexpr int kFrameWordCount = sensor::kFrameColumnCount;

// The first 14 words of an order-8 response. All unsigned 16-bit except
// deltaC. x, y and intensity are s, i and M in the s i M calculation modes.
struct MeasurementFrame {
    std::uint16_t red = 0;       // word 0, after the calibration factor
    std::uint16_t green = 0;     // word 1
    std::uint16_t blue = 0;      // word 2
    std::uint16_t x = 0;         // word 3: X or s
    std::uint16_t y = 0;         // word 4: Y or i
    std::uint16_t intensity = 0; // word 5: INT or M
    std::int16_t deltaC = 0;     // word 6: distance to the detected colour, -1 for none
    std::uint16_t color = 0;     // word 7: detected teach row, 255 = failure
    std::uint16_t group = 0;     // word 8: detected colour group, 255 = failure
    std::uint16_t trigger = 0;   // word 9
    std::uint16_t temp = 0;      // word 10: sensor temperature
    std::uint16_t rawRed = 0;    // word 11, before calibration
    std::uint16_t rawGreen = 0;  // word 12
    std::uint16_t rawBlue = 0;   // word 13

    friend bool operator==(const MeasurementFrame&, const MeasurementFrame&) = default;
};

// Copies frameWords[0..13] into the frame. The caller passes the whole
// frame buffer, which still holds the previous frame's words past a short
// reply, so those values stay as they were.
void TakeMeasurement(const std::uint16_t* frameWords, MeasurementFrame& frame);
// The frame that frameWords[0..13] make.
MeasurementFrame FrameFromWords(const std::uint16_t* frameWords);

// The value of frame word 0 to 13 (the columns of sensor::kFrameColumns),
// deltaC signed; 0 for any other index.
int FrameWordValue(const MeasurementFrame& frame, int word);

// Swatch colour 0xRRGGBB from RED/16, GREEN/16, BLUE/16 (truncating). Signals
// above 4095 would give more than 8 bits; such a component is held at 255.
std::uint32_t CurrentColour(const MeasurementFrame& frame);

// Output lamps for a colour number, index i = OUTi. The number is taken
// apart from 16 down to 1, so 0..31 shows in binary and anything above 31
// (such as the failure value 255) lights all five. The display shows them
// only in EVALUATION MODE COL5.
std::array<bool, 5> OutputLamps(std::uint16_t colour);

} // namespace measure
