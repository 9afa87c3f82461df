/*
 * Turns one measurement frame into a line of decimal text in the caller's room, without
 * allocating.
 */
#include "measure/frame_text.h"

#include <charconv>

namespace measure {

std::string_view FrameLine(const MeasurementFrame& f, FrameLineChars& room) {
    const int values[kFrameWordCount] = {f.red,       f.green,  f.blue,     f.x,      f.y,
                                         f.intensity, f.deltaC, f.color,    f.group,  f.trigger,
                                         f.temp,      f.rawRed, f.rawGreen, f.rawBlue};
    char* out = room.data();
    char* const end = room.data() + room.size();
    for (int i = 0; i < kFrameWordCount; ++i) {
        // The room holds the longest line, so every value fits.
        out = std::to_chars(out, end, values[i]).ptr;
        *out++ = i + 1 < kFrameWordCount ? '\t' : '\n';
    }
    // to_chars writes no terminating zero, so the length comes from out; the view points into room
    // and holds only until the next line overwrites it.
    return {room.data(), static_cast<std::size_t>(out - room.data())};
}

} // namespace measure
