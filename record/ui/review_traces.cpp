/*
 * Draws the recorded values over time in three graphs, one above the other, with a common time
 * range, a cursor and a shaded span. Dragging, the wheel, the keys and the buttons all end in a
 * new range on a time axis; ViewChanged then limits it to the series, copies it to the other
 * graphs and thins the traces out to the widget's width. Cursor moves end in SetCursorLine, which
 * emits cursorMoved for the other views. The series is only pointed to, so SetIndex comes first
 * and SeriesGrew after lines are added.
 */
#include "record/ui/review_traces.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace record {

namespace {

// The colours of the signal graphs: RED, GREEN, BLUE, X, Y, INT.
constexpr std::array<QRgb, kTraceCount> kTraceColours = {0xFF0000, 0x00C000, 0x0000FF,
                                                         0xFF0000, 0x00C000, 0x008080};
// Graph of each trace: RGB, X/Y, INT.
constexpr std::array<int, kTraceCount> kTraceRect = {0, 0, 0, 1, 1, 2};
// One step in leaves 80 % of the time shown, and a step out divides by the same figure, so the two
// cancel: 100 s to 80 s and back to 100 s.
constexpr double kZoomStep = 0.8;
// The share of the shown time that one step moves the view.
constexpr double kPanStep = 0.1;
// The narrowest view: a few lines of one second.
constexpr double kNarrowestView = 1.0;
const QString kCursorLayer = QStringLiteral("review-cursor");
// Pixels per label of the time axis, room between them included.
constexpr int kTimeLabelSpacing = 160;

// Modes 1 and 3 name the last three traces s, i and M, any other mode X, Y and INT. The RGB names
// are the same in each.
QString TraceName(Trace t, int calculationMode) {
    const bool siM = calculationMode == 1 || calculationMode == 3;
    switch (t) {
    case Trace::Red:
        return QStringLiteral("RED");
    case Trace::Green:
        return QStringLiteral("GREEN");
    case Trace::Blue:
        return QStringLiteral("BLUE");
    case Trace::X:
        return siM ? QStringLiteral("s") : QStringLiteral("X");
    case Trace::Y:
        return siM ? QStringLiteral("i") : QStringLiteral("Y");
    case Trace::Int:
        return siM ? QStringLiteral("M") : QStringLiteral("INT");
    }
    return {};
}

} // namespace

ReviewTraces::ReviewTraces(QWidget* parent) : QCustomPlot(parent) {
    // Lets the widget take the focus by click or Tab; without it the keys would not reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setNoAntialiasingOnDrag(true);
    // Removes the graph QCustomPlot starts with, so that the three below have the layout to
    // themselves.
    plotLayout()->clear();
    // Equal left and right margins put the same time at the same x in each graph. The mouse code
    // relies on it, as it converts clicks with the first graph's axis only.
    auto* margins = new QCPMarginGroup(this);
    // One ticker serves the three time axes, so the tick count set in resizeEvent holds for each
    // of them.
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setTimeZone(QTimeZone::utc()); // the keys are the wall clock as written
    ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss\nMM-dd-yyyy"));
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        auto* rect = new QCPAxisRect(this);
        plotLayout()->addElement(int(i), 0, rect);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        rect->setRangeDrag(Qt::Horizontal);
        rect->setRangeZoom(Qt::Horizontal);
        QCPAxis* time = rect->axis(QCPAxis::atBottom);
        time->setTicker(ticker);
        time->setTickLabels(i + 1 == rects_.size());
        // No value axis is given, so dragging and the wheel move time alone.
        rect->setRangeDragAxes(time, nullptr);
        rect->setRangeZoomAxes(time, nullptr);
        rect->setRangeZoomFactor(kZoomStep);
        connect(time, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                &ReviewTraces::ViewChanged);
        rects_[i] = rect;
    }
    // The other rows have a factor of 1, so 270 pixels are shared as about 100, 100 and 70.
    plotLayout()->setRowStretchFactor(2, 0.7);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);

    addLayer(kCursorLayer, layer(QStringLiteral("overlay")), limBelow);
    cursorLayer_ = layer(kCursorLayer);
    // A buffered layer has its own paint buffer, so moving the cursor redraws its lines without
    // drawing the traces again.
    cursorLayer_->setMode(QCPLayer::lmBuffered);
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        QCPAxisRect* rect = rects_[i];
        auto* line = new QCPItemStraightLine(this);
        line->setLayer(cursorLayer_);
        line->setClipAxisRect(rect);
        line->setPen(QPen(Qt::black, 1, Qt::DashLine));
        line->setSelectable(false);
        // Each line is tied to the axes of its own graph; two points with the same time and
        // different values make it vertical.
        for (QCPItemPosition* p : {line->point1, line->point2})
            p->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        cursorLines_[i] = line;
    }
    // The span chosen as a baseline: a pale band behind the traces.
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        auto* shade = new QCPItemRect(this);
        shade->setClipAxisRect(rects_[i]);
        shade->setPen(Qt::NoPen);
        shade->setBrush(QColor(255, 200, 0, 60));
        shade->setSelectable(false);
        for (QCPItemPosition* p : {shade->topLeft, shade->bottomRight}) {
            p->setAxes(rects_[i]->axis(QCPAxis::atBottom), rects_[i]->axis(QCPAxis::atLeft));
            p->setAxisRect(rects_[i]);
            // Heights are given as a share of the graph, 0 at the top and 1 at the bottom, so the
            // band fills it whatever the value range is. Across, it stays tied to time.
            p->setTypeY(QCPItemPosition::ptAxisRectRatio);
        }
        shade->topLeft->setCoords(0, 0);
        shade->bottomRight->setCoords(0, 1);
        shade->setVisible(false);
        spanShades_[i] = shade;
    }
    // Added after the span's bands: on the same layer the later ones are drawn on top.
    for (int t = 0; t < kTraceCount; ++t) {
        QCPAxisRect* rect = rects_[std::size_t(kTraceRect[std::size_t(t)])];
        QCPGraph* graph = addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        graph->setPen(QPen(QColor(kTraceColours[std::size_t(t)])));
        graph->setAdaptiveSampling(false); // decimated here
        graph->setSelectable(QCP::stNone);
        graphs_[std::size_t(t)] = graph;
    }
    ApplyLabels(0);
}

