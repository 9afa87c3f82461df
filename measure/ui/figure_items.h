// Items shared by the 2D and 3D colour views: the teach rows' tolerance
// ellipses (unfilled, in the row colour; also on the graph teach panel's
// X/Y graph), the crosshair of cursor 1 and the fixed axis ranges.
#pragma once

#include "measure/live_view.h"
#include "measure/row_colours.h"
#include "measure/teach_figures.h"

#include <qcustomplot.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace measure {

class LivePlot;

// The ellipses of one graph; the plot owns the items.
class EllipseFigures {
public:
    explicit EllipseFigures(QCustomPlot& plot) : plot_(plot) {}

    // Deletes the old ellipses, then draws one per row: the member of each
    // row's figures picked by `which`, in RowColours[row].
    void Draw(const TeachFigureSet& figures, const RowColourTable& colours,
              EllipseRect RowFigures::*which);
    void Clear();
    // Hides the ellipses that lie far outside the plot's axis ranges
    // (untaught rows sit at the origin): not drawn either way, but each
    // costs the plot its own clip and painter state at every replot.
    void SkipFarOutside();

    int count() const { return static_cast<int>(items_.size()); }
    EllipseRect rect(int i) const;
    std::uint32_t colour(int i) const;

private:
    QCustomPlot& plot_;
    std::vector<QCPItemEllipse*> items_;
};

// Cursor 1: a crosshair over the whole axis rect, placed by coordinates.
QCPItemTracer* MakeCursor(QCustomPlot& plot);
QPointF CursorPosition(const QCPItemTracer& cursor);

// Whether the cursor moved to `next` needs the plot painted again: not when
// the plot is shown with nothing pending, its axes keep their ranges and the
// cursor stays on the pixel it is drawn on. A frame that moves the point by less
// than a pixel then costs no painting.
bool CursorMoves(const LivePlot& plot, const QCPItemTracer& cursor, const GraphRanges& drawn,
                 const GraphRanges& next, QPointF nextPoint);

void ApplyRanges(QCustomPlot& plot, const GraphRanges& ranges);
// The ranges widened on one axis so that a unit spans as many pixels on x as
// on y in the plot's axis rectangle at the plot's present size: circles stay
// round. Unchanged while the plot has no size yet.
GraphRanges EqualScales(const QCustomPlot& plot, const GraphRanges& ranges);
GraphRanges RangesOf(const QCustomPlot& plot);

} // namespace measure
