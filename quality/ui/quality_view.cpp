/*
 * Shows quality figures in a table with a row per colour and draws the chosen colour and axis in
 * four plots. The user's choices leave as signals (choiceChanged, baselineLinesChanged, shown);
 * ShowFigures and ShowCharts bring the results in, and the functions here keep no copy of the
 * figures. The combo boxes hold the current choice, and a click on a table row goes through the
 * colour box as well. ShowFigures can change the chosen colour, so it belongs before ShowCharts.
 */
#include "quality/ui/quality_view.h"

#include "config/parameter_model.h"
#include "config/teach_table_view.h"
#include "measure/ui/live_plot.h"
#include "quality/span_teach.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <cmath>

namespace quality {

namespace {

QString Fixed(double v, int decimals = 2) {
    return std::isfinite(v) ? QString::number(v, 'f', decimals) : QStringLiteral("inf");
}
QString Fixed(const std::optional<double>& v) {
    return v ? Fixed(*v) : QStringLiteral("-");
}

QCustomPlot* NewPlot(const QString& title) {
    auto* plot = new QCustomPlot;
    plot->setMinimumSize(120, 90);
    // A new plot already has its axis rect in cell (0, 0). The inserted row pushes it down and
    // leaves the place above it for the caption.
    plot->plotLayout()->insertRow(0);
    auto* caption = new QCPTextElement(plot, title, QFont(plot->font().family(), 8, QFont::Bold));
    plot->plotLayout()->addElement(0, 0, caption);
    QFont small = plot->font();
    small.setPointSize(7);
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
        axis->setTickLabelFont(small);
        axis->ticker()->setTickCount(4); // a small chart keeps its labels apart
    }
    plot->axisRect()->setMargins(QMargins(0, 0, 0, 0));
    return plot;
}

// A horizontal line at `value` across the plot.
void HorizontalLine(QCustomPlot* plot, double value, const QPen& pen) {
    // A straight line item runs without end through its two points, so x = 0 and 1 are arbitrary.
    // Items don't count in rescaleAxes, which is why ShowCharts widens the ranges for the limits
    // itself.
    auto* line = new QCPItemStraightLine(plot);
    line->point1->setCoords(0, value);
    line->point2->setCoords(1, value);
    line->setPen(pen);
}

// Graphs and bars are plottables, the limit lines are items, so both kinds have to go. The plot
// deletes them; the caption and the axes with their ranges stay.
void Clear(QCustomPlot* plot) {
    plot->clearGraphs();
    plot->clearItems();
    plot->clearPlottables();
}

// A thinned series as a line graph.
QCPGraph* Trace(QCustomPlot* plot, const Thinned& t, const QColor& colour) {
    QCPGraph* g = plot->addGraph();
    g->setPen(QPen(colour));
    // The last argument says that the keys already ascend, so QCustomPlot doesn't sort them.
    g->setData(QVector<double>(t.keys.begin(), t.keys.end()),
               QVector<double>(t.values.begin(), t.values.end()), true);
    return g;
}

// Marks for the lines whose flags have one of `bits`, at most `most` of them.
void Marks(QCustomPlot* plot, const std::vector<double>& values,
           const std::vector<std::uint8_t>& flags, std::uint8_t bits, const QColor& colour,
           std::size_t most) {
    std::size_t count = 0;
    for (std::uint8_t f : flags)
        count += (f & bits) != 0;
    if (count == 0)
        return;
    // Rounded up, so that the marks stay within the maximum: 1000 flagged lines with most = 300
    // give a step of 4 and 250 marks. This needs most to be at least 1.
    const std::size_t step = (count + most - 1) / most;
    QVector<double> keys, marks;
    std::size_t seen = 0;
    // seen counts flagged lines alone, as && skips the increment for the others, so the step thins
    // the marks evenly among them. flags must be at least as long as values.
    for (std::size_t i = 0; i < values.size(); ++i)
        if ((flags[i] & bits) != 0 && seen++ % step == 0) {
            keys << double(i + 1);
            marks << values[i];
        }
    QCPGraph* g = plot->addGraph();
    g->setLineStyle(QCPGraph::lsNone);
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, colour, colour, 5));
    g->setData(keys, marks, true);
}

} // namespace

