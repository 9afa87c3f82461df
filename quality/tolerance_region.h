// A taught row's tolerance region and where a measured point lies against
// it. 2D modes: a cylinder, (X-X0)^2 + (Y-Y0)^2 <= CTO^2 and |INT-INT0| <= ITO;
// 3D modes: the sphere (X-X0)^2 + (Y-Y0)^2 + (INT-INT0)^2 <= TOL^2. The
// distance as a fraction of the tolerance is 1 on the region's border: in 2D
// the larger of sqrt(dX^2 + dY^2) / CTO and |dINT| / ITO, in 3D the distance
// over TOL. A zero tolerance gives 0 at the centre and infinity elsewhere.
#pragma once

#include "config/parameter_model.h"

#include <array>
#include <cstdint>

namespace quality {

// The three values of a line: X, Y and INT (s, i and M in the s i M modes).
inline constexpr int kAxes = 3;
using Point = std::array<int, kAxes>;

struct ToleranceRegion {
    bool threeD = false;
    Point centre{};
    int colourTolerance = 0;    // CTO in 2D, TOL in 3D
    int intensityTolerance = 0; // ITO in 2D, TOL in 3D

    // Half the width between the lower and upper tolerance limit of an
    // axis: CTO for X and Y and ITO for INT in 2D, TOL for all three in 3D.
    int HalfWidth(int axis) const { return axis == 2 ? intensityTolerance : colourTolerance; }
    // Exact, in integers.
    bool Inside(const Point& p) const;
    double Fraction(const Point& p) const;
    // Whether the two regions share a point (cylinders in 2D, spheres in 3D).
    bool Intersects(const ToleranceRegion& other) const;
};

// Row n of a teach table read with the calculation mode's layout: 2D words
// X, Y, CTO, INT, ITO; 3D words X, Y, INT, TOL, 1.
ToleranceRegion RegionOfRow(const config::TeachVector& row, std::uint16_t calculationMode);

} // namespace quality
