/*
 * Builds a tolerance region from a teach row and answers where points and other regions lie
 * against it. The mode is read once, in RegionOfRow; the tests then go by the threeD flag alone.
 */
#include "quality/tolerance_region.h"

#include "sensor/parameter_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quality {

namespace {

// Keeps a zero tolerance from dividing 0 by 0.
double Ratio(double distance, double tolerance) {
    if (tolerance > 0)
        return distance / tolerance;
    return distance > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

// 64 bits are needed: 65535 squared is 4294836225, too large for 32.
std::int64_t Square(std::int64_t v) {
    return v * v;
}

} // namespace

bool ToleranceRegion::Inside(const Point& p) const {
    const std::int64_t dx = p[0] - centre[0], dy = p[1] - centre[1], di = p[2] - centre[2];
    if (threeD)
        return Square(dx) + Square(dy) + Square(di) <= Square(colourTolerance);
    return Square(dx) + Square(dy) <= Square(colourTolerance) &&
           std::llabs(di) <= intensityTolerance;
}

// In 2D, with CTO 10, ITO 4 and offsets 3, 4, 3, the ratios are 0.5 and 0.75, so the result is
// 0.75.
double ToleranceRegion::Fraction(const Point& p) const {
    const double dx = p[0] - centre[0], dy = p[1] - centre[1], di = p[2] - centre[2];
    if (threeD)
        return Ratio(std::sqrt(dx * dx + dy * dy + di * di), colourTolerance);
    return std::max(Ratio(std::hypot(dx, dy), colourTolerance),
                    Ratio(std::abs(di), intensityTolerance));
}

// Touching counts as intersecting. Both regions must come from the same mode, since only this
// one's flag is read.
bool ToleranceRegion::Intersects(const ToleranceRegion& other) const {
    const double dx = centre[0] - other.centre[0], dy = centre[1] - other.centre[1];
    const double di = centre[2] - other.centre[2];
    if (threeD)
        return std::sqrt(dx * dx + dy * dy + di * di) <=
               double(colourTolerance) + other.colourTolerance;
    return std::hypot(dx, dy) <= double(colourTolerance) + other.colourTolerance &&
           std::abs(di) <= double(intensityTolerance) + other.intensityTolerance;
}

ToleranceRegion RegionOfRow(const config::TeachVector& row, std::uint16_t calculationMode) {
    ToleranceRegion r;
    r.threeD = config::CalculationMode::Is3D(calculationMode);
    r.centre[0] = row[0];
    r.centre[1] = row[1];
    if (r.threeD) {
        r.centre[2] = row[2];
        // Both are set, so HalfWidth gives TOL for INT too.
        r.colourTolerance = r.intensityTolerance = row[3];
    } else {
        r.centre[2] = row[3];
        r.colourTolerance = row[2];
        r.intensityTolerance = row[4];
    }
    return r;
}

} // namespace quality
