/*
 * Converts between the raw words of a reply and the named frame, and derives the display values
 * from it. TakeMeasurement and FrameWordValue use the same word order, so a change to one needs
 * the same change in the other. The functions keep no state.
 */
#include "measure/measurement_frame.h"

#include <algorithm>

namespace measure {

void TakeMeasurement(const std::uint16_t* frameWords, MeasurementFrame& frame) {
    frame.red = frameWords[0];
    frame.green = frameWords[1];
    frame.blue = frameWords[2];
    frame.x = frameWords[3];
    frame.y = frameWords[4];
    frame.intensity = frameWords[5];
    frame.deltaC = static_cast<std::int16_t>(frameWords[6]); // two's complement: 0xFFFF is -1
    frame.color = frameWords[7];
    frame.group = frameWords[8];
    frame.trigger = frameWords[9];
    frame.temp = frameWords[10];
    frame.rawRed = frameWords[11];
    frame.rawGreen = frameWords[12];
    frame.rawBlue = frameWords[13];
}

// The int result holds both 65535 from an unsigned word and -1 from deltaC.
int FrameWordValue(const MeasurementFrame& f, int word) {
    switch (word) {
    case 0:
        return f.red;
    case 1:
        return f.green;
    case 2:
        return f.blue;
    case 3:
        return f.x;
    case 4:
        return f.y;
    case 5:
        return f.intensity;
    case 6:
        return f.deltaC;
    case 7:
        return f.color;
    case 8:
        return f.group;
    case 9:
        return f.trigger;
    case 10:
        return f.temp;
    case 11:
        return f.rawRed;
    case 12:
        return f.rawGreen;
    case 13:
        return f.rawBlue;
    default:
        return 0;
    }
}

namespace {

std::uint32_t Component(std::uint16_t signal) {
    // 4095 / 16 gives 255, while 4096 / 16 gives 256, which would spill into the neighbouring
    // colour byte if not held.
    return std::min<std::uint32_t>(signal / 16u, 255u);
}

} // namespace

MeasurementFrame FrameFromWords(const std::uint16_t* frameWords) {
    MeasurementFrame frame;
    TakeMeasurement(frameWords, frame);
    return frame;
}

std::uint32_t CurrentColour(const MeasurementFrame& frame) {
    return Component(frame.red) << 16 | Component(frame.green) << 8 | Component(frame.blue);
}

std::array<bool, 5> OutputLamps(std::uint16_t colour) {
    std::array<bool, 5> lamps{};
    int v = colour;
    for (int bit = 4; bit >= 1; --bit) {
        const int weight = 1 << bit;
        // For 5, weight 4 is taken and the remaining 1 lights lamp 0. For 255, the weights 16, 8,
        // 4 and 2 leave 225, so lamp 0 lights too.
        if (v >= weight) {
            lamps[static_cast<std::size_t>(bit)] = true;
            v -= weight;
        }
    }
    lamps[0] = v >= 1;
    return lamps;
}

} // namespace measure