// Grey means that there is no index, which is not the same as a bad one. The limits are inclusive:
// 1.0 is yellow, 1.33 green.
QColor CapabilityColour(const std::optional<double>& index) {
    if (!index)
        return QColor(0xE0, 0xE0, 0xE0);
    if (*index >= 1.33)
        return QColor(0xC0, 0xEE, 0xC0);
    if (*index >= 1.0)
        return QColor(0xFF, 0xEE, 0x99);
    return QColor(0xFF, 0xC0, 0xC0);
}

// ShowFigures fills its cells in this order and colours them by fixed numbers: Cpk from column 5,
// Cp from 8, Ppk from 11. A column added or moved here has to be followed there.
QStringList QualityTableColumns() {
    return {QStringLiteral("COLOR"),     QStringLiteral("LINES"),   QStringLiteral("IN TOL %"),
            QStringLiteral("TOL P95"),   QStringLiteral("TOL MAX"), QStringLiteral("CPK X"),
            QStringLiteral("CPK Y"),     QStringLiteral("CPK INT"), QStringLiteral("CP X"),
            QStringLiteral("CP Y"),      QStringLiteral("CP INT"),  QStringLiteral("PPK X"),
            QStringLiteral("PPK Y"),     QStringLiteral("PPK INT"), QStringLiteral("OUT LIM"),
            QStringLiteral("RULES 2-4"), QStringLiteral("OUT T2"),  QStringLiteral("BASE")};
}

QualityView::QualityView(QWidget* parent)
    : QWidget(parent), colour_(new QComboBox), axis_(new QComboBox), baseline_(new QSpinBox),
      baselineLabel_(new QLabel), table_(new QTableWidget),
      individuals_(NewPlot(QStringLiteral("INDIVIDUALS"))),
      movingRange_(NewPlot(QStringLiteral("MOVING RANGE"))),
      t2_(NewPlot(QStringLiteral("T2 OF X/Y"))),
      histogram_(NewPlot(QStringLiteral("DISTANCE / TOLERANCE"))), coverage_(new QDoubleSpinBox),
      teachSpan_(new QPushButton(QStringLiteral("TEACH SPAN"))) {
    // The range comes before the value, as a new QSpinBox clamps at 99. A moving range needs two
    // lines, so 2 is the least that can give limits.
    baseline_->setRange(2, 1000000);
    baseline_->setValue(int(kDefaultBaselineLines));
    baseline_->setToolTip(QStringLiteral("Lines of each colour that set the control limits "
                                         "when no span is chosen."));
    // With the width ignored, a long baseline text doesn't widen the view; it wraps in the room
    // the row leaves it.
    baselineLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("COLOR")));
    choices->addWidget(colour_);
    choices->addWidget(new QLabel(QStringLiteral("AXIS")));
    choices->addWidget(axis_);
    choices->addWidget(new QLabel(QStringLiteral("BASELINE")));
    choices->addWidget(baseline_);
    choices->addStretch(1);

    table_->setColumnCount(int(QualityTableColumns().size()));
    table_->setHorizontalHeaderLabels(QualityTableColumns());
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* charts = new QWidget;
    auto* grid = new QGridLayout(charts);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    grid->addWidget(individuals_, 0, 0);
    grid->addWidget(t2_, 0, 1);
    grid->addWidget(movingRange_, 1, 0);
    grid->addWidget(histogram_, 1, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);

    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(table_);
    split->addWidget(charts);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    coverage_->setRange(50.0, 100.0);
    coverage_->setDecimals(1);
    coverage_->setSingleStep(0.1);
    // The box holds per cent while kDefaultCoverage is a share of 1, so a reader of the box has to
    // divide by 100.
    coverage_->setValue(kDefaultCoverage * 100);
    coverage_->setSuffix(QStringLiteral(" %"));
    teachSpan_->setToolTip(QStringLiteral(
        "The chosen colour's lines in the span: their mean into the No. row of the TEACH page, "
        "with a tolerance that covers the COVERAGE share of them."));
    baselineLabel_->setWordWrap(true);
    auto* teach = new QHBoxLayout;
    teach->addWidget(baselineLabel_, 1);
    teach->addWidget(new QLabel(QStringLiteral("COVERAGE")));
    teach->addWidget(coverage_);
    teach->addWidget(teachSpan_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(choices);
    layout->addWidget(split, 1);
    layout->addLayout(teach);
    ApplyLabels(0);

    // activated comes from the user's choice, not from setCurrentIndex, so refilling the boxes
    // doesn't set off choiceChanged.
    connect(colour_, &QComboBox::activated, this, &QualityView::choiceChanged);
    connect(axis_, &QComboBox::activated, this, &QualityView::choiceChanged);
    // editingFinished comes at Enter or when the focus leaves, so typing 250 doesn't send 2 and 25
    // first.
    connect(baseline_, &QSpinBox::editingFinished, this,
            [this] { Q_EMIT baselineLinesChanged(baseline_->value()); });
    // The first cell carries the colour number stored by ShowFigures. setCurrentIndex doesn't emit
    // activated, so choiceChanged is sent by hand; a click on the colour already chosen sends
    // nothing.
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) {
        const int index = colour_->findData(table_->item(row, 0)->data(Qt::UserRole));
        if (index >= 0 && index != colour_->currentIndex()) {
            colour_->setCurrentIndex(index);
            Q_EMIT choiceChanged();
        }
    });
}

