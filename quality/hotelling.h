// Joint drift of (X, Y): Hotelling's T^2 of a line against a baseline of m
// lines with mean vector xbar and sample covariance S,
//   T^2 = (x - xbar)' S^-1 (x - xbar),
// and its upper control limit for individual future observations at the
// 99.73 % level (p = 2 variables):
//   UCL = p (m + 1)(m - 1) / (m (m - p)) F(0.9973; p, m - p).
// For p = 2 the F distribution has a closed form: F(x; 2, v) = 1 - (1 + 2x/v)^(-v/2),
// so its quantile is F^-1(q; 2, v) = (v / 2)((1 - q)^(-2/v) - 1).
#pragma once

#include "quality/moments.h"

#include <cstdint>
#include <optional>

namespace quality {

inline constexpr double kControlLevel = 0.9973;

// The q-quantile of the F distribution with 2 and v degrees of freedom.
double FQuantileTwo(double q, double v);
// The limit above for a baseline of m lines (m > 2).
double T2Limit(std::int64_t m, double level = kControlLevel);

struct T2Chart {
    std::int64_t baselineLines = 0;
    double meanX = 0, meanY = 0;
    double xx = 0, yy = 0, xy = 0; // S
    double limit = 0;
    double Value(int x, int y) const;
};

// None below three lines or with a singular covariance (all points on a line).
std::optional<T2Chart> T2ChartFrom(const Covariance& baseline);

} // namespace quality
