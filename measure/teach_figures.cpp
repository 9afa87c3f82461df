/*
 * Converts teach rows into the ellipses, axis extents and intensity band of the live colour
 * graphs. TeachPointOf first resolves the mode-dependent words into one signed form; FiguresOf,
 * IsTaught and TeachExtents then work on that form. IntensityBandRect stands apart and takes its
 * two values directly.
 */
#include "measure/teach_figures.h"

#include "sensor/parameter_codes.h"

#include <algorithm>
#include <utility>

namespace measure {

using config::TeachWord::Int2D;
using config::TeachWord::Int3D;
using config::TeachWord::Ito2D;
using config::TeachWord::Tol3D;

TeachPoint TeachPointOf(const config::TeachVector& vector, std::uint16_t calculationMode) {
    TeachPoint p;
    p.x = vector[config::TeachWord::X];
    p.y = vector[config::TeachWord::Y];
    if (config::CalculationMode::Is3D(calculationMode)) {
        p.intensity = vector[Int3D];
        p.t1 = vector[Tol3D];
        p.t2 = vector[Tol3D];
    } else {
        p.t1 = vector[config::TeachWord::Cto2D];
        p.intensity = vector[Int2D];
        p.t2 = vector[Ito2D];
    }
    return p;
}

RowFigures FiguresOf(const TeachPoint& p) {
    // With X = 5 and T1 = 20 the corners run from -15 to 25; negative corners are kept.
    const EllipseRect xy{p.x - p.t1, p.y - p.t1, p.x + p.t1, p.y + p.t1};
    const EllipseRect xInt{p.x - p.t1, p.intensity - p.t2, p.x + p.t1, p.intensity + p.t2};
    const EllipseRect yInt{p.y - p.t1, p.intensity - p.t2, p.y + p.t1, p.intensity + p.t2};
    return {xy, xInt, yInt, xy};
}

TeachFigureSet TeachFigures(const config::TeachTable& table, std::uint16_t calculationMode) {
    TeachFigureSet figures{};
    for (std::size_t r = 0; r < table.size(); ++r) {
        figures[r] = FiguresOf(TeachPointOf(table[r], calculationMode));
    }
    return figures;
}

bool IsTaught(const TeachPoint& point) {
    return point.x > 10 || point.y > 10;
}

Extents TeachExtents(const config::TeachTable& table, std::uint16_t calculationMode) {
    // Starting reversed lets the first taught row replace both ends: X = 100 with T1 = 20 gives
    // 80..120. A start of 0..10000 could never narrow.
    Extents e{10000, 0, 10000, 0, 10000, 0};
    for (const config::TeachVector& vector : table) {
        const TeachPoint p = TeachPointOf(vector, calculationMode);
        if (!IsTaught(p)) {
            continue;
        }
        e.minX = std::min(e.minX, p.x - p.t1);
        e.maxX = std::max(e.maxX, p.x + p.t1);
        e.minY = std::min(e.minY, p.y - p.t1);
        e.maxY = std::max(e.maxY, p.y + p.t1);
        e.minI = std::min(e.minI, p.intensity - p.t2);
        e.maxI = std::max(e.maxI, p.intensity + p.t2);
    }
    auto order = [](std::int32_t& lo, std::int32_t& hi) {
        // True only when no row was taught, as a taught row with tolerances of zero or more leaves
        // lo <= hi.
        if (hi < lo) {
            std::swap(lo, hi);
        }
    };
    order(e.minX, e.maxX);
    order(e.minY, e.maxY);
    order(e.minI, e.maxI);
    return e;
}

BandLimits IntensityBandRect(std::uint16_t intensity, std::uint16_t tolerance) {
    // The top is 4096 here, one above the limit in IntensityBand: 4000 with tolerance 200 gives
    // 3800..4096.
    return {std::max<std::int32_t>(intensity - tolerance, 0),
            std::min<std::int32_t>(intensity + tolerance, kIntensityBandMax)};
}

} // namespace measure
