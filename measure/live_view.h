// Scaling of the live colour views: the axis ranges that hold both the
// taught area and the current point, the intensity cursor and the fixed
// ranges of the strip charts' zoom clicks.
#pragma once

#include "sensor/sensor_facts.h"

#include <cstdint>

namespace measure {

// Minimum and maximum of X, Y and the intensity over the taught rows, each
// widened by the row's tolerance; 0..10000 when no row is taught.
struct Extents {
    std::int32_t minX = 0, maxX = 10000;
    std::int32_t minY = 0, maxY = 10000;
    std::int32_t minI = 0, maxI = 10000;
    friend bool operator==(const Extents&, const Extents&) = default;
};

struct AxisFit {
    std::int32_t span = 0;
    std::int32_t centre = 0;
    friend bool operator==(const AxisFit&, const AxisFit&) = default;
};

struct AxisRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

struct GraphRanges {
    AxisRange x;
    AxisRange y;
    friend bool operator==(const GraphRanges&, const GraphRanges&) = default;
};

struct View3DRanges {
    GraphRanges xy;   // X/Y graph
    GraphRanges xInt; // X/INT graph
    GraphRanges yInt; // Y/INT graph
    friend bool operator==(const View3DRanges&, const View3DRanges&) = default;
};

// Margin added on every side of a view.
inline constexpr std::int32_t kViewMargin = 25;

// Span and centre of one axis for value v and extents lo <= hi: the span
// reaches from the extents to v when v lies outside them; divisions truncate.
AxisFit AxisSpan(std::int32_t v, std::int32_t lo, std::int32_t hi);

// The 2D X/Y graph: both axes centre -/+ (H + 25), H = max(spanX, spanY) / 2,
// so both have the same width.
GraphRanges View2D(const Extents& extents, std::int32_t x, std::int32_t y);

// The three 3D projections, each with the half-width of its own two axes.
View3DRanges View3D(const Extents& extents, std::int32_t x, std::int32_t y, std::int32_t intensity);

// True in the s i M modes 1 and 3, whose intensity runs from 0 to 1200.
bool HasSmallIntensityRange(std::uint16_t calculationMode);

// X position of the 2D intensity graph's cursor: the intensity, held at
// 1200 in the modes with the small intensity range.
std::int32_t IntensityCursor(std::int32_t intensity, std::uint16_t calculationMode);
inline constexpr double kIntensityCursorY = 50.0;

// Fixed Y range of the intensity strip chart: 0..1200 in modes 1 and 3,
// otherwise 0..4096. The RGB strip chart's fixed range is always 0..4096.
AxisRange IntensityChartRange(std::uint16_t calculationMode);
inline constexpr AxisRange kRgbChartRange{0, sensor::kSignalFullScale};

} // namespace measure
