/*
 * Turns recorded points into a teach row. TeachFromPoints averages them, takes their distances
 * from that mean and lets NearestRank pick the tolerance; RegionOfGridRow then gives the new row
 * the shape that OverlappingRows compares with the rest of the table.
 */
#include "quality/span_teach.h"

#include "sensor/parameter_codes.h"

#include <algorithm>
#include <cmath>

namespace quality {

namespace {

// Limits a value to what a teach word can hold. A fraction would be cut off, so callers round
// first.
std::uint16_t Word(double v) {
    return static_cast<std::uint16_t>(std::clamp(v, 0.0, 65535.0));
}

} // namespace

// The values come by copy because nth_element reorders them.
double NearestRank(std::vector<double> values, double q) {
    if (values.empty())
        return 0.0;
    // The 1e-9 stops a product a hair above 997 from giving rank 998. The limits keep the rank
    // within the values: 10 values at 0.997 give rank 10.
    const auto rank = static_cast<std::size_t>(
        std::clamp(std::ceil(q * double(values.size()) - 1e-9), 1.0, double(values.size())));
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(rank - 1), values.end());
    return values[rank - 1];
}

std::optional<teach::GridRow> TeachFromPoints(const std::vector<Point>& points,
                                              std::uint16_t calculationMode, double coverage,
                                              const teach::GridRow& current) {
    if (points.empty())
        return std::nullopt;
    std::array<double, kAxes> sum{};
    for (const Point& p : points)
        for (std::size_t a = 0; a < kAxes; ++a)
            sum[a] += p[a];
    Point mean{};
    // Distances are measured from the rounded mean, the point the row will store, so the tolerance
    // fits the row as taught.
    for (std::size_t a = 0; a < kAxes; ++a)
        mean[a] = static_cast<int>(std::lround(sum[a] / double(points.size())));
    const bool threeD = config::CalculationMode::Is3D(calculationMode);
    std::vector<double> colour, intensity;
    for (const Point& p : points) {
        const double dx = p[0] - mean[0], dy = p[1] - mean[1], di = p[2] - mean[2];
        colour.push_back(threeD ? std::sqrt(dx * dx + dy * dy + di * di) : std::hypot(dx, dy));
        intensity.push_back(std::abs(di));
    }
    // Rounded up, so that the points at the quantile lie inside the region.
    const double tol = std::ceil(NearestRank(colour, coverage) - 1e-9);
    // Words not set below keep their current value. In 2D, a mean of 100, 200, 50 and a colour
    // quantile of 3.2 start the row 100, 200, 4, 50.
    teach::GridRow row = current;
    row[0] = Word(mean[0]);
    row[1] = Word(mean[1]);
    if (threeD) {
        row[2] = Word(mean[2]);
        row[3] = Word(tol);
    } else {
        row[2] = Word(tol);
        row[3] = Word(mean[2]);
        row[4] = Word(std::ceil(NearestRank(intensity, coverage) - 1e-9));
    }
    return row;
}

ToleranceRegion RegionOfGridRow(const teach::GridRow& row, std::uint16_t calculationMode) {
    config::TeachVector vector{};
    std::copy(row.begin(), row.end(), vector.begin());
    return RegionOfRow(vector, calculationMode);
}

std::vector<int> OverlappingRows(const config::TeachTable& table, std::uint16_t calculationMode,
                                 const ToleranceRegion& region, int row, int rowsInUse) {
    std::vector<int> rows;
    // The row being taught is skipped, as its stored region is about to be replaced.
    for (int r = 0; r < std::min(rowsInUse, config::kTeachRows); ++r)
        if (r != row &&
            RegionOfRow(table[static_cast<std::size_t>(r)], calculationMode).Intersects(region))
            rows.push_back(r);
    return rows;
}

} // namespace quality
