/*
 * Projects one point of a three-axis space onto three plots, and places a strip chart in the
 * fourth cell of the grid. The arrays of plots, labels, cursors, figures, ranges and points share
 * one index, the Graph value. SetCursor stores the new ranges and points and marks the plots that
 * need drawing; Push later transfers them to the axes and cursor of one plot. Figures and labels
 * are set directly and mark their plots dirty.
 */
#include "measure/ui/colour_view_3d.h"

#include "measure/ui/help_texts.h"
#include "measure/ui/live_plot.h"
#include "measure/ui/strip_chart.h"
#include "toolkit/help.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace measure {

namespace {

// The plots are made in the initializer list because figures_ is built from references to them;
// plots_ must therefore stay declared before figures_.
std::array<LivePlot*, ColourView3D::kGraphs> MakePlots(RepaintThrottle* throttle, QWidget* parent) {
    std::array<LivePlot*, ColourView3D::kGraphs> plots{};
    for (LivePlot*& plot : plots)
        plot = new LivePlot(throttle, parent); // owned by parent
    return plots;
}

// A graph with its label above it.
QWidget* Titled(QLabel* label, QWidget* graph, QWidget* parent) {
    // Adding the label and graph to the layout makes the cell their parent, so they are deleted
    // with it. The stretch of 1 gives the graph the height the label does not need.
    auto* cell = new QWidget(parent);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    layout->addWidget(graph, 1);
    return cell;
}

} // namespace

ColourView3D::ColourView3D(RepaintThrottle* throttle, QWidget* parent)
    : QWidget(parent),
      plots_(MakePlots(throttle, this)), figures_{{EllipseFigures(*plots_[kXY]),
                                                   EllipseFigures(*plots_[kXInt]),
                                                   EllipseFigures(*plots_[kYInt])}},
      rgb_(MakeRgbChart(throttle, *this)) {
    // The extra graph shows the history only; clicks do not change its scale.
    rgb_->SetZoomEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The index maps to row g / 2 and column g % 2: X/Y goes to (0, 0), X/INT to (0, 1) and Y/INT
    // to (1, 0), which leaves (1, 1) for the RGB chart. Push reads the cursor and the ranges, so
    // both are set before the call at the end of the loop body.
    for (int g = 0; g < kGraphs; ++g) {
        labels_[g] = new QLabel(this);
        cursors_[g] = MakeCursor(*plots_[g]);
        grid->addWidget(Titled(labels_[g], plots_[g], this), g / 2, g % 2);
        plots_[g]->SetPushHandler([this, g] { Push(static_cast<Graph>(g)); });
        ranges_[g] = {{0, 10000}, {0, 10000}};
        Push(static_cast<Graph>(g));
    }
    grid->addWidget(Titled(new QLabel(QStringLiteral("RED, GREEN, BLUE"), this), rgb_, this), 1, 1);
    // Mode 2 selects the X, Y, INT texts until a caller sets another mode. The labels must exist
    // by now.
    SetLabels(2);
}

void ColourView3D::SetTeachFigures(const TeachFigureSet& figures,
                                   const RowColourTable& rowColours) {
    figures_[kXY].Draw(figures, rowColours, &RowFigures::xy3D);
    figures_[kXInt].Draw(figures, rowColours, &RowFigures::xInt3D);
    figures_[kYInt].Draw(figures, rowColours, &RowFigures::yInt3D);
    for (LivePlot* plot : plots_)
        plot->MarkDirty();
}

void ColourView3D::ClearFigures() {
    for (int g = 0; g < kGraphs; ++g) {
        figures_[g].Clear();
        plots_[g]->MarkDirty();
    }
}

void ColourView3D::SetCursor(const View3DRanges& ranges, int x, int y, int intensity) {
    const std::array<GraphRanges, kGraphs> next{ranges.xy, ranges.xInt, ranges.yInt};
    // The point x 3000, y 4000, intensity 1200 becomes (3000, 4000), (3000, 1200) and (4000,
    // 1200).
    const std::array<QPointF, kGraphs> points{QPointF(x, y), QPointF(x, intensity),
                                              QPointF(y, intensity)};
    for (int g = 0; g < kGraphs; ++g) {
        // Both tests compare with the ranges of the previous call, so they must come before the
        // assignments that replace them.
        const bool rescaled = !(ranges_[g] == next[g]);
        const bool moves = CursorMoves(*plots_[g], *cursors_[g], ranges_[g], next[g], points[g]);
        ranges_[g] = next[g];
        points_[g] = points[g];
        // New axis ranges are drawn at most 10 times a second while the
        // point outside the taught area drags them along, the whole graph
        // only when they move something by a pixel; a cursor move redraws
        // only the live layer.
        if (rescaled)
            plots_[g]->MarkRangesDirty();
        else if (moves)
            plots_[g]->MarkLiveDirty();
    }
}

void ColourView3D::SetLabels(std::uint16_t calcMode) {
    const bool sim = calcMode == 3;
    const std::array<const char*, kGraphs> texts =
        sim ? std::array<const char*, kGraphs>{"s/i", "s/M", "i/M"}
            : std::array<const char*, kGraphs>{"X/Y", "X/INT", "Y/INT"};
    const std::array<std::array<const char*, 2>, kGraphs> axes =
        sim ? std::array<std::array<const char*, 2>, kGraphs>{{{"s", "i"}, {"s", "M"}, {"i", "M"}}}
            : std::array<std::array<const char*, 2>, kGraphs>{
                  {{"X", "Y"}, {"X", "INT"}, {"Y", "INT"}}};
    // The label above a graph is a widget of its own and updates itself; the axis labels are part
    // of the plot and need it marked dirty.
    for (int g = 0; g < kGraphs; ++g) {
        labels_[g]->setText(QString::fromLatin1(texts[g]));
        plots_[g]->xAxis->setLabel(QString::fromLatin1(axes[g][0]));
        plots_[g]->yAxis->setLabel(QString::fromLatin1(axes[g][1]));
        plots_[g]->MarkDirty();
    }
}

void ColourView3D::AttachHelp(toolkit::Help& help) {
    help.Attach(this, QString::fromUtf8(help::kGraph3D));
}

void ColourView3D::Push(Graph g) {
    // The ranges go on the axes first, so the figures and the cursor are then handled against the
    // axes about to be drawn.
    ApplyRanges(*plots_[g], ranges_[g]);
    figures_[g].SkipFarOutside();
    cursors_[g]->position->setCoords(points_[g]);
}

QString ColourView3D::label(Graph g) const {
    return labels_[g]->text();
}

GraphRanges ColourView3D::axisRanges(Graph g) const {
    return RangesOf(*plots_[g]);
}

QPointF ColourView3D::cursor(Graph g) const {
    return CursorPosition(*cursors_[g]);
}

} // namespace measure

#include "moc_colour_view_3d.cpp"
