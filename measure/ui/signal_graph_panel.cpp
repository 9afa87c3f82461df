/*
 * Shows one curve per signal, one graph at a time, above a row of number boxes for all signals.
 * Each frame goes through UpdateSignalGraphs, which sets the boxes, appends a line to every
 * signal's trace and marks its plot dirty; when a plot repaints, its push handler runs Push, which
 * copies only the new trace points into the curve and fits the axes. The traces are thus the full
 * record, from which table also builds the export, and the plots may lag behind while hidden. The
 * signal number is the shared index into all the per-signal arrays.
 */
#include "measure/ui/signal_graph_panel.h"

#include "measure/live_view.h"
#include "measure/ui/help_texts.h"
#include "measure/ui/live_plot.h"
#include "toolkit/help.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace measure {

namespace {

struct SignalInfo {
    const char* name;
    std::uint32_t colour;
};

// The position here is the signal number. SignalValues must return its values in the same order,
// and the ring stores the number as item data, so moving an entry means changing all of them
// together.
constexpr std::array<SignalInfo, kSignalCount> kSignals = {{
    {"RED", 0xFF0000},
    {"GREEN", 0x00FF00},
    {"BLUE", 0x0000FF},
    {"X", 0xFF0000},
    {"Y", 0x00FF00},
    {"INT", 0x008080},
    {"TEMP", 0x008080},
}};

// ApplySignalLabels renames this signal and the two after it, so X, Y and INT must stay next to
// each other, at 3, 4 and 5.
constexpr int kFirstLabelled = 3; // X, Y, INT take the mode's labels

} // namespace

std::array<std::uint16_t, kSignalCount> SignalValues(const MeasurementFrame& frame) {
    return {frame.red, frame.green, frame.blue, frame.x, frame.y, frame.intensity, frame.temp};
}

SignalGraphPanel::SignalGraphPanel(RepaintThrottle* throttle, QWidget* parent)
    : QWidget(parent), ring_(new QComboBox(this)), stack_(new QStackedWidget(this)),
      close_(new QPushButton(QStringLiteral("CLOSE"), this)) {
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("SIGNAL"), this));
    top->addWidget(ring_);
    top->addStretch(1);
    top->addWidget(close_);

    auto* displays = new QGridLayout;
    for (int s = 0; s < kSignalCount; ++s) {
        const QString name = QString::fromLatin1(kSignals[s].name);
        // The number goes in as item data, so a signal is found by its value and not by its text,
        // which ApplySignalLabels may change.
        ring_->addItem(name, s);

        auto* plot = new LivePlot(throttle, stack_);
        graphs_[s] = plot;
        curves_[s] = new QCPCurve(plot->xAxis, plot->yAxis); // owned by the plot
        curves_[s]->setPen(QPen(ColourOf(kSignals[s].colour), 1));
        curves_[s]->setLineStyle(QCPCurve::lsLine);
        // On the live layer, so that a new line needs only that layer drawn again as long as the
        // axes look the same.
        curves_[s]->setLayer(plot->liveLayer());
        curves_[s]->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
        // Runs inside the plot's repaint, just before it draws; until then new points wait in the
        // trace.
        plot->SetPushHandler([this, s] { Push(s); });
        // Starting ranges for an empty graph: Push leaves the axes alone until the trace has
        // points.
        plot->xAxis->setRange(0, 100);
        plot->yAxis->setRange(0, 4096);
        // GO shows nothing here: the empty graph says where its data come from.
        hints_[s] = new QCPItemText(plot); // owned by the plot
        // Also on the live layer, since UpdateSignalGraphs hides the hint and then asks for a live
        // repaint only.
        hints_[s]->setLayer(plot->liveLayer());
        // Placed by share of the axis rectangle, so the hint stays centred whatever ranges the
        // axes take.
        hints_[s]->position->setType(QCPItemPosition::ptAxisRectRatio);
        hints_[s]->position->setCoords(0.5, 0.5);
        hints_[s]->setPositionAlignment(Qt::AlignCenter);
        hints_[s]->setTextAlignment(Qt::AlignCenter);
        hints_[s]->setColor(QColor(0x70, 0x70, 0x70));
        hints_[s]->setText(EmptyHint());
        stack_->addWidget(plot);

        labels_[s] = new QLabel(name, this);
        displays_[s] = new QLineEdit(QStringLiteral("0"), this);
        displays_[s]->setReadOnly(true);
        displays_[s]->setAlignment(Qt::AlignRight);
        displays_[s]->setFocusPolicy(Qt::NoFocus);
        displays->addWidget(labels_[s], 0, s);
        displays->addWidget(displays_[s], 1, s);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(stack_, 1);
    layout->addLayout(displays);

    connect(ring_, &QComboBox::currentIndexChanged, this, &SignalGraphPanel::CBF_EditSignal);
    connect(close_, &QPushButton::clicked, this, &SignalGraphPanel::closeRequested);
    // The ring already stands at its first item, so this takes the direct call in SelectSignal and
    // shows the first graph.
    SelectSignal(0);
}

