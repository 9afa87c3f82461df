/*
 * Feeds each point to per-axis means and moving ranges and to the covariance of the first two
 * axes; a single point leaves no moving range, so no axis gets limits.
 */
#include "quality/baseline.h"

#include <cstdlib>

namespace quality {

void BaselineBuilder::Add(const Point& p) {
    for (std::size_t a = 0; a < kAxes; ++a) {
        if (count() > 0)
            ranges_[a].Add(std::abs(p[a] - last_[a]));
        moments_[a].Add(p[a]);
    }
    covariance_.Add(p[0], p[1]);
    last_ = p;
}

Baseline BaselineBuilder::Build() const {
    Baseline b;
    b.lines = count();
    for (std::size_t a = 0; a < kAxes; ++a)
        if (const auto mr = ranges_[a].Mean())
            b.limits[a] = LimitsFrom(moments_[a].Mean(), *mr);
    b.t2 = T2ChartFrom(covariance_);
    return b;
}

} // namespace quality
