// One measurement frame as a line of text: the 14 values of the frame's
// columns (sensor::kFrameColumns: RED GREEN BLUE X/s Y/i INT/M deltaC COLOR
// GROUP TRIGGER TEMP rawRED rawGREEN rawBLUE) in decimal, separated by tabs,
// the signed one (deltaC) with its sign, ended by a newline.
#pragma once

#include "measure/measurement_frame.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace measure {

// Each unsigned value of up to 5 digits ("65535"), a signed one of up to 6
// characters ("-32768"), a tab between two values and the newline.
inline constexpr std::size_t kFrameLineCapacity = [] {
    std::size_t chars = 0;
    for (const sensor::FrameColumn& column : sensor::kFrameColumns)
        chars += (column.isSigned ? 6 : 5) + 1; // the value and its tab or newline
    return chars;
}();

// Room for one line, kept by the caller and reused from frame to frame so
// that writing a line allocates nothing.
using FrameLineChars = std::array<char, kFrameLineCapacity>;

// Writes the frame's line into room and returns it (newline included).
std::string_view FrameLine(const MeasurementFrame& frame, FrameLineChars& room);

} // namespace measure
