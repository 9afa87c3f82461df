// Fourth tab page of the data panel (CBF_Graph3D): three sides of the
// colour/intensity space (X/Y, X/INT, Y/INT) with the teach rows' tolerance
// ellipses and cursor 1 at the current point projected on each plane, plus
// an RGB strip chart. Cursors and axis ranges are stored per frame and drawn
// by the repaint throttle.
#pragma once

#include "measure/live_view.h"
#include "measure/teach_figures.h"
#include "measure/ui/figure_items.h"

#include <QWidget>

#include <array>

class QLabel;

namespace toolkit {
class Help;
}

namespace measure {

class LivePlot;
class RepaintThrottle;
class StripChart;

class ColourView3D : public QWidget {
    Q_OBJECT
public:
    enum Graph { kXY = 0, kXInt = 1, kYInt = 2 };
    static constexpr int kGraphs = 3;

    explicit ColourView3D(RepaintThrottle* throttle, QWidget* parent = nullptr);

    // RedrawTeachFigures on this page: per graph 31 unfilled ellipses from
    // xy3D, xInt3D and yInt3D.
    void SetTeachFigures(const TeachFigureSet& figures, const RowColourTable& rowColours);
    void ClearFigures();

    // Per frame: axis ranges and cursor 1 at (x, y), (x, intensity) and
    // (y, intensity).
    void SetCursor(const View3DRanges& ranges, int x, int y, int intensity);

    // Graph labels by calculation mode: "s/i", "s/M", "i/M" in mode 3,
    // otherwise "X/Y", "X/INT", "Y/INT".
    void SetLabels(std::uint16_t calcMode);

    StripChart* rgbChart() const { return rgb_; }

    void AttachHelp(toolkit::Help& help);

    LivePlot* graph(Graph g) const { return plots_[g]; }
    QString label(Graph g) const;
    // What the graphs show after the last repaint.
    GraphRanges axisRanges(Graph g) const;
    QPointF cursor(Graph g) const;
    int figureCount(Graph g) const { return figures_[g].count(); }
    EllipseRect figureRect(Graph g, int i) const { return figures_[g].rect(i); }
    std::uint32_t figureColour(Graph g, int i) const { return figures_[g].colour(i); }

private:
    void Push(Graph g);

    std::array<LivePlot*, kGraphs> plots_;
    std::array<QLabel*, kGraphs> labels_{};
    std::array<QCPItemTracer*, kGraphs> cursors_{};
    std::array<EllipseFigures, kGraphs> figures_;
    StripChart* rgb_;

    std::array<GraphRanges, kGraphs> ranges_{};
    std::array<QPointF, kGraphs> points_{};
};

} // namespace measure
