// The teach vectors as tolerance figures in the live colour graphs: one
// ellipse per graph and row, the extents that scale the views, and the
// intensity band of the selected row.
#pragma once

#include "config/parameter_model.h"
#include "measure/live_view.h"

#include <array>
#include <cstdint>

namespace measure {

// A row's values in signed 32-bit, so that X - T1 may be negative. In the 2D
// modes T1 is the colour tolerance and T2 the intensity tolerance; in the 3D
// modes both are the single tolerance.
struct TeachPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t t1 = 0;
    std::int32_t intensity = 0;
    std::int32_t t2 = 0;
    friend bool operator==(const TeachPoint&, const TeachPoint&) = default;
};

// Bounding rectangle of a full ellipse, corner (x1, y1) to corner (x2, y2).
struct EllipseRect {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const EllipseRect&, const EllipseRect&) = default;
};

// The four ellipses of one row; the 2D X/Y graph repeats the 3D X/Y figure.
struct RowFigures {
    EllipseRect xy3D;   // (X -/+ T1, Y -/+ T1)
    EllipseRect xInt3D; // (X -/+ T1, I -/+ T2)
    EllipseRect yInt3D; // (Y -/+ T1, I -/+ T2)
    EllipseRect xy2D;   // same as xy3D
    friend bool operator==(const RowFigures&, const RowFigures&) = default;
};

using TeachFigureSet = std::array<RowFigures, config::kTeachRows>;

// Words 0..4 of a vector read by calculation mode: 2D X, Y, T1 = word 2,
// I = word 3, T2 = word 4; 3D X, Y, I = word 2, T1 = T2 = word 3.
TeachPoint TeachPointOf(const config::TeachVector& vector, std::uint16_t calculationMode);

RowFigures FiguresOf(const TeachPoint& point);

// Figures of all 31 rows, taught or not; row r is drawn in RowColours[r].
TeachFigureSet TeachFigures(const config::TeachTable& table, std::uint16_t calculationMode);

// A row with X and Y both at most 10 counts as untaught.
bool IsTaught(const TeachPoint& point);

// Minima start at 10000 and maxima at 0; every taught row widens them by its
// tolerances; a pair whose maximum ends below its minimum is swapped, so with
// no taught row every pair is 0..10000.
Extents TeachExtents(const config::TeachTable& table, std::uint16_t calculationMode);

// Limits of the intensity band on the 2D intensity graph: intensity -/+
// tolerance, high at most 4096 and low at least 0. The band is drawn from
// (low, 0.0) to (high, 100.0), frame and fill kIntensityBandColour.
struct BandLimits {
    std::int32_t low = 0;
    std::int32_t high = 0;
    friend bool operator==(const BandLimits&, const BandLimits&) = default;
};
BandLimits IntensityBandRect(std::uint16_t intensity, std::uint16_t tolerance);

inline constexpr std::int32_t kIntensityBandMax = 4096;
inline constexpr double kIntensityBandBottom = 0.0;
inline constexpr double kIntensityBandTop = 100.0;
inline constexpr std::uint32_t kIntensityBandColour = 0x408080;

} // namespace measure