void QualityView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Q_EMIT shown();
}

// clear() loses the index, so it is read first and put back; the box gets three entries each time,
// so it stays in range. At the first call the empty box's -1 becomes 0.
void QualityView::ApplyLabels(int calculationMode) {
    const QStringList labels = config::TeachColumnLabels(calculationMode);
    const int axis = std::max(0, axis_->currentIndex());
    QSignalBlocker block(axis_);
    axis_->clear();
    // Grid columns 1, 2 and 4 (2D) or 3 (3D) are the values of X, Y and INT.
    const bool threeD = config::CalculationMode::Is3D(std::uint16_t(calculationMode));
    axis_->addItems({labels.value(0), labels.value(1), labels.value(threeD ? 2 : 3)});
    axis_->setCurrentIndex(axis);
}

// An empty box's data would convert to 0, which could be taken for a colour, hence the -1.
int QualityView::chosenColour() const {
    return colour_->currentIndex() < 0 ? -1 : colour_->currentData().toInt();
}

int QualityView::chosenAxis() const {
    return std::max(0, axis_->currentIndex());
}

void QualityView::ShowBaseline(const QString& text) {
    baselineLabel_->setText(text);
    baselineLabel_->setToolTip(
        text + QStringLiteral(". \nEach colour's control limits and T2 chart come from its "
                              "baseline lines; with a span, a colour with fewer than two lines "
                              "in it takes its first BASELINE lines."));
}

