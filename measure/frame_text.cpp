#include "measure/frame_text.h"

#include <charconv>

namespace measure {

std::string_view FrameLine(const MeasurementFrame& f, FrameLineChars& room) {
    char* out = room.data();
    char* const end = room.data() + room.size();
    for (const sensor::FrameColumn& column : sensor::kFrameColumns) {
        // The room holds the longest line, so every value fits.
        out = std::to_chars(out, end, FrameWordValue(f, column.word)).ptr;
        *out++ = column.word + 1 < kFrameWordCount ? '\t' : '\n';
    }
    return {room.data(), static_cast<std::size_t>(out - room.data())};
}

} // namespace measure
