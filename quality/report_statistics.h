// The report's pages of the quality statistics: conformance and capability
// per colour, the control figures, the counts out of tolerance and out of
// control, and the I-MR chart of each colour's worst axis. The figures are
// the statistics' own (quality_statistics.h), taken over the file's lines.
#pragma once

#include "config/parameter_model.h"
#include "config/teach_table_view.h"
#include "quality/column_statistics.h"
#include "quality/quality_statistics.h"
#include "quality/report_chart.h"
#include "record/record_review.h"

#include <QString>

#include <array>
#include <vector>

namespace quality {

class ReportCanvas;

// The axis of lowest Cpk; of lowest Ppk when no axis has a Cpk (a sigma of
// 0); X when none has either.
int WorstAxis(const ColourFigures& colour);

// The figures of every colour and the chart of its worst axis, in two passes
// over the lines. The baseline of a colour: its lines in the span when it
// has two there, else its first baselineLines lines.
struct ReportStatistics {
    QualityFigures figures;
    std::vector<int> worstAxis;      // per entry of figures.colours
    std::vector<ChartSeries> charts; // the same
};
ReportStatistics GatherStatistics(const record::RecordColumns& columns,
                                  const config::ConfigurationModel& teach,
                                  std::size_t baselineLines,
                                  const std::optional<record::LineRange>& span = std::nullopt);

// "X", "Y", "INT"; "s", "i", "M" in the s i M modes.
QString AxisLabel(std::uint16_t calculationMode, int axis);

// baselineText: which lines set the control limits.
void PaintQualityTables(ReportCanvas& canvas, const ReportStatistics& statistics,
                        std::uint16_t calculationMode,
                        const std::array<std::uint32_t, config::kRowColourCount>& rowColours,
                        const QString& baselineText);
void PaintCharts(ReportCanvas& canvas, const ReportStatistics& statistics,
                 std::uint16_t calculationMode);

} // namespace quality