void SignalGraphPanel::UpdateSignalGraphs(const MeasurementFrame& frame) {
    const auto values = SignalValues(frame);
    // Each pair holds the previous value, then the current one; shifting them here makes the new
    // line start where the last one ended.
    xPair_ = {xPair_.current, sampleIndex_};
    for (int s = 0; s < kSignalCount; ++s) {
        displays_[s]->setText(QString::number(values[s]));
        SignalPair& pair = valuePairs_[s];
        pair = {pair.current, values[s]};
        // The first point after a reset is a dot.
        if (sampleIndex_ == 0)
            pair.previous = values[s];
        // Every graph gets its line, whichever is visible.
        AppendLine(s, QPointF(xPair_.previous, pair.previous),
                   QPointF(xPair_.current, pair.current));
        hints_[s]->setVisible(false);
        // The axis ranges may move too, but the plot compares its axes with the drawn ones and
        // replots in full when they differ.
        graphs_[s]->MarkLiveDirty();
    }
    ++sampleIndex_; // 16 bits: wraps to 0 after 65535
}

// Empties the record at once but leaves the curves to Push, which clears them at the next repaint
// because of clearPlot. The number boxes keep their last values until the next frame.
void SignalGraphPanel::ResetSignalGraphs(const MeasurementFrame& held) {
    sampleIndex_ = 0;
    xPair_ = {0, 0};
    const auto values = SignalValues(held);
    for (int s = 0; s < kSignalCount; ++s) {
        valuePairs_[s] = {values[s], values[s]};
        Trace& trace = traces_[s];
        trace.points.clear();
        // Must go back to 0 together with the points, as it counts how many of them the curve
        // already holds.
        trace.pushed = 0;
        trace.clearPlot = true;
        hints_[s]->setVisible(true);
        graphs_[s]->MarkDirty();
    }
}

void SignalGraphPanel::ApplySignalLabels(int calcMode) {
    const bool sim = HasSmallIntensityRange(static_cast<std::uint16_t>(calcMode));
    const std::array<QString, 3> names =
        sim ? std::array<QString, 3>{QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("M")}
            : std::array<QString, 3>{QStringLiteral("X"), QStringLiteral("Y"),
                                     QStringLiteral("INT")};
    for (int k = 0; k < 3; ++k) {
        // The labels are also what displayLabel returns, so the value column of an exported table
        // takes the mode's name.
        labels_[kFirstLabelled + k]->setText(names[k]);
        ring_->setItemText(kFirstLabelled + k, names[k]); // item values stay 3..5
    }
}

void SignalGraphPanel::SelectSignal(int signal) {
    const int index = ring_->findData(signal);
    if (index < 0)
        return;
    // The combo box signals only a change of index, so choosing the current item again needs the
    // direct call below.
    if (ring_->currentIndex() != index)
        ring_->setCurrentIndex(index); // runs CBF_EditSignal
    else
        CBF_EditSignal(index);
}

void SignalGraphPanel::CBF_EditSignal(int index) {
    const int signal = ring_->itemData(index).toInt();
    // The hidden plots stay dirty as frames come in and catch up in one repaint when they are
    // shown.
    if (signal >= 0 && signal < kSignalCount)
        stack_->setCurrentWidget(graphs_[signal]); // hides the other six
}

