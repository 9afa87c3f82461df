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

namespace {

std::uint32_t Component(std::uint16_t signal) {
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
        if (v >= weight) {
            lamps[static_cast<std::size_t>(bit)] = true;
            v -= weight;
        }
    }
    lamps[0] = v >= 1;
    return lamps;
}

} // namespace measure
