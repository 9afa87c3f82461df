/*
 * Turns an RGB reading into three coordinates and matches such coordinates against the teach table
 * to pick a colour row. The calculation mode decides how the coordinates are formed and whether a
 * row is checked in 2D or 3D; the evaluation mode decides which of the checked rows wins.
 * Distances stay squared whole numbers while rows are compared, and the root is taken only for the
 * reported deltaC. No state is kept between calls.
 */
#include "sim/evaluation.h"

#include "sensor/sensor_facts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace sim {
namespace {

namespace W = config::Word;
namespace T = config::TeachWord;

constexpr int kFullScale = sensor::kFullScale;

struct RowCheck {
    long long distanceSquared = 0;
    bool colourInside = false;    // within CTO (2D) or TOL (3D)
    bool intensityInside = false; // within ITO (2D); always true in 3D
};

// Tolerances are squared instead of taking a root, and the limits are inclusive: dx 3 and dy 4
// give 25, which is inside a tolerance of 5. In 3D the third coordinate is part of the distance,
// so it has no separate check.
RowCheck CheckRow(const Coordinates& m, const TeachTable& table, int row, bool threeD) {
    const long long dx = m.first - TeachCell(table, row, T::X);
    const long long dy = m.second - TeachCell(table, row, T::Y);
    RowCheck check;
    if (threeD) {
        const long long di = m.third - TeachCell(table, row, T::Int3D);
        const long long tol = TeachCell(table, row, T::Tol3D);
        check.distanceSquared = dx * dx + dy * dy + di * di;
        check.colourInside = check.distanceSquared <= tol * tol;
        check.intensityInside = true;
    } else {
        const long long cto = TeachCell(table, row, T::Cto2D);
        check.distanceSquared = dx * dx + dy * dy;
        check.colourInside = check.distanceSquared <= cto * cto;
        check.intensityInside =
            std::abs(m.third - TeachCell(table, row, T::Int2D)) <= TeachCell(table, row, T::Ito2D);
    }
    return check;
}

std::int16_t DeltaOf(long long distanceSquared) {
    const double distance = std::sqrt(static_cast<double>(distanceSquared));
    // Rounds to the nearest whole number and caps it so that it fits 16 signed bits: a square of
    // 50 gives 7.
    return static_cast<std::int16_t>(std::min(std::lround(distance), 32767L));
}

} // namespace

Coordinates ComputeCoordinates(const Rgb& c, std::uint16_t calculationMode) {
    Coordinates out;
    const bool siM = calculationMode == config::CalculationMode::SiM2D ||
                     calculationMode == config::CalculationMode::SiM3D;
    if (!siM) {
        const int sum = c.red + c.green + c.blue;
        // A black reading has no sum to divide by. Red 100, green 50, blue 50 give half and a
        // quarter of full scale.
        if (sum > 0) {
            out.first = kFullScale * c.red / sum;
            out.second = kFullScale * c.green / sum;
        }
        out.third = sum / 3;
        return out;
    }
    const int maximum = std::max({c.red, c.green, c.blue});
    const int minimum = std::min({c.red, c.green, c.blue});
    const int span = maximum - minimum;
    out.third = maximum;
    if (maximum > 0)
        out.first = kFullScale * span / maximum;
    if (span > 0) {
        // Hue in degrees by the usual six-sector formula.
        double hue = 0;
        if (maximum == c.red)
            hue = 60.0 * (c.green - c.blue) / span;
        else if (maximum == c.green)
            hue = 60.0 * (c.blue - c.red) / span + 120.0;
        else
            hue = 60.0 * (c.red - c.green) / span + 240.0;
        // Red 200, green 100, blue 150 give -30 degrees, which becomes 330.
        if (hue < 0)
            hue += 360.0;
        out.second = std::clamp(static_cast<int>(hue * kFullScale / 360.0), 0, kFullScale);
    }
    return out;
}

Evaluation Evaluate(const Coordinates& measured, const ParameterBlock& block,
                    const TeachTable& table) {
    Evaluation result;
    // Too dark a reading returns the untouched default result; one equal to the limit is still
    // evaluated.
    if (measured.third < block[W::IntLim])
        return result;

    const std::uint16_t mode = block[W::EvaluationMode];
    const bool threeD = config::CalculationMode::Is3D(block[W::CalculationMode]);
    // COL5 checks five rows whatever MaxVecNo says; the other modes are capped at the table's
    // size.
    const int rows = mode == config::EvaluationMode::Col5
                         ? 5
                         : std::min<int>(block[W::MaxVecNo], config::kTeachRows);

    std::optional<int> hit;
    long long hitDistance = 0;
    long long lastDistance = -1;
    for (int row = 0; row < rows; ++row) {
        const RowCheck check = CheckRow(measured, table, row, threeD);
        lastDistance = check.distanceSquared;
        bool candidate = false;
        switch (mode) {
        case config::EvaluationMode::FirstHit:
            candidate = check.colourInside && check.intensityInside;
            if (candidate && !hit) {
                hit = row;
                hitDistance = check.distanceSquared;
            }
            // The loop runs on after a hit, but later rows cannot replace it.
            continue;
        case config::EvaluationMode::MinDist:
            // The colour tolerance is ignored here, so in 3D the nearest row wins at any distance.
            candidate = check.intensityInside;
            break;
        default: // BEST HIT, COL5
            candidate = check.colourInside && check.intensityInside;
            break;
        }
        // The strict comparison lets the lower row keep a tie: squares 40, 25, 25 pick row 1.
        if (candidate && (!hit || check.distanceSquared < hitDistance)) {
            hit = row;
            hitDistance = check.distanceSquared;
        }
    }

    if (!hit) {
        // Without a hit, FIRST HIT reports the distance to the last row checked; -1 means no row
        // was.
        if (mode == config::EvaluationMode::FirstHit && lastDistance >= 0)
            result.deltaC = DeltaOf(lastDistance);
        return result;
    }
    result.colour = static_cast<std::uint16_t>(*hit);
    result.group = block[W::ColorGroup] != 0 ? TeachCell(table, *hit, T::Group) : result.colour;
    result.deltaC = DeltaOf(hitDistance);
    return result;
}

} // namespace sim
