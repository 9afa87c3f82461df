/*
 * Derives chart limits from a mean and a mean moving range, and checks values one at a time
 * against them. The tracker keeps only five sides and zones plus a run length, so its memory is
 * fixed and its flags depend on the order of the values.
 */
#include "quality/control_chart.h"

#include "quality/moments.h"

#include <cmath>

namespace quality {

double ChartLimits::Sigma() const {
    return mrMean / kMovingRangeD2;
}

// Mean 10 and mean range 1 give limits 7.34 and 12.66.
ChartLimits LimitsFrom(double mean, double mrMean) {
    return {mean, mean - kIndividualsFactor * mrMean, mean + kIndividualsFactor * mrMean, mrMean,
            kRangeFactor * mrMean};
}

std::uint8_t RuleTracker::Take(double value) {
    const double sigma = limits_.Sigma();
    const double offset = value - limits_.centre;
    const int side = offset > 0 ? 1 : (offset < 0 ? -1 : 0);
    int zone = 0;
    const double distance = std::abs(offset);
    // Compares with the stored limits, not 3 sigma, since the rounded 2.66 differs slightly from 3
    // / 1.128.
    if (value > limits_.upper || value < limits_.lower)
        zone = 3;
    else if (distance > 2 * sigma)
        zone = 2;
    else if (distance > sigma)
        zone = 1;
    for (int i = 4; i > 0; --i) {
        side_[static_cast<std::size_t>(i)] = side_[static_cast<std::size_t>(i - 1)];
        zone_[static_cast<std::size_t>(i)] = zone_[static_cast<std::size_t>(i - 1)];
    }
    side_[0] = side;
    zone_[0] = zone;
    if (taken_ < 5)
        ++taken_;
    // After the shift side_[1] is the previous line. A value on the centre ends the run; a change
    // of side starts it at 1.
    run_ = side != 0 && run_ > 0 && side_[1] == side ? run_ + 1 : (side != 0 ? 1 : 0);

    // Counts the current line too: zones 2, 0, 2 on one side flag TwoOfThree on the third line.
    const auto beyondOnSide = [&](int lines, int atLeast) {
        int n = 0;
        for (int i = 0; i < lines && i < taken_; ++i)
            n += side_[static_cast<std::size_t>(i)] == side &&
                 zone_[static_cast<std::size_t>(i)] >= atLeast;
        return n;
    };
    std::uint8_t flags = 0;
    if (zone == 3)
        flags |= Rule::Beyond;
    if (side != 0 && zone >= 2 && beyondOnSide(3, 2) >= 2)
        flags |= Rule::TwoOfThree;
    if (side != 0 && zone >= 1 && beyondOnSide(5, 1) >= 4)
        flags |= Rule::FourOfFive;
    if (run_ >= 8)
        flags |= Rule::EightOnOneSide;
    return flags;
}

void RuleCounts::Add(std::uint8_t flags, int sign) {
    beyond += sign * ((flags & Rule::Beyond) != 0);
    twoOfThree += sign * ((flags & Rule::TwoOfThree) != 0);
    fourOfFive += sign * ((flags & Rule::FourOfFive) != 0);
    eightOnOneSide += sign * ((flags & Rule::EightOnOneSide) != 0);
}

} // namespace quality
