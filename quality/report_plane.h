// The report's colour plane: the taught rows' tolerance circles and the
// record file's (X, Y) points, as the review's 2D view draws them, on one
// scale for both axes.
#pragma once

#include "config/parameter_model.h"
#include "config/teach_table_view.h"
#include "record/record_review.h"

#include <QRectF>

#include <array>
#include <cstdint>
#include <vector>

namespace quality {

class ReportCanvas;

// Round steps (1, 2 or 5 times a power of ten) from low to high, about
// `count` of them; the first at or above low.
std::vector<double> AxisTicks(double low, double high, int count);

// Paints the plane into a square of side mm at the canvas's current height,
// the axis labels outside it; the flow goes on below.
void PaintColourPlane(ReportCanvas& canvas, double side, const record::RecordColumns& columns,
                      const config::ConfigurationModel& teach,
                      const std::array<std::uint32_t, config::kRowColourCount>& rowColours);

} // namespace quality
