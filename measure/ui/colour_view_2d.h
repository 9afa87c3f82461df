// Third tab page of the data panel (CBF_Graph2D): the X/Y graph with the
// teach rows' tolerance ellipses and cursor 1 at the current (X, Y), and the
// intensity graph with the band of the selected teach row and cursor 1 at
// (INT, 50.0). Cursors and axis ranges are stored per frame and drawn by
// the repaint throttle.
#pragma once

#include "measure/live_view.h"
#include "measure/teach_figures.h"
#include "measure/ui/figure_items.h"

#include <QWidget>

#include <optional>

namespace toolkit {
class Help;
}

namespace measure {

class LivePlot;
class RepaintThrottle;

class ColourView2D : public QWidget {
    Q_OBJECT
public:
    explicit ColourView2D(RepaintThrottle* throttle, QWidget* parent = nullptr);

    // RedrawTeachFigures on this page: 31 unfilled ellipses from xy2D.
    void SetTeachFigures(const TeachFigureSet& figures, const RowColourTable& rowColours);
    void ClearFigures();

    // DrawIntensityBand: the rectangle (low, 0.0)-(high, 100.0), frame and
    // fill 0x408080, replacing the old one.
    void SetBand(BandLimits band);
    void ClearBand();

    // Per frame: X/Y axes fixed to xyRanges, cursor 1 at (x, y) and at
    // (intensityCursor, 50.0).
    void SetCursor(GraphRanges xyRanges, int x, int y, int intensityCursor);

    // X axis of the intensity graph (0..4096 unless set).
    void SetIntensityAxis(AxisRange range);

    // The axis titles of the calculation mode: s, i and M in the s i M
    // modes, X, Y and INT otherwise.
    void SetLabels(std::uint16_t calcMode);
    QString axisTitles() const; // "x|y|intensity", for tests

    void AttachHelp(toolkit::Help& help);

    LivePlot* xyGraph() const { return xy_; }
    LivePlot* intensityGraph() const { return int_; }
    // What the graphs show after the last repaint.
    GraphRanges xyAxisRanges() const;
    AxisRange intensityAxis() const;
    QPointF xyCursor() const;
    QPointF intensityCursor() const;
    int figureCount() const { return figures_.count(); }
    EllipseRect figureRect(int i) const { return figures_.rect(i); }
    std::uint32_t figureColour(int i) const { return figures_.colour(i); }
    // x = low, y = 0.0, right = high, bottom = 100.0; none when cleared.
    std::optional<QRectF> bandRect() const;
    std::optional<std::uint32_t> bandColour() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PushXY();
    void PushIntensity();

    LivePlot* xy_;
    LivePlot* int_;
    QCPItemTracer* xyCursor_;
    QCPItemTracer* intCursor_;
    QCPItemRect* band_ = nullptr; // owned by int_
    EllipseFigures figures_;

    GraphRanges ranges_{{0, 10000}, {0, 10000}};
    QPointF cursor_;
    double intensity_ = 0;
    AxisRange intensityAxis_ = kRgbChartRange;
};

} // namespace measure