// Null figures empty both the colour box and the table. The chosen colour can change here without
// a choiceChanged, so a caller has to read chosenColour after this call to draw the right charts.
void QualityView::ShowFigures(const QualityFigures* figures,
                              const measure::RowColourTable& colours) {
    const int chosen = chosenColour();
    {
        QSignalBlocker block(colour_);
        colour_->clear();
        if (figures != nullptr)
            for (const ColourFigures& c : figures->colours)
                colour_->addItem(QString::number(c.colour), c.colour);
        // The choice is kept by colour number, not by position. If that colour is gone the first
        // entry takes over, and an empty box gets -1.
        const int index = colour_->findData(chosen);
        colour_->setCurrentIndex(index >= 0 ? index : (colour_->count() > 0 ? 0 : -1));
    }
    table_->setRowCount(0);
    if (figures == nullptr)
        return;
    table_->setRowCount(int(figures->colours.size()));
    int row = 0;
    for (const ColourFigures& c : figures->colours) {
        const RuleCounts& x = c.axes[0].rules;
        const RuleCounts& y = c.axes[1].rules;
        const RuleCounts& i = c.axes[2].rules;
        // A sum of nine counts, three rules on three axes, so it need not be a number of distinct
        // lines. The beyond counts go into a column of their own.
        const std::int64_t rules = x.twoOfThree + x.fourOfFive + x.eightOnOneSide + y.twoOfThree +
                                   y.fourOfFive + y.eightOnOneSide + i.twoOfThree + i.fourOfFive +
                                   i.eightOnOneSide;
        QStringList cells{QString::number(c.colour), QString::number(c.lines),
                          Fixed(c.inToleranceShare * 100, 1), Fixed(c.fractionP95),
                          Fixed(c.fractionMax)};
        for (int a = 0; a < kAxes; ++a)
            cells << Fixed(c.axes[std::size_t(a)].cpk);
        for (int a = 0; a < kAxes; ++a)
            cells << Fixed(c.axes[std::size_t(a)].cp);
        for (int a = 0; a < kAxes; ++a)
            cells << Fixed(c.axes[std::size_t(a)].ppk);
        // A dash says that the colour has no T2 limit; a 0 would read as lines checked and found
        // within it.
        cells << QString::number(x.beyond + y.beyond + i.beyond) << QString::number(rules)
              << (c.t2 ? QString::number(c.beyondT2) : QStringLiteral("-"))
              << QString::number(c.baselineLines);
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, col, item);
        }
        table_->item(row, 0)->setData(Qt::UserRole, c.colour);
        // The colour number is the index into the colour table, so a number past the taught rows
        // must not be looked up; its cell keeps the default look.
        if (c.colour < config::kTeachRows) {
            const QColor colour = measure::ColourOf(colours[std::size_t(c.colour)]);
            table_->item(row, 0)->setBackground(colour);
            table_->item(row, 0)->setForeground(colour.lightness() < 128 ? Qt::white : Qt::black);
        }
        for (int a = 0; a < kAxes; ++a) {
            table_->item(row, 5 + a)->setBackground(CapabilityColour(c.axes[std::size_t(a)].cpk));
            table_->item(row, 8 + a)->setBackground(CapabilityColour(c.axes[std::size_t(a)].cp));
            table_->item(row, 11 + a)->setBackground(CapabilityColour(c.axes[std::size_t(a)].ppk));
        }
        ++row;
    }
    table_->resizeColumnsToContents();
}

