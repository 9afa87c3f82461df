/*
 * Sets the control limit and the plotted value of a two-variable drift chart: T2ChartFrom freezes
 * a baseline's means and covariance with their limit, and Value then measures later points against
 * them.
 */
#include "quality/hotelling.h"

#include <cmath>

namespace quality {

double FQuantileTwo(double q, double v) {
    return v / 2 * (std::pow(1 - q, -2 / v) - 1);
}

double T2Limit(std::int64_t m, double level) {
    const double n = double(m), p = 2;
    return p * (n + 1) * (n - 1) / (n * (n - p)) * FQuantileTwo(level, n - p);
}

double T2Chart::Value(int x, int y) const {
    const double dx = x - meanX, dy = y - meanY;
    const double det = xx * yy - xy * xy;
    return (yy * dx * dx - 2 * xy * dx * dy + xx * dy * dy) / det;
}

std::optional<T2Chart> T2ChartFrom(const Covariance& baseline) {
    const std::int64_t m = baseline.count();
    if (m < 3)
        return std::nullopt;
    T2Chart chart{
        m,         baseline.MeanX(), baseline.MeanY(), baseline.Xx(), baseline.Yy(), baseline.Xy(),
        T2Limit(m)};
    const double det = chart.xx * chart.yy - chart.xy * chart.xy;
    // The determinant is judged against the product of the variances, so the scale of the data
    // does not matter; the negated comparison also rejects NaN.
    if (!(det > 1e-12 * (chart.xx * chart.yy + 1e-300)))
        return std::nullopt;
    return chart;
}

} // namespace quality
