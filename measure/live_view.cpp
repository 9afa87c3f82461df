/*
 * Works out axis ranges that keep the taught area and the current point in view. AxisSpan fits one
 * axis, Square gives both axes of a graph equal width, and the view functions combine the two. The
 * intensity helpers choose their limit by calculation mode.
 */
#include "measure/live_view.h"

#include "sensor/parameter_codes.h"

#include <algorithm>

namespace measure {

AxisFit AxisSpan(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    if (v > hi) {
        // With extents 0..100, v = 120 gives span 120 and centre 60; v = -50 gives span 150 and
        // centre 25.
        const std::int32_t span = v - lo;
        return {span, lo + span / 2};
    }
    if (v < lo) {
        const std::int32_t span = hi - v;
        return {span, v + span / 2};
    }
    const std::int32_t span = hi - lo;
    return {span, lo + span / 2};
}

namespace {

// Both axes of one graph around their centres with the same half-width.
GraphRanges Square(const AxisFit& horizontal, const AxisFit& vertical) {
    // The wider axis sets the half-width for both: spans 100 and 301 give 150 + 25 = 175.
    // Truncation leaves the odd span an upper margin of 24.
    const std::int32_t half = std::max(horizontal.span, vertical.span) / 2 + kViewMargin;
    return {{horizontal.centre - half, horizontal.centre + half},
            {vertical.centre - half, vertical.centre + half}};
}

} // namespace

GraphRanges View2D(const Extents& extents, std::int32_t x, std::int32_t y) {
    return Square(AxisSpan(x, extents.minX, extents.maxX), AxisSpan(y, extents.minY, extents.maxY));
}

View3DRanges View3D(const Extents& extents, std::int32_t x, std::int32_t y,
                    std::int32_t intensity) {
    const AxisFit fx = AxisSpan(x, extents.minX, extents.maxX);
    const AxisFit fy = AxisSpan(y, extents.minY, extents.maxY);
    const AxisFit fi = AxisSpan(intensity, extents.minI, extents.maxI);
    // Each pair is squared separately, so X may have different ranges in the X/Y and X/INT graphs.
    return {Square(fx, fy), Square(fx, fi), Square(fy, fi)};
}

bool HasSmallIntensityRange(std::uint16_t calculationMode) {
    return calculationMode == config::CalculationMode::SiM2D ||
           calculationMode == config::CalculationMode::SiM3D;
}

std::int32_t IntensityCursor(std::int32_t intensity, std::uint16_t calculationMode) {
    constexpr std::int32_t kSmallRangeTop = 1200;
    if (HasSmallIntensityRange(calculationMode)) {
        return std::min(intensity, kSmallRangeTop);
    }
    return intensity;
}

AxisRange IntensityChartRange(std::uint16_t calculationMode) {
    return HasSmallIntensityRange(calculationMode) ? AxisRange{0, 1200} : AxisRange{0, 4096};
}

} // namespace measure
