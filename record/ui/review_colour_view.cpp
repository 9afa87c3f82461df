#include "record/ui/review_colour_view.h"

#include "config/parameter_model.h"
#include "measure/live_view.h"
#include "measure/ui/live_plot.h"

#include <algorithm>

namespace record {

ReviewColourView::ReviewColourView(QWidget* parent)
    : QCustomPlot(parent), figures_(*this), cursor_(measure::MakeCursor(*this)) {
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    ApplyLabels(0);
    // The points follow the axes once per repaint, however often they moved.
    for (QCPAxis* axis : {xAxis, yAxis})
        connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                [this] { pointsDirty_ = true; });
    // The signal comes inside replot before anything is drawn, so points placed here are part of
    // the same repaint.
    connect(this, &QCustomPlot::beforeReplot, this, [this] {
        if (pointsDirty_)
            PlacePoints();
    });
}

void ReviewColourView::ApplyLabels(int calculationMode) {
    const bool siM = calculationMode == 1 || calculationMode == 3;
    xAxis->setLabel(siM ? QStringLiteral("s") : QStringLiteral("X"));
    yAxis->setLabel(siM ? QStringLiteral("i") : QStringLiteral("Y"));
    replot(rpQueuedReplot);
}

void ReviewColourView::SetColumns(const RecordColumns* columns) {
    columns_ = columns;
    cursorLine_ = 0;
    for (auto& [colour, graph] : points_)
        removeGraph(graph);
    points_.clear();
    scannedLines_ = 0;
    minX_ = minY_ = 65535;
    maxX_ = maxY_ = 0;
    ScanNewLines();
    pointsDirty_ = true;
    FitAxes();
    SetCursorLine(0);
}

void ReviewColourView::ColumnsGrew() {
    ScanNewLines();
    pointsDirty_ = true;
    FitAxes();
}

void ReviewColourView::ScanNewLines() {
    if (columns_ == nullptr)
        return;
    const RecordColumns& c = *columns_;
    bool added = false;
    for (; scannedLines_ < c.size(); ++scannedLines_) {
        const std::size_t i = scannedLines_;
        minX_ = std::min<std::int32_t>(minX_, c.x[i]);
        maxX_ = std::max<std::int32_t>(maxX_, c.x[i]);
        minY_ = std::min<std::int32_t>(minY_, c.y[i]);
        maxY_ = std::max<std::int32_t>(maxY_, c.y[i]);
        if (points_.find(c.color[i]) != points_.end())
            continue;
        QCPGraph* graph = addGraph();
        graph->setLineStyle(QCPGraph::lsNone);
        graph->setAdaptiveSampling(false);
        graph->setName(QString::number(c.color[i]));
        points_[c.color[i]] = graph;
        added = true;
    }
    if (added)
        PaintPoints();
}

void ReviewColourView::SetTeachFigures(const measure::TeachFigureSet& figures,
                                       const measure::RowColourTable& colours,
                                       const std::optional<measure::Extents>& extents) {
    figures_.Draw(figures, colours, &measure::RowFigures::xy2D);
    colours_ = colours;
    extents_ = extents;
    PaintPoints();
    pointsDirty_ = true;
    FitAxes();
}

// Discs in the row colour; the lines without a colour as black crosses.
void ReviewColourView::PaintPoints() {
    for (auto& [colour, graph] : points_) {
        const QColor c = ColourOf(colour);
        graph->setScatterStyle(colour == kNoColour
                                   ? QCPScatterStyle(QCPScatterStyle::ssCross, c, 5)
                                   : QCPScatterStyle(QCPScatterStyle::ssDisc, c, c, 3));
    }
}

QColor ReviewColourView::ColourOf(std::uint16_t color) const {
    if (color == kNoColour)
        return Qt::black;
    // The bound keeps the index inside the colour table; other values at or above kTeachRows come
    // out gray.
    if (color < config::kTeachRows)
        return measure::ColourOf(colours_[color]);
    return Qt::gray;
}

QCPGraph* ReviewColourView::points(std::uint16_t color) const {
    const auto it = points_.find(color);
    return it == points_.end() ? nullptr : it->second;
}

// The 2D view's rule with the points' corners taken into the extents: a
// square view that holds the taught area and every point, 25 to spare.
// With no row taught, the points alone (not the live view's 0 to 10000).
void ReviewColourView::FitAxes() {
    measure::Extents e = extents_.value_or(measure::Extents{});
    if (scannedLines_ > 0) {
        const bool taught = extents_.has_value();
        e.minX = taught ? std::min(e.minX, minX_) : minX_;
        e.maxX = taught ? std::max(e.maxX, maxX_) : maxX_;
        e.minY = taught ? std::min(e.minY, minY_) : minY_;
        e.maxY = taught ? std::max(e.maxY, maxY_) : maxY_;
    }
    measure::ApplyRanges(*this, measure::View2D(e, e.minX, e.minY));
    // Hidden behind the traces, the plane is drawn when it is shown.
    if (isVisible())
        replot(rpQueuedReplot);
}

void ReviewColourView::PlacePoints() {
    pointsDirty_ = false;
    for (auto& [colour, graph] : points_)
        graph->data()->clear();
    if (columns_ == nullptr || columns_->size() == 0)
        return;
    // One point per pixel: the cell keeps the last line's colour.
    const int w = std::max(1, axisRect()->width() > 10 ? axisRect()->width() : width());
    const int h = std::max(1, axisRect()->height() > 10 ? axisRect()->height() : height());
    const QCPRange xr = xAxis->range(), yr = yAxis->range();
    const double sx = w / xr.size(), sy = h / yr.size();
    std::vector<std::int32_t> cells(std::size_t(w) * std::size_t(h), -1);
    const RecordColumns& c = *columns_;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const int px = int((c.x[i] - xr.lower) * sx);
        const int py = int((c.y[i] - yr.lower) * sy);
        if (px < 0 || py < 0 || px >= w || py >= h)
            continue;
        cells[std::size_t(py) * std::size_t(w) + std::size_t(px)] = std::int32_t(i);
    }
    std::map<std::uint16_t, std::pair<QVector<double>, QVector<double>>> byColour;
    for (std::int32_t line : cells)
        if (line >= 0) {
            auto& [xs, ys] = byColour[c.color[std::size_t(line)]];
            xs.append(c.x[std::size_t(line)]);
            ys.append(c.y[std::size_t(line)]);
        }
    // A recording's series grows between two showings: a colour new since
    // the last one gets its graph at the next.
    for (auto& [colour, xy] : byColour)
        if (const auto graph = points_.find(colour); graph != points_.end())
            graph->second->setData(xy.first, xy.second);
}

void ReviewColourView::SetCursorLine(std::size_t line) {
    cursorLine_ = line;
    if (columns_ != nullptr && line < columns_->size())
        cursor_->position->setCoords(columns_->x[line], columns_->y[line]);
    // Hidden behind the traces, the plane is drawn when it is shown.
    if (isVisible())
        replot(rpQueuedReplot);
}

void ReviewColourView::showEvent(QShowEvent* event) {
    QCustomPlot::showEvent(event);
    replot(rpQueuedReplot);
}

void ReviewColourView::resizeEvent(QResizeEvent* event) {
    // Raised before the base call, because that call itself repaints.
    pointsDirty_ = true;
    QCustomPlot::resizeEvent(event);
}

} // namespace record

#include "moc_review_colour_view.cpp"
