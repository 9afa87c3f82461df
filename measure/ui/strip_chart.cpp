/*
 * Draws three traces from one flat history array in which their values take turns. SetHistory only
 * stores the values; PushData later deals them out to the graphs and rescales the Y axis, while
 * table() reads the stored array directly. The axis is either fixed to fixed_ or autoscaled to the
 * pushed data, and ApplyYScaling sets it from autoscale_ in both cases. Mouse clicks switch
 * between the two, and the functions at the end build charts with their traces, range source and
 * help text.
 */
#include "measure/ui/strip_chart.h"

#include "measure/ui/help_texts.h"
#include "toolkit/help.h"

#include <QMouseEvent>

#include <limits>

namespace measure {

StripChart::StripChart(const std::array<TraceStyle, kStripTraces>& traces,
                       RepaintThrottle* throttle, QWidget* parent)
    : LivePlot(throttle, parent) {
    for (const TraceStyle& style : traces) {
        QCPGraph* trace = addGraph();
        trace->setName(style.name);
        trace->setPen(QPen(ColourOf(style.colour), 1));
        // Adaptive sampling would merge points that lie close together; without it each sample is
        // drawn.
        trace->setAdaptiveSampling(false);
        trace->setLayer(liveLayer());
    }
    // One screen of 101 points: the 100 samples sit at 0..99.
    xAxis->setRange(0, kStripPointsPerScreen - 1);
    // autoscale_ starts out false, so this puts the default fixed_ range on the axis before there
    // is any data.
    ApplyYScaling();
}

// The graphs stay untouched here, so of several histories set between two repaints only the last
// is drawn. table() already returns the new values.
void StripChart::SetHistory(const std::array<double, kHistoryLength>& history) {
    history_ = history;
    MarkLiveDirty();
}

void StripChart::SetFixedRange(AxisRange range) {
    fixed_ = range;
    // Must come before ApplyYScaling, which picks its branch by this flag.
    autoscale_ = false;
    ApplyYScaling();
    MarkDirty();
}

// fixed_ is kept, so a later left click can return to it when no range source is set. The range
// comes from the data already in the graphs, not from a history still waiting for PushData.
void StripChart::SetAutoscale() {
    autoscale_ = true;
    ApplyYScaling();
    MarkDirty();
}

void StripChart::SetFixedRangeSource(std::function<AxisRange()> fixedRange) {
    fixedRange_ = std::move(fixedRange);
}

// Skipping this while autoscaling loses nothing: the next left click asks the source anyway.
void StripChart::RefreshFixedRange() {
    if (!autoscale_ && fixedRange_)
        SetFixedRange(fixedRange_());
}

void StripChart::ShowLegend() {
    legend->setVisible(true);
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 0.8);
    legend->setFont(font);
    legend->setIconSize(14, 8);
    legend->setRowSpacing(0);
    legend->setMargins(QMargins(4, 2, 4, 2));
    legend->setBrush(QColor(255, 255, 255, 200));
    legend->setBorderPen(QPen(QColor(0xA0, 0xA0, 0xA0)));
    // Inset 0 is the plot's own legend, which QCustomPlot places there by default.
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    MarkDirty();
}

// Compares before setting, so handing in the same names again causes no repaint.
void StripChart::SetTraceNames(const std::array<QString, kStripTraces>& names) {
    bool changed = false;
    for (int t = 0; t < kStripTraces; ++t) {
        if (graph(t)->name() == names[static_cast<std::size_t>(t)])
            continue;
        graph(t)->setName(names[static_cast<std::size_t>(t)]);
        changed = true;
    }
    if (changed)
        MarkDirty();
}

// trace must be 0 to kStripTraces - 1, the graphs added by the constructor.
QString StripChart::traceName(int trace) const {
    return graph(trace)->name();
}

void StripChart::ResetTraceAttribute() {
    for (int i = 0; i < graphCount(); ++i) {
        // The pen is copied, changed and set back so that the trace keeps its colour.
        QPen pen = graph(i)->pen();
        pen.setWidth(1);
        graph(i)->setPen(pen);
    }
    MarkDirty();
}

// Without a text nothing is attached, so SetHelpText has to come first.
void StripChart::AttachHelp(toolkit::Help& help) {
    if (!helpText_.isEmpty())
        help.Attach(this, helpText_);
}