// chart and figures have to belong to the same colour, and chart to the given axis (0 to 2), as
// the limits from figures are drawn over chart's values. The histogram doesn't depend on them and
// is drawn even when they are null.
void QualityView::ShowCharts(const ColourChart* chart, const ColourFigures* figures, int axis,
                             const FractionHistogram* histogram) {
    // Clearing comes before the null checks, so missing data leaves empty plots and not the
    // previous colour's curves.
    for (QCustomPlot* plot : {individuals_, movingRange_, t2_, histogram_})
        Clear(plot);
    if (chart != nullptr && figures != nullptr && !chart->value.empty()) {
        const double n = double(chart->value.size());
        const auto& limits = figures->axes[std::size_t(axis)].chart;
        Trace(individuals_, Thin(chart->value, kChartPoints), QColor(0x30, 0x30, 0xA0));
        // Orange goes in before red: a later graph is drawn on top, so where a line has both marks
        // the red one shows.
        Marks(individuals_, chart->value, chart->flags,
              Rule::TwoOfThree | Rule::FourOfFive | Rule::EightOnOneSide, QColor(0xFF, 0x99, 0),
              kFlagMarks);
        Marks(individuals_, chart->value, chart->flags, Rule::Beyond, Qt::red, kFlagMarks);
        Trace(movingRange_, Thin(chart->movingRange, kChartPoints), QColor(0x30, 0x30, 0xA0));
        if (limits) {
            HorizontalLine(individuals_, limits->centre, QPen(Qt::darkGreen));
            HorizontalLine(individuals_, limits->upper, QPen(Qt::red, 1, Qt::DashLine));
            HorizontalLine(individuals_, limits->lower, QPen(Qt::red, 1, Qt::DashLine));
            HorizontalLine(movingRange_, limits->mrMean, QPen(Qt::darkGreen));
            HorizontalLine(movingRange_, limits->mrUpper, QPen(Qt::red, 1, Qt::DashLine));
        }
        if (figures->t2) {
            Trace(t2_, Thin(chart->t2, kChartPoints), QColor(0x60, 0x30, 0x90));
            HorizontalLine(t2_, figures->t2->limit, QPen(Qt::red, 1, Qt::DashLine));
        }
        // rescaleAxes fits the thinned data; the x range is then replaced so that the three charts
        // cover the same lines, 0 to 501 for 500 of them.
        for (QCustomPlot* plot : {individuals_, movingRange_, t2_}) {
            plot->rescaleAxes();
            plot->xAxis->setRange(0, n + 1);
        }
        if (limits) {
            const QCPRange shown = individuals_->yAxis->range();
            // Limits of 100 and 120 give a pad of 2, so the axis reaches at least from 98 to 122.
            // Limits of 100 and 104 give 0.4, which is raised to 1.
            const double pad = std::max(1.0, (limits->upper - limits->lower) * 0.1);
            individuals_->yAxis->setRange(std::min(shown.lower, limits->lower - pad),
                                          std::max(shown.upper, limits->upper + pad));
            // Moving ranges aren't negative, so the axis starts at 0. An upper limit of 20 takes
            // it to at least 23; the + 1 keeps some height when the limit is 0.
            movingRange_->yAxis->setRange(
                0, std::max(movingRange_->yAxis->range().upper, limits->mrUpper * 1.1 + 1));
        }
        if (figures->t2)
            t2_->yAxis->setRange(0, std::max(t2_->yAxis->range().upper, figures->t2->limit * 1.1));
    }
    if (histogram != nullptr && histogram->count() > 0) {
        // Bins of 0.05 tolerances up to 2, the last holding every line beyond.
        constexpr int kWidth = 50;
        constexpr double kUpper = 2.0;
        const std::vector<std::int64_t> bins = histogram->Coarse(kWidth, kUpper);
        const double width = kWidth * FractionHistogram::kBinWidth;
        auto* bars = new QCPBars(histogram_->xAxis, histogram_->yAxis);
        bars->setWidth(width);
        bars->setPen(Qt::NoPen);
        bars->setBrush(QColor(0x50, 0x80, 0xC0));
        QVector<double> keys, values;
        for (std::size_t b = 0; b < bins.size(); ++b) {
            // QCPBars centres a bar on its key, hence the half: the first bar sits at 0.025 and
            // covers 0 to 0.05.
            keys << (double(b) + 0.5) * width;
            values << double(bins[b]);
        }
        bars->setData(keys, values, true);
        auto* border = new QCPItemStraightLine(histogram_);
        border->point1->setCoords(1, 0);
        border->point2->setCoords(1, 1);
        border->setPen(QPen(Qt::red, 1, Qt::DashLine));
        // The axis ends at 2.05, one bar width past 2, to leave room for the last bin.
        histogram_->xAxis->setRange(0, kUpper + width);
        histogram_->yAxis->rescale();
        histogram_->yAxis->setRangeLower(0);
    }
    // Queued replots wait for the event loop, so several calls in a row are drawn once. Plots that
    // were just cleared are included, or their old picture would stay on the screen.
    for (QCustomPlot* plot : {individuals_, movingRange_, t2_, histogram_})
        plot->replot(QCustomPlot::rpQueuedReplot);
}

} // namespace quality

#include "moc_quality_view.cpp"
