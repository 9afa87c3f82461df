/*
 * Keeps points in a store of fixed size and searches them through a chosen projection. Add fills
 * entries in order, and both searches scan only the first count_ entries, so leftovers of an
 * earlier recording are not found.
 */
#include "teach/recorded_points.h"

#include <limits>

namespace teach {

ProjectedPoint Project(const RecordedPoint& point, Projection projection) {
    switch (projection) {
    case Projection::XY:
        return {point.x, point.y};
    case Projection::XInt:
        return {point.x, point.intensity};
    case Projection::YInt:
        break;
    }
    // YInt leaves the switch to end here, so the function returns a point for any value.
    return {point.y, point.intensity};
}

RecordedPoints::RecordedPoints() : store_(static_cast<std::size_t>(kCapacity)) {}

int RecordedPoints::Add(double x, double y, double intensity) {
    if (full())
        return -1;
    store_[static_cast<std::size_t>(count_)] = {x, y, intensity};
    return count_++;
}

// A result of 0 can mean a match in entry 0, no match, or an empty store.
int RecordedPoints::FirstMatch(Projection projection, double h, double v) const {
    for (int entry = 0; entry < count_; ++entry) {
        const ProjectedPoint p = Project(at(entry), projection);
        if (p.h == h && p.v == v)
            return entry;
    }
    return 0;
}

int RecordedPoints::Nearest(Projection projection, double h, double v, double hScale,
                            double vScale) const {
    int nearest = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int entry = 0; entry < count_; ++entry) {
        const ProjectedPoint p = Project(at(entry), projection);
        const double dh = (p.h - h) * hScale;
        const double dv = (p.v - v) * vScale;
        // Squared distances order the same way as distances, so no root is needed. With scales 100
        // and 1, a point 0.1 off in h counts 10 pixels and loses to one 5 off in v.
        const double d = dh * dh + dv * dv;
        if (d < best) {
            best = d;
            nearest = entry;
        }
    }
    return nearest;
}

} // namespace teach
