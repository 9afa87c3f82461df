// The individuals and moving-range (I-MR) chart of one axis: centre and
// limits from a baseline (centre = the baseline's mean, limits = centre +-
// 2.66 x the baseline's mean moving range, i.e. +- 3 sigma with sigma = mean
// MR / 1.128; the MR chart's upper limit 3.267 x mean MR), and the Western
// Electric rules checked line by line in file order:
//   rule 1: the line lies beyond a limit (beyond 3 sigma);
//   rule 2: two of the last three lines beyond 2 sigma on one side;
//   rule 3: four of the last five lines beyond 1 sigma on one side;
//   rule 4: the last eight lines on one side of the centre.
// A rule is flagged on the line that completes its pattern, that line being
// one of those beyond the zone (rule 2 and 3); every such line counts once.
#pragma once

#include <array>
#include <cstdint>

namespace quality {

struct ChartLimits {
    double centre = 0;
    double lower = 0;
    double upper = 0;
    double mrMean = 0;  // the baseline's mean moving range
    double mrUpper = 0; // the MR chart's upper limit
    double Sigma() const;
};

inline constexpr double kIndividualsFactor = 2.66; // 3 / 1.128
inline constexpr double kRangeFactor = 3.267;      // D4 of a range of two

ChartLimits LimitsFrom(double mean, double mrMean);

// The rules a line breaks, as bits.
namespace Rule {
inline constexpr std::uint8_t Beyond = 1;
inline constexpr std::uint8_t TwoOfThree = 2;
inline constexpr std::uint8_t FourOfFive = 4;
inline constexpr std::uint8_t EightOnOneSide = 8;
} // namespace Rule

// Checks the lines of one axis one after the other.
class RuleTracker {
public:
    explicit RuleTracker(const ChartLimits& limits) : limits_(limits) {}
    std::uint8_t Take(double value);

private:
    ChartLimits limits_;
    // Of the last five lines, newest first: the side (-1, 0, +1) and how many
    // sigmas it lies beyond (0 to 3).
    std::array<int, 5> side_{};
    std::array<int, 5> zone_{};
    int taken_ = 0;
    int run_ = 0; // lines in a row on side_[0]'s side
};

// Lines flagged per rule; a removed line takes its flags away again.
struct RuleCounts {
    std::int64_t beyond = 0;
    std::int64_t twoOfThree = 0;
    std::int64_t fourOfFive = 0;
    std::int64_t eightOnOneSide = 0;
    void Add(std::uint8_t flags, int sign = 1);
    void Remove(std::uint8_t flags) { Add(flags, -1); }
};

} // namespace quality
