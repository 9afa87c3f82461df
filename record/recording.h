// The recording loops as short routines over hooks: the counted and the
// continuous recording (one order 8 per cycle, cycles an interval apart from
// start to start) and the triggered recording (the frames the sensor sends
// by itself between order 30 with 1 and order 30 with 0). The page and
// kalvoro3ctl record fill the hooks: take the frame, show it, write its line.
#pragma once

#include "measure/measurement_frame.h"

#include <chrono>
#include <functional>

namespace com232 {
class Com232;
struct SharedFlags;
} // namespace com232

namespace record {

// Sleeps in a local event loop (other callbacks run there) for at most the
// given time and returns early once GoRunning is cleared, at the end of the
// event pass that cleared it. Never spins.
void PauseWhileRunning(com232::SharedFlags& flags, std::chrono::milliseconds time);

struct RecordLoopHooks {
    std::function<void(const measure::MeasurementFrame&)> FrameReceived; // each frame taken
    // After every cycle, failed or not: the mode's counters. Clearing
    // GoRunning here (the count is reached) ends the recording.
    std::function<void()> CycleEnded;
    // The monotonic clock and the wait between cycles; empty: the real clock
    // and PauseWhileRunning (tests give a fake clock).
    std::function<std::chrono::milliseconds()> Clock;
    std::function<void(std::chrono::milliseconds)> Pause;
};

// Sets GoRunning and runs cycles until it is 0: STOP, a change of record
// mode, the count reached, a link fault.
void RecordLoop(com232::Com232& link, std::chrono::milliseconds interval,
                const RecordLoopHooks& hooks);

// Order 30 with 1; when the sensor took it, GoRunning is set and every frame
// it sends is handed to frameReceived until GoRunning is 0. Order 30 with 0
// is sent in every case; its result is not examined.
void TriggeredRecording(com232::Com232& link,
                        const std::function<void(const measure::MeasurementFrame&)>& frameReceived);

} // namespace record
