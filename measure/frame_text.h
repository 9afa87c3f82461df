// One measurement frame as a line of text: the 14 values RED GREEN BLUE X/s
// Y/i INT/M deltaC COLOR GROUP TRIGGER TEMP rawRED rawGREEN rawBLUE in
// decimal, separated by tabs, deltaC signed, ended by a newline.
#pragma once

#include "measure/measurement_frame.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace measure {

// Thirteen values of up to 5 digits, deltaC of up to 6 characters ("-32768"),
// 13 tabs and the newline.
inline constexpr std::size_t kFrameLineCapacity = 13 * 5 + 6 + 13 + 1;

// Room for one line, kept by the caller and reused from frame to frame so
// that writing a line allocates nothing.
using FrameLineChars = std::array<char, kFrameLineCapacity>;

// Writes the frame's line into room and returns it (newline included).
std::string_view FrameLine(const MeasurementFrame& frame, FrameLineChars& room);

} // namespace measure
