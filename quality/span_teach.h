// Teaching a row from recorded lines (TEACH SPAN): the mean of one colour's
// lines in a span as the taught point, and a tolerance that covers a chosen
// share of them (the coverage, default 99.7 %): the distance quantile by
// nearest rank (the ceil(coverage n)-th smallest distance from the mean),
// rounded up to a whole count. 2D modes: CTO from the X/Y distance and ITO
// from the INT distance, each its own quantile; 3D modes: TOL from the
// distance in X, Y and INT. And the rows in use whose tolerance region the
// new one intersects, since overlapping rows make FIRST HIT depend on row
// order.
#pragma once

#include "config/parameter_model.h"
#include "quality/tolerance_region.h"
#include "teach/teach_row.h"

#include <optional>
#include <vector>

namespace quality {

inline constexpr double kDefaultCoverage = 0.997;

// The quantile of the values by nearest rank (q in (0, 1]); 0 for none.
double NearestRank(std::vector<double> values, double q);

// The No. row's new words 0 to 4 from `current` (in 3D column 5 stays as it
// is); none without points.
std::optional<teach::GridRow> TeachFromPoints(const std::vector<Point>& points,
                                              std::uint16_t calculationMode, double coverage,
                                              const teach::GridRow& current);

// The rows 0..rowsInUse-1 other than `row` whose region intersects `region`.
std::vector<int> OverlappingRows(const config::TeachTable& table, std::uint16_t calculationMode,
                                 const ToleranceRegion& region, int row, int rowsInUse);

// The region of a grid row under the calculation mode.
ToleranceRegion RegionOfGridRow(const teach::GridRow& row, std::uint16_t calculationMode);

} // namespace quality
