// The drift alarm of the live statistics: a taught colour's frames that break
// rule 1 of an axis's I-MR chart (beyond its control limits) or the T^2 limit
// of (X, Y), M frames of that colour in a row for one signal, set the
// colour's alarm with that signal; a signal that does so later while it lasts
// joins it. M frames of the colour in a row that break nothing end it. Frames
// of other colours in between neither break nor end a run, so a product that
// comes and goes is judged on its own frames. The alarm comes before the
// colour leaves its tolerance: the control limits lie well inside the taught
// region of a capable process.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace quality {

inline constexpr int kDefaultAlarmFrames = 5;
// Colours 0 to 30, the teach table's rows.
inline constexpr int kAlarmColours = 31;

// The signals of one frame that broke their limits, as bits.
namespace Broken {
inline constexpr std::uint8_t X = 1;
inline constexpr std::uint8_t Y = 2;
inline constexpr std::uint8_t Int = 4;
inline constexpr std::uint8_t T2 = 8;
inline constexpr int kSignals = 4;
} // namespace Broken

struct ColourAlarm {
    int colour = 0;
    std::uint8_t signalBits = 0; // Broken bits in alarm

    friend bool operator==(const ColourAlarm&, const ColourAlarm&) = default;
};

// A colour's alarm changed from `before` to `after` (Broken bits).
struct AlarmChange {
    int colour = 0;
    std::uint8_t before = 0;
    std::uint8_t after = 0;

    friend bool operator==(const AlarmChange&, const AlarmChange&) = default;
};

class DriftAlarm {
public:
    explicit DriftAlarm(int framesInARow = kDefaultAlarmFrames);

    int framesInARow() const { return framesInARow_; }
    // The verdict on one frame of the colour (Broken bits); the change when
    // the colour's alarm changed. Colours outside 0 to 30 are not judged.
    std::optional<AlarmChange> Take(int colour, std::uint8_t broken);
    // The signals in alarm of one colour.
    std::uint8_t Active(int colour) const;
    // Every colour in alarm, in colour order.
    std::vector<ColourAlarm> ActiveAlarms() const;
    bool any() const;
    // No alarm and no run: a new start.
    void Clear();

private:
    struct Runs {
        std::array<int, Broken::kSignals> breaking{}; // frames in a row beyond
        int within = 0; // frames in a row that broke nothing, while in alarm
        std::uint8_t active = 0;
    };
    int framesInARow_;
    std::array<Runs, kAlarmColours> colours_{};
};

// The names of the signals in alarm, in the order X, Y, INT, T2 (the
// calculation mode's names of the axes where given: "s", "i", "M" in the
// s i M modes).
struct AxisNames {
    const char* first = "X";
    const char* second = "Y";
    const char* third = "INT";
    const char* joint = "T2";
};
std::vector<const char*> SignalNames(std::uint8_t signalBits, const AxisNames& names = {});
// The JSON names of the signals: "x", "y", "intensity", "t2".
std::vector<const char*> SignalJsonNames(std::uint8_t signalBits);

} // namespace quality
