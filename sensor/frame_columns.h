// The 14 words of a measurement frame (the first words of an order-8
// response) in one table: for each its word index, its name, the label the
// views show, the column of the record file, the JSON name and whether it is
// signed. Everything that names or lists a frame's values reads it from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sensor {

struct FrameColumn {
    int word;                    // in the frame
    std::string_view name;       // as the sensor's documentation names it, e.g. "X/s"
    std::string_view label;      // as the views show it, e.g. "X s"
    std::string_view recordName; // the record file's column; empty: not recorded
    std::string_view json;       // camelCase, e.g. "deltaC"
    bool isSigned;               // 16-bit two's complement; else unsigned 16-bit
};

inline constexpr int kFrameColumnCount = 14;

// X, Y and INT are s, i and M in the s i M calculation modes.
// clang-format off
inline constexpr std::array<FrameColumn, kFrameColumnCount> kFrameColumns{{
//   word name        label      record     json         signed
    {0,  "RED",      "RED",     "RED",     "red",       false},
    {1,  "GREEN",    "GREEN",   "GREEN",   "green",     false},
    {2,  "BLUE",     "BLUE",    "BLUE",    "blue",      false},
    {3,  "X/s",      "X s",     "X s",     "x",         false},
    {4,  "Y/i",      "Y i",     "Y i",     "y",         false},
    {5,  "INT/M",    "INT M",   "INT M",   "intensity", false},
    {6,  "deltaC",   "delta C", "delta C", "deltaC",    true},  // distance to the colour hit, -1 for none
    {7,  "COLOR",    "COLOR",   "COLOR",   "color",     false}, // teach row hit, kNoColour for none
    {8,  "GROUP",    "GROUP",   "GROUP",   "group",     false}, // colour group hit, kNoColour for none
    {9,  "TRIGGER",  "TRIGGER", "TRIGGER", "trigger",   false},
    {10, "TEMP",     "TEMP",    "TEMP",    "temp",      false}, // sensor temperature
    {11, "rawRED",   "rawRED",  "",        "rawRed",    false}, // before the calibration factor
    {12, "rawGREEN", "rawGREEN","",        "rawGreen",  false},
    {13, "rawBLUE",  "rawBLUE", "",        "rawBlue",   false},
}};
// clang-format on

// COLOR and GROUP of a frame without a colour hit.
inline constexpr std::uint16_t kNoColour = 255;

// The rows stand at their own word index, and the recorded columns come
// first: a data line holds the frame's first words.
constexpr bool FrameTableIsConsistent() {
    bool pastRecorded = false;
    for (std::size_t i = 0; i < kFrameColumns.size(); ++i) {
        const FrameColumn& c = kFrameColumns[i];
        if (c.word != static_cast<int>(i))
            return false;
        if (c.recordName.empty())
            pastRecorded = true;
        else if (pastRecorded)
            return false;
    }
    return true;
}
static_assert(FrameTableIsConsistent());

} // namespace sensor
