// When a frame was taken and its number: a consumer of the frames sees a
// lost frame as a gap in seq and a repeated one as the same seq again.
#pragma once

#include <chrono>
#include <cstdint>

namespace publish {

struct FrameStamp {
    std::uint64_t seq = 0; // 1, 2, … per run (live frames; replayed ones count apart)
    std::chrono::system_clock::time_point taken;
};

} // namespace publish