int SignalGraphPanel::selectedSignal() const {
    return ring_->currentData().toInt();
}

void SignalGraphPanel::AttachHelp(toolkit::Help& help) {
    help.Attach(ring_, QString::fromUtf8(help::kEditSignal));
    for (LivePlot* plot : graphs_)
        help.Attach(plot, QString::fromUtf8(help::kPanelGraphGraph));
    help.Attach(close_, QString::fromUtf8(help::kButtonGpClose));
}

QString SignalGraphPanel::EmptyHint() {
    // Short lines: the graph is narrow at the window's design size.
    return QStringLiteral("Recorded frames only.\nStart a recording on the REC page;\nGO alone "
                          "draws nothing here.");
}

bool SignalGraphPanel::hintShown(int signal) const {
    return hints_.at(signal)->visible();
}

QString SignalGraphPanel::displayText(int signal) const {
    return displays_.at(signal)->text();
}

// Built from the trace and not from the curve, so it is complete even for a graph that has not
// been shown or repainted since the last frame.
GraphTable SignalGraphPanel::table(int signal) const {
    GraphTable table{{QStringLiteral("sample"), displayLabel(signal)}, {}};
    const std::vector<QPointF>& points = traces_.at(signal).points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The dot after a reset is stored as two equal points and must give one row: values 100
        // and 120 are kept as (0,100), (0,100), (1,120) and give the rows 0,100 and 1,120.
        if (i > 0 && points[i] == points[i - 1])
            continue;
        table.rows.push_back({points[i].x(), points[i].y()});
    }
    return table;
}

QString SignalGraphPanel::displayLabel(int signal) const {
    return labels_.at(signal)->text();
}

void SignalGraphPanel::AppendLine(int signal, QPointF start, QPointF end) {
    Trace& trace = traces_[signal];
    if (trace.points.empty()) {
        // Limits start from the first point and not from 0, or a trace around 3000 would be
        // squeezed into the top of its graph.
        trace.minX = trace.maxX = start.x();
        trace.minY = trace.maxY = start.y();
    }
    // Consecutive lines share their ends, so a line adds only its end point,
    // unless it starts elsewhere (the dot after a reset).
    if (trace.points.empty() || trace.points.back() != start)
        trace.points.push_back(start);
    trace.points.push_back(end);
    for (const QPointF& p : {start, end}) {
        trace.minX = qMin(trace.minX, p.x());
        trace.maxX = qMax(trace.maxX, p.x());
        trace.minY = qMin(trace.minY, p.y());
        trace.maxY = qMax(trace.maxY, p.y());
    }
}

// Brings the curve up to date with the trace. The old data must be cleared before new points are
// added, as a reset and fresh frames may both have come in since the last repaint.
void SignalGraphPanel::Push(int signal) {
    Trace& trace = traces_[signal];
    QCPCurve* curve = curves_[signal];
    if (trace.clearPlot) {
        curve->data()->clear();
        trace.clearPlot = false;
    }
    const std::size_t total = trace.points.size();
    // Only points from pushed on are copied, so the cost follows the new frames and not the length
    // of the recording. After a reset pushed is 0 and everything is copied.
    if (trace.pushed < total) {
        const auto count = static_cast<qsizetype>(total - trace.pushed);
        QVector<double> keys;
        QVector<double> values;
        keys.reserve(count);
        values.reserve(count);
        for (std::size_t i = trace.pushed; i < total; ++i) {
            keys.push_back(trace.points[i].x());
            values.push_back(trace.points[i].y());
        }
        curve->addData(keys, values); // kept in drawing order
        trace.pushed = total;
    }
    if (total == 0)
        return;
    // Axes follow the data: all points since the reset stay in view.
    graph(signal)->xAxis->setRange(trace.minX, qMax(trace.maxX, trace.minX + 10.0));
    // Five percent of the span, but at least 1, so that a constant signal still gets a range with
    // some height: values 100 to 300 show as 90 to 310, a constant 100 as 99 to 101.
    const double margin = qMax(1.0, (trace.maxY - trace.minY) * 0.05);
    graph(signal)->yAxis->setRange(trace.minY - margin, trace.maxY + margin);
}

} // namespace measure

#include "moc_signal_graph_panel.cpp"
