/*
 * Counts, per colour and signal, the frames in a row that break a limit, and turns long enough
 * runs into alarms. Take is the only method that moves the runs forward, and it reports an alarm
 * only when its set of signals changes.
 */
#include "quality/drift_alarm.h"

#include <algorithm>

namespace quality {

DriftAlarm::DriftAlarm(int framesInARow) : framesInARow_(std::max(1, framesInARow)) {}

std::optional<AlarmChange> DriftAlarm::Take(int colour, std::uint8_t broken) {
    if (colour < 0 || colour >= kAlarmColours)
        return std::nullopt;
    Runs& runs = colours_[static_cast<std::size_t>(colour)];
    // Copied first, because the whole record may be reset below.
    const std::uint8_t before = runs.active;
    for (int s = 0; s < Broken::kSignals; ++s) {
        const auto bit = static_cast<std::uint8_t>(1U << s);
        int& run = runs.breaking[static_cast<std::size_t>(s)];
        run = (broken & bit) ? run + 1 : 0;
        if (run >= framesInARow_)
            runs.active |= bit;
    }
    // Any broken signal, even one not in alarm, restarts the quiet count. With 3 frames in a row
    // required, two quiet frames and then a break need three more quiet ones to end the alarm,
    // which clears all its signals together.
    if (broken)
        runs.within = 0;
    else if (runs.active && ++runs.within >= framesInARow_)
        runs = {};
    if (runs.active == before)
        return std::nullopt;
    return AlarmChange{colour, before, runs.active};
}

std::uint8_t DriftAlarm::Active(int colour) const {
    if (colour < 0 || colour >= kAlarmColours)
        return 0;
    return colours_[static_cast<std::size_t>(colour)].active;
}

std::vector<ColourAlarm> DriftAlarm::ActiveAlarms() const {
    std::vector<ColourAlarm> alarms;
    for (int c = 0; c < kAlarmColours; ++c)
        if (const std::uint8_t a = Active(c))
            alarms.push_back({c, a});
    return alarms;
}

bool DriftAlarm::any() const {
    return std::any_of(colours_.begin(), colours_.end(),
                       [](const Runs& runs) { return runs.active != 0; });
}

void DriftAlarm::Clear() {
    colours_ = {};
}

std::vector<const char*> SignalNames(std::uint8_t signalBits, const AxisNames& names) {
    // The order must match the Broken bits, as the name at index s stands for bit s.
    const std::array<const char*, Broken::kSignals> all{names.first, names.second, names.third,
                                                        names.joint};
    std::vector<const char*> out;
    for (int s = 0; s < Broken::kSignals; ++s)
        if (signalBits & (1U << s))
            out.push_back(all[static_cast<std::size_t>(s)]);
    return out;
}

std::vector<const char*> SignalJsonNames(std::uint8_t signalBits) {
    return SignalNames(signalBits, {"x", "y", "intensity", "t2"});
}

} // namespace quality
