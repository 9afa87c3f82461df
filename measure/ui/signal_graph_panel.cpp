/*
 * Shows one graph at a time from a stack of plots, each with a curve and a hint on its live layer,
 * all fed from one recorded series held by reference. The update, reset and show methods change
 * only the displays, hints, sample index and value pairs, then mark the plots. Push, installed as
 * each plot's push handler, later reads the series and appends the lines that plot's Trace has not
 * counted yet. A plot that was hidden for many frames therefore catches up in one push, whatever
 * the number of marks.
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
    int word; // the frame column (sensor::kFrameColumns) it draws
    std::uint32_t colour;
};

// The position here is the signal number: it indexes the per-signal arrays and is the value of the
// ring item. The order must match the Signal enum, and X, Y, INT must stay together from
// kFirstLabelled on. Position and word differ for TEMP, which is signal 6 but word 10.
constexpr std::array<SignalInfo, kSignalCount> kSignals = {{
    {"RED", 0, 0xFF0000},
    {"GREEN", 1, 0x00FF00},
    {"BLUE", 2, 0x0000FF},
    {"X", 3, 0xFF0000},
    {"Y", 4, 0x00FF00},
    {"INT", 5, 0x008080},
    {"TEMP", 10, 0x008080},
}};
// Every signal is a recorded column, unsigned.
constexpr bool SignalsAreRecordedColumns() {
    for (const SignalInfo& s : kSignals)
        if (s.word >= record::kRecordedColumns ||
            sensor::kFrameColumns[static_cast<std::size_t>(s.word)].isSigned)
            return false;
    return true;
}
// SignalValues narrows to 16 unsigned bits, so a signed column would show -1 as 65535. Such an
// entry in kSignals stops the build here.
static_assert(SignalsAreRecordedColumns());

constexpr int kFirstLabelled = 3; // X, Y, INT take the mode's labels

// The sample index of a line of the series: 16 bits, wrapping to 0 after 65535.
std::uint16_t SampleIndex(std::size_t line) {
    return static_cast<std::uint16_t>(line);
}

} // namespace

std::array<std::uint16_t, kSignalCount> SignalValues(const MeasurementFrame& frame) {
    std::array<std::uint16_t, kSignalCount> values{};
    for (int s = 0; s < kSignalCount; ++s)
        values[s] = static_cast<std::uint16_t>(FrameWordValue(frame, kSignals[s].word));
    return values;
}

SignalGraphPanel::SignalGraphPanel(const record::RecordedSeries& series, RepaintThrottle* throttle,
                                   QWidget* parent)
    : QWidget(parent), series_(series), ring_(new QComboBox(this)),
      stack_(new QStackedWidget(this)), close_(new QPushButton(QStringLiteral("CLOSE"), this)) {
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("SIGNAL"), this));
    top->addWidget(ring_);
    top->addStretch(1);
    top->addWidget(close_);

    auto* displays = new QGridLayout;
    for (int s = 0; s < kSignalCount; ++s) {
        const QString name = QString::fromLatin1(kSignals[s].name);
        ring_->addItem(name, s);

        auto* plot = new LivePlot(throttle, stack_);
        graphs_[s] = plot;
        // A curve keeps its points in the order they were added. A QCPGraph would sort them by
        // key, and once the sample index wraps to 0 the new points would be mixed in among the old
        // ones.
        curves_[s] = new QCPCurve(plot->xAxis, plot->yAxis); // owned by the plot
        curves_[s]->setPen(QPen(ColourOf(kSignals[s].colour), 1));
        curves_[s]->setLineStyle(QCPCurve::lsLine);
        curves_[s]->setLayer(plot->liveLayer());
        curves_[s]->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
        plot->SetPushHandler([this, s] { Push(s); });
        plot->xAxis->setRange(0, 100);
        // These ranges hold until the first push that finds a line, because Push leaves the axes
        // alone while the series is empty.
        plot->yAxis->setRange(0, 4096);
        // GO shows nothing here: the empty graph says where its data come from.
        hints_[s] = new QCPItemText(plot); // owned by the plot
        hints_[s]->setLayer(plot->liveLayer());
        // Placed as a fraction of the axis rectangle, so the hint stays in the middle whatever the
        // axis ranges are.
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

    // Connected only after the loop: adding the first item to an empty combo box already changes
    // its current index, at a moment when graphs_ is not filled yet.
    connect(ring_, &QComboBox::currentIndexChanged, this, &SignalGraphPanel::CBF_EditSignal);
    connect(close_, &QPushButton::clicked, this, &SignalGraphPanel::closeRequested);
    SelectSignal(0);
}

// The frame feeds only the displays and pairs; the curve's points come from the series. Each pair
// shifts by one: at sample 5, xPair_ goes from {3, 4} to {4, 5}.
void SignalGraphPanel::UpdateSignalGraphs(const MeasurementFrame& frame) {
    const auto values = SignalValues(frame);
    xPair_ = {xPair_.current, sampleIndex_};
    for (int s = 0; s < kSignalCount; ++s) {
        displays_[s]->setText(QString::number(values[s]));
        SignalPair& pair = valuePairs_[s];
        pair = {pair.current, values[s]};
        // The first point after a reset is a dot.
        if (sampleIndex_ == 0)
            pair.previous = values[s];
        // Every graph gets its line from the series, whichever is visible.
        hints_[s]->setVisible(false);
        graphs_[s]->MarkLiveDirty();
    }
    ++sampleIndex_; // 16 bits: wraps to 0 after 65535
}

void SignalGraphPanel::ResetSignalGraphs(const MeasurementFrame& held) {
    sampleIndex_ = 0;
    xPair_ = {0, 0};
    const auto values = SignalValues(held);
    for (int s = 0; s < kSignalCount; ++s) {
        valuePairs_[s] = {values[s], values[s]};
        Trace& trace = traces_[s];
        // Both marks are needed. With pushed at 0 the next push takes the series from its first
        // line, and clearPlot makes it drop the old points first; otherwise the new trace would be
        // appended to the old one.
        trace.pushed = 0;
        trace.clearPlot = true;
        hints_[s]->setVisible(true);
        graphs_[s]->MarkDirty();
    }
}

void SignalGraphPanel::ShowSeries(const MeasurementFrame& held) {
    // The reset makes the next push redraw the whole series. With no lines its state stands: hints
    // visible and pairs taken from the held frame.
    ResetSignalGraphs(held);
    const std::size_t lines = series_.size();
    if (lines == 0)
        return;
    // As if its lines had come one by one: the pairs of the last two lines.
    const auto last = SignalValues(series_.Frame(lines - 1));
    // A single line serves as both ends, like the first dot, and lines - 2 cannot underflow. With
    // 300 lines the pair is 298 and 299, and the next index is 300.
    const auto before = SignalValues(series_.Frame(lines > 1 ? lines - 2 : 0));
    sampleIndex_ = SampleIndex(lines);
    xPair_ = {SampleIndex(lines > 1 ? lines - 2 : 0), SampleIndex(lines - 1)};
    for (int s = 0; s < kSignalCount; ++s) {
        displays_[s]->setText(QString::number(last[s]));
        valuePairs_[s] = {before[s], last[s]};
        hints_[s]->setVisible(false);
        graphs_[s]->MarkLiveDirty();
    }
}

void SignalGraphPanel::ApplySignalLabels(int calcMode) {
    const bool sim = HasSmallIntensityRange(static_cast<std::uint16_t>(calcMode));
    const std::array<QString, 3> names =
        sim ? std::array<QString, 3>{QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("M")}
            : std::array<QString, 3>{QStringLiteral("X"), QStringLiteral("Y"),
                                     QStringLiteral("INT")};
    for (int k = 0; k < 3; ++k) {
        // displayLabel reads this text back, so the heading of an exported table follows the mode
        // too.
        labels_[kFirstLabelled + k]->setText(names[k]);
        ring_->setItemText(kFirstLabelled + k, names[k]); // item values stay 3..5
    }
}

void SignalGraphPanel::SelectSignal(int signal) {
    const int index = ring_->findData(signal);
    if (index < 0)
        return;
    // setCurrentIndex emits nothing when the index stays the same, so the slot is called directly
    // then. The constructor's SelectSignal(0) takes that path.
    if (ring_->currentIndex() != index)
        ring_->setCurrentIndex(index); // runs CBF_EditSignal
    else
        CBF_EditSignal(index);
}

void SignalGraphPanel::CBF_EditSignal(int index) {
    const int signal = ring_->itemData(index).toInt();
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

GraphTable SignalGraphPanel::table(int signal) const {
    GraphTable table{{QStringLiteral("sample"), displayLabel(signal)}, {}};
    const std::size_t lines = series_.size();
    table.rows.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i)
        table.rows.push_back({double(SampleIndex(i)), ValueAt(signal, i)});
    return table;
}

std::vector<QPointF> SignalGraphPanel::storedPoints(int signal) const {
    std::vector<QPointF> points;
    const std::size_t lines = series_.size();
    if (lines == 0)
        return points;
    points.reserve(lines + 1);
    // Mirrors what Push draws: values 5, 7, 6 give (0,5), (0,5), (1,7), (2,6), one point more than
    // there are lines.
    points.emplace_back(0, ValueAt(signal, 0)); // the dot
    for (std::size_t i = 0; i < lines; ++i)
        points.emplace_back(SampleIndex(i), ValueAt(signal, i));
    return points;
}

double SignalGraphPanel::ValueAt(int signal, std::size_t line) const {
    return series_.columns().Value(kSignals[static_cast<std::size_t>(signal)].word, line);
}

QString SignalGraphPanel::displayLabel(int signal) const {
    return labels_.at(signal)->text();
}

void SignalGraphPanel::Push(int signal) {
    Trace& trace = traces_[signal];
    QCPCurve* curve = curves_[signal];
    if (trace.clearPlot) {
        curve->data()->clear();
        trace.clearPlot = false;
    }
    const std::size_t total = series_.size();
    // Catches only a series shorter than what was pushed, say 3 lines after 40. The fresh Trace
    // has pushed at 0, so the block below rebuilds the curve from the first line.
    if (trace.pushed > total) { // the series began anew without a reset here
        trace = Trace{};
        curve->data()->clear();
    }
    if (trace.pushed < total) {
        // One more than the new lines, for the doubled first point; later pushes leave that place
        // unused.
        const auto count = static_cast<qsizetype>(total - trace.pushed + 1);
        QVector<double> keys;
        QVector<double> values;
        keys.reserve(count);
        values.reserve(count);
        if (trace.pushed == 0) {
            // The first line is a dot: its point twice.
            const double first = ValueAt(signal, 0);
            keys.push_back(0);
            values.push_back(first);
            // The extents start at the first point. ResetSignalGraphs leaves the old ones in
            // place, so without this the axes would still span the previous recording.
            trace.minX = trace.maxX = 0;
            trace.minY = trace.maxY = first;
        }
        for (std::size_t i = trace.pushed; i < total; ++i) {
            const double x = SampleIndex(i);
            const double y = ValueAt(signal, i);
            keys.push_back(x);
            values.push_back(y);
            trace.minX = qMin(trace.minX, x);
            trace.maxX = qMax(trace.maxX, x);
            trace.minY = qMin(trace.minY, y);
            trace.maxY = qMax(trace.maxY, y);
        }
        // No curve parameter is given, so QCustomPlot continues it from the last point and the new
        // part joins the old.
        curve->addData(keys, values); // kept in drawing order
        trace.pushed = total;
    }
    if (total == 0)
        return;
    // Axes follow the data: all points since the reset stay in view.
    graph(signal)->xAxis->setRange(trace.minX, qMax(trace.maxX, trace.minX + 10.0));
    // Five percent of the span, but at least 1, so a flat trace still gets a usable range: a
    // constant 200 gives 199 to 201, while 1000 to 3000 gives 900 to 3100. The x axis is likewise
    // at least 10 samples wide.
    const double margin = qMax(1.0, (trace.maxY - trace.minY) * 0.05);
    graph(signal)->yAxis->setRange(trace.minY - margin, trace.maxY + margin);
}

} // namespace measure

#include "moc_signal_graph_panel.cpp"
