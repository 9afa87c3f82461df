// The review's colour plane: the teach rows' tolerance ellipses as the live
// 2D view draws them, the file's (X, Y) points each in the colour of its
// teach row (COLOR), lines without a colour (COLOR 255) as black crosses,
// and the cursor's line as the crosshair. A million points are drawn as one
// point per occupied pixel, the last line's colour on top, recomputed when
// the view is zoomed or moved.
#pragma once

#include <optional>

#include "measure/row_colours.h"
#include "measure/teach_figures.h"
#include "measure/ui/figure_items.h"
#include "record/record_review.h"

#include <qcustomplot.h>

#include <map>

namespace record {

class ReviewColourView : public QCustomPlot {
    Q_OBJECT
public:
    explicit ReviewColourView(QWidget* parent = nullptr);

    // The lines to show (none: no points); they outlive their use here.
    void SetColumns(const RecordColumns* columns);
    // The columns took more lines: their points are drawn, the cursor stays.
    void ColumnsGrew();
    // RedrawTeachFigures for the review: the ellipses in the row colours; the
    // points take the same colours. The axes hold the taught area and the
    // points.
    void SetTeachFigures(const measure::TeachFigureSet& figures,
                         const measure::RowColourTable& colours,
                         const std::optional<measure::Extents>& extents);
    void SetCursorLine(std::size_t line);
    void ApplyLabels(int calculationMode);

    int figureCount() const { return figures_.count(); }
    // The graph of the points of one COLOR; none when the file has none.
    QCPGraph* points(std::uint16_t color) const;
    QPointF cursorPosition() const { return measure::CursorPosition(*cursor_); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitAxes();
    // The lines not scanned yet: a graph for every COLOR that has none, and
    // the points' extents. A growing recording scans only its new lines.
    void ScanNewLines();
    void PlacePoints();
    void PaintPoints();
    QColor ColourOf(std::uint16_t color) const;

    const RecordColumns* columns_ = nullptr;
    measure::EllipseFigures figures_;
    measure::RowColourTable colours_{};
    std::optional<measure::Extents> extents_; // none: no row taught
    std::map<std::uint16_t, QCPGraph*> points_;
    QCPItemTracer* cursor_;
    std::size_t cursorLine_ = 0;
    bool pointsDirty_ = true;
    std::size_t scannedLines_ = 0;
    // The points' extents over the lines scanned (empty: min above max).
    std::int32_t minX_ = 65535, maxX_ = 0, minY_ = 65535, maxY_ = 0;
};

} // namespace record