void ReviewTraces::ApplyLabels(int calculationMode) {
    for (int t = 0; t < kTraceCount; ++t)
        graphs_[std::size_t(t)]->setName(TraceName(Trace(t), calculationMode));
    rects_[0]->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("RGB"));
    rects_[1]
        ->axis(QCPAxis::atLeft)
        ->setLabel(TraceName(Trace::X, calculationMode) + QLatin1Char('/') +
                   TraceName(Trace::Y, calculationMode));
    rects_[2]->axis(QCPAxis::atLeft)->setLabel(TraceName(Trace::Int, calculationMode));
    replot(rpQueuedReplot);
}

void ReviewTraces::SetIndex(const RecordedSeries* index) {
    index_ = index;
    cursor_ = 0;
    if (index_ == nullptr || index_->empty()) {
        for (QCPGraph* g : graphs_)
            g->data()->clear();
        replot(rpQueuedReplot);
        return;
    }
    FitValueAxes();
    ShowWhole();
    PlaceCursor();
}

void ReviewTraces::SeriesGrew() {
    if (index_ == nullptr || index_->empty())
        return;
    const bool first = graphs_[0]->data()->isEmpty();
    // Compared before FitValueAxes, which moves shownEnd_ to the new end. With a last key of 59
    // the end was 60: a view of 0 to 60 follows the recording, one of 10 to 40 stays.
    const bool atEnd = view().upper >= shownEnd_;
    FitValueAxes();
    if (first || atEnd) {
        const QCPRange r = view();
        const double last = std::max(index_->keys().back() + 1.0, r.lower + kNarrowestView);
        // The left edge is kept, so a view that follows the end grows wider and does not scroll.
        SetView(first ? index_->keys().front() : r.lower, last);
    } else {
        // The time range stays the same, so ViewChanged is not called and the redrawing has to be
        // done here.
        Decimate();
        replot(rpQueuedReplot);
    }
    PlaceCursor();
}

