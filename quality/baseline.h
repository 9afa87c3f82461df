// The baseline of a colour's control charts: per axis the mean and mean
// moving range (the I-MR limits), and the (X, Y) mean and covariance (the T^2
// chart). Taken from the first N lines of the colour, or from a span of lines
// chosen by hand.
#pragma once

#include "quality/control_chart.h"
#include "quality/hotelling.h"
#include "quality/moments.h"
#include "quality/tolerance_region.h"

#include <array>
#include <optional>

namespace quality {

inline constexpr std::size_t kDefaultBaselineLines = 100;

struct Baseline {
    std::int64_t lines = 0;
    std::array<std::optional<ChartLimits>, kAxes> limits; // none below two lines
    std::optional<T2Chart> t2;
};

// Takes the baseline's lines in file order.
class BaselineBuilder {
public:
    void Add(const Point& p);
    std::int64_t count() const { return covariance_.count(); }
    Baseline Build() const;

private:
    std::array<Moments, kAxes> moments_;
    std::array<MovingRange, kAxes> ranges_;
    Covariance covariance_;
    Point last_{};
};

} // namespace quality