GraphTable StripChart::table() const {
    constexpr int samples = static_cast<int>(kHistoryLength) / kStripTraces;
    GraphTable table;
    table.columns << QStringLiteral("sample") << QStringLiteral("time");
    for (int t = 0; t < kStripTraces; ++t)
        table.columns << graph(t)->name();
    for (int i = 0; i < samples; ++i) {
        // A sample before the first frame has no time: an empty field.
        const std::int64_t time = times_[static_cast<std::size_t>(i)];
        // Each row starts with two cells, sample and time, to match the two fixed columns; the
        // trace values follow in graph order.
        std::vector<double> row{static_cast<double>(i),
                                time != 0 ? static_cast<double>(time)
                                          : std::numeric_limits<double>::quiet_NaN()};
        for (int t = 0; t < kStripTraces; ++t)
            row.push_back(history_[static_cast<std::size_t>(i * kStripTraces + t)]);
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Value t of sample i sits at i * 3 + t: sample 2 of the third trace is element 2 * 3 + 2 = 8.
void StripChart::PushData() {
    constexpr int samples = static_cast<int>(kHistoryLength) / kStripTraces;
    for (int t = 0; t < kStripTraces; ++t) {
        QVector<double> keys(samples);
        QVector<double> values(samples);
        for (int i = 0; i < samples; ++i) {
            keys[i] = i;
            values[i] = history_[static_cast<std::size_t>(i * kStripTraces + t)];
        }
        // The last argument says the keys are already sorted, which holds because they count up
        // from 0. If the keys ever change, they must stay ascending.
        graph(t)->setData(keys, values, true);
    }
    // Comes after the loop because autoscaling reads its range from the graphs just filled.
    ApplyYScaling();
}

void StripChart::ApplyYScaling() {
    if (!autoscale_) {
        yAxis->setRange(fixed_.min, fixed_.max);
        return;
    }
    bool found = false;
    QCPRange range;
    for (int i = 0; i < graphCount(); ++i) {
        bool ok = false;
        const QCPRange r = graph(i)->data()->valueRange(ok);
        if (!ok)
            continue;
        // The first range is taken as it is. Merging it with the default 0..0 would pull zero into
        // the axis: 1000..3000 would become 0..3000.
        range = found ? QCPRange(qMin(range.lower, r.lower), qMax(range.upper, r.upper)) : r;
        found = true;
    }
    // Without any data the axis keeps the range it has.
    if (!found)
        return;
    // A flat history still gets a visible band around its value.
    const double margin = qMax(1.0, range.size() * 0.05);
    // Data from 1000 to 3000 has a margin of 100 and shows 900..3100; a flat 500 has a margin of 1
    // and shows 499..501.
    yAxis->setRange(range.lower - margin, range.upper + margin);
}

void StripChart::mousePressEvent(QMouseEvent* event) {
    LivePlot::mousePressEvent(event);
    // Left click: fixed scaling (the first press of a double click too; the
    // double click then autoscales).
    if (zoomEnabled_ && event->button() == Qt::LeftButton)
        SetFixedRange(fixedRange_ ? fixedRange_() : fixed_);
}

void StripChart::mouseDoubleClickEvent(QMouseEvent* event) {
    LivePlot::mouseDoubleClickEvent(event);
    if (zoomEnabled_ && event->button() == Qt::LeftButton)
        SetAutoscale();
}

StripChart* MakeRgbChart(RepaintThrottle* throttle, QWidget& parent) {
    auto* chart = new StripChart({TraceStyle{QStringLiteral("RED"), 0xFF0000},
                                  TraceStyle{QStringLiteral("GREEN"), 0x00FF00},
                                  TraceStyle{QStringLiteral("BLUE"), 0x0000FF}},
                                 throttle, &parent);
    chart->SetFixedRangeSource([] { return kRgbChartRange; });
    chart->SetFixedRange(kRgbChartRange);
    chart->SetHelpText(QString::fromUtf8(help::kGraphRGB));
    return chart;
}

StripChart* MakeIntensityChart(std::function<std::uint16_t()> calcMode, RepaintThrottle* throttle,
                               QWidget& parent) {
    // calcMode is called here, before it is moved into the range source below. The row is 0 until
    // SetTraceNames brings other names.
    const auto names = IntensityTraceNames(calcMode(), 0);
    auto* chart = new StripChart({TraceStyle{names[0], 0x008080}, TraceStyle{names[1], 0xFF0000},
                                  TraceStyle{names[2], 0x0000FF}},
                                 throttle, &parent);
    chart->SetFixedRangeSource(
        [calcMode = std::move(calcMode)] { return IntensityChartRange(calcMode()); });
    // Replaces the default range with the one for the current mode. It takes effect because a new
    // chart starts in fixed scaling.
    chart->RefreshFixedRange();
    chart->ShowLegend();
    chart->SetHelpText(QString::fromUtf8(help::kGraphINT1));
    return chart;
}

std::array<QString, kStripTraces> IntensityTraceNames(std::uint16_t calcMode, int row) {
    const QString intensity =
        HasSmallIntensityRange(calcMode) ? QStringLiteral("M") : QStringLiteral("INT");
    return {intensity, QStringLiteral("upper band No. %1").arg(row),
            QStringLiteral("lower band No. %1").arg(row)};
}

} // namespace measure

#include "moc_strip_chart.cpp"