// Needs a series with at least one line; both callers check that first.
void ReviewTraces::FitValueAxes() {
    // Value axes from the whole series, so that panning keeps them.
    std::array<std::uint16_t, 3> low{65535, 65535, 65535}, high{0, 0, 0};
    // From the series' min/max blocks: a few steps however long it is, so a
    // growing recording refits cheaply.
    for (int t = 0; t < kTraceCount; ++t) {
        const auto span = index_->Span(Trace(t), 0, index_->size());
        const std::size_t r = std::size_t(kTraceRect[std::size_t(t)]);
        // RED, GREEN and BLUE share a graph, as do X and Y, so each graph takes the lowest and
        // highest of its traces. The starting limits are the wrong way round so that the first
        // trace replaces both.
        low[r] = std::min(low[r], span.min);
        high[r] = std::max(high[r], span.max);
    }
    for (std::size_t r = 0; r < rects_.size(); ++r) {
        // Five percent at each end, at least 10: values of 1000 to 3000 give an axis of 900 to
        // 3100. A flat trace at 500 gives 490 to 510 and not a range without height.
        const double margin = std::max(10.0, (high[r] - low[r]) * 0.05);
        rects_[r]->axis(QCPAxis::atLeft)->setRange(low[r] - margin, high[r] + margin);
    }
    shownEnd_ = index_->keys().back() + 1.0;
}

// The first axis speaks for the three, since ViewChanged gives them the same range.
QCPRange ReviewTraces::view() const {
    return timeAxis(0)->range();
}

void ReviewTraces::SetView(double lower, double upper) {
    timeAxis(0)->setRange(lower, upper); // ViewChanged keeps it in the file
}

void ReviewTraces::ShowWhole() {
    if (index_ == nullptr || index_->empty())
        return;
    const double first = index_->keys().front();
    // One second is added after the last key, which also gives a single line a range to be drawn
    // in: a key of 100 is shown from 100 to 101.
    const double last = std::max(index_->keys().back() + 1.0, first + kNarrowestView);
    SetView(first, last);
}

void ReviewTraces::ZoomBy(double factor, double centre) {
    const QCPRange r = view();
    // The centre keeps its relative place: a view of 0 to 100 zoomed by 0.8 about 25 becomes 5 to
    // 85, with 25 still a quarter of the way along.
    SetView(centre - (centre - r.lower) * factor, centre + (r.upper - centre) * factor);
}

void ReviewTraces::PanBy(double share) {
    const QCPRange r = view();
    const double shift = r.size() * share;
    SetView(r.lower + shift, r.upper + shift);
}

// Every time axis takes the range of the one that moved, kept within the
// file; the traces are decimated for it.
void ReviewTraces::ViewChanged(const QCPRange& range) {
    // Setting the axes below emits rangeChanged again for each one that changes; the flag stops
    // those calls from starting over.
    if (syncing_)
        return;
    syncing_ = true;
    QCPRange r = range;
    if (index_ != nullptr && !index_->empty()) {
        const double first = index_->keys().front();
        const double last = std::max(index_->keys().back() + 1.0, first + kNarrowestView);
        // The width is limited before the position, so that a view pushed past an end is moved
        // back and not cut. For a file from 0 to 100, a range of 90 to 120 keeps its 30 s and
        // becomes 70 to 100.
        double size = std::clamp(r.size(), kNarrowestView, last - first);
        double lower = std::clamp(r.lower, first, last - size);
        r = QCPRange(lower, lower + size);
    }
    for (int i = 0; i < int(rects_.size()); ++i)
        timeAxis(i)->setRange(r);
    syncing_ = false;
    Decimate();
    replot(rpQueuedReplot);
}

void ReviewTraces::Decimate() {
    if (index_ == nullptr || index_->empty())
        return;
    const QCPRange r = view();
    // The widget's width: the axis rect's is known only after a replot.
    const int pixels = std::max(1, width());
    QVector<double> keys, values;
    for (int t = 0; t < kTraceCount; ++t) {
        index_->Decimate(Trace(t), r.lower, r.upper, pixels, keys, values);
        // The last argument tells QCustomPlot that the keys are already in ascending order, which
        // saves it sorting them.
        graphs_[std::size_t(t)]->setData(keys, values, true);
    }
}

void ReviewTraces::SetCursorLine(std::size_t line) {
    if (index_ == nullptr || index_->empty())
        return;
    // A line past the end becomes the last one.
    line = std::min(line, index_->size() - 1);
    const bool moved = line != cursor_;
    cursor_ = line;
    const double key = index_->keys()[line];
    const QCPRange r = view();
    if (key < r.lower || key > r.upper) {
        // Placed first, so that the replot brought on by the new view draws the cursor in its new
        // position. The view keeps its width and is centred on the line: 0 to 10 with a key of 50
        // becomes 45 to 55.
        PlaceCursor();
        SetView(key - r.size() / 2, key + r.size() / 2); // replots everything
    } else {
        PlaceCursor();
        cursorLayer_->replot(); // the cursor's layer alone
    }
    // Emitted last and only for a different line, so listeners find cursorLine() already changed
    // and a repeated call does not reach them.
    if (moved)
        Q_EMIT cursorMoved(line);
}

LineRange ReviewTraces::LinesInView() const {
    if (index_ == nullptr || index_->empty())
        return {};
    const QCPRange range = view();
    const std::vector<double>& keys = index_->keys();
    // Needs ascending keys. Lines exactly on either edge count as shown, and the end is one past
    // the last: keys 0, 1, 2, 3, 4 in a view of 1 to 3 give 1 to 4, which is three lines.
    const auto begin = std::lower_bound(keys.begin(), keys.end(), range.lower);
    const auto end = std::upper_bound(keys.begin(), keys.end(), range.upper);
    return {std::size_t(begin - keys.begin()), std::size_t(end - keys.begin())};
}

void ReviewTraces::ShowSpan(const std::optional<LineRange>& span) {
    // The span is checked against the series shown, because its lines are used as indices into the
    // keys below.
    const bool shown = span && !span->empty() && index_ != nullptr && span->end <= index_->size();
    for (QCPItemRect* shade : spanShades_) {
        shade->setVisible(shown);
        if (shown) {
            shade->topLeft->setCoords(index_->keys()[span->begin], 0);
            shade->bottomRight->setCoords(index_->keys()[span->end - 1], 1);
        }
    }
    replot(rpQueuedReplot);
}

// Only moves the lines; drawing is left to the callers. SetIndex and SeriesGrew may call it after
// asking for a replot, as a queued one runs later.
void ReviewTraces::PlaceCursor() {
    const double key = index_ != nullptr && !index_->empty() ? index_->keys()[cursor_] : 0.0;
    for (QCPItemStraightLine* line : cursorLines_) {
        line->point1->setCoords(key, 0);
        line->point2->setCoords(key, 1);
    }
}

void ReviewTraces::MoveCursor(std::ptrdiff_t lines) {
    if (index_ == nullptr || index_->empty())
        return;
    const std::ptrdiff_t last = std::ptrdiff_t(index_->size()) - 1;
    SetCursorLine(
        std::size_t(std::clamp(std::ptrdiff_t(cursor_) + lines, std::ptrdiff_t{0}, last)));
}

void ReviewTraces::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Zooming with the keys goes about the cursor, so its line keeps its place in the view.
    const double centre =
        index_ != nullptr && !index_->empty() ? index_->keys()[cursor_] : view().center();
    switch (event->key()) {
    case Qt::Key_Left:
        shift ? PanBy(-kPanStep) : MoveCursor(-1);
        break;
    case Qt::Key_Right:
        shift ? PanBy(kPanStep) : MoveCursor(1);
        break;
    case Qt::Key_Home:
        SetCursorLine(0);
        break;
    case Qt::Key_End:
        // Checked here because the last line is worked out from the size; Home can leave the check
        // to SetCursorLine.
        if (index_ != nullptr && !index_->empty())
            SetCursorLine(index_->size() - 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Plus:
        ZoomBy(kZoomStep, centre);
        break;
    case Qt::Key_Down:
    case Qt::Key_Minus:
        ZoomBy(1 / kZoomStep, centre);
        break;
    default:
        QCustomPlot::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ReviewTraces::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->position().toPoint();
    QCustomPlot::mousePressEvent(event);
}

// A click (not a drag) puts the cursor on the line nearest to it.
void ReviewTraces::mouseReleaseEvent(QMouseEvent* event) {
    QCustomPlot::mouseReleaseEvent(event);
    // Up to 3 pixels across and down together still count as a click: 2 and 1 do, 2 and 2 are a
    // drag.
    if (event->button() != Qt::LeftButton || index_ == nullptr || index_->empty() ||
        (event->position().toPoint() - pressedAt_).manhattanLength() > 3)
        return;
    // The first graph's axis serves a click in any of the three, as their margins and time ranges
    // match.
    SetCursorLine(index_->LineAt(timeAxis(0)->pixelToCoord(event->position().x())));
}

void ReviewTraces::resizeEvent(QResizeEvent* event) {
    QCustomPlot::resizeEvent(event);
    // As many time labels as fit side by side (a date is about 80 px wide).
    timeAxis(0)->ticker()->setTickCount(std::max(2, width() / kTimeLabelSpacing));
    // The number of points depends on the width, so the traces are thinned out again for the new
    // one.
    Decimate();
}

} // namespace record

#include "moc_review_traces.cpp"
