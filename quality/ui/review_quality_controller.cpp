#include "quality/ui/review_quality_controller.h"

#include "measure/ui/graph_export.h"
#include "quality/span_teach.h"
#include "quality/ui/quality_view.h"
#include "sensor/parameter_codes.h"
#include "session/session.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"

#include <QStringList>
#include <QTimer>
#include <limits>

namespace quality {

namespace {

const QString kTeachSpanTitle = QStringLiteral("TEACH SPAN");

// The chosen colour's lines as the charts draw them: their number among the
// colour's lines, their line in the file, the axis's value, its moving range,
// the rules broken (bits: 1 beyond a limit, 2, 4 and 8 rules 2, 3 and 4) and T2.
measure::GraphTable ChartTable(const ColourChart& chart, const record::RecordColumns& columns) {
    measure::GraphTable table;
    table.columns = {QStringLiteral("N"),  QStringLiteral("FILE LINE"), QStringLiteral("VALUE"),
                     QStringLiteral("MR"), QStringLiteral("RULES"),     QStringLiteral("T2")};
    for (std::size_t i = 0; i < chart.value.size(); ++i)
        table.rows.push_back({double(i + 1), double(columns.fileLine[chart.line[i]]),
                              chart.value[i], chart.movingRange[i], double(chart.flags[i]),
                              chart.t2[i]});
    return table;
}

// The histogram's bins of 0.001 tolerances, those with lines.
measure::GraphTable HistogramTable(const FractionHistogram& histogram) {
    measure::GraphTable table;
    table.columns = {QStringLiteral("FROM"), QStringLiteral("TO"), QStringLiteral("LINES")};
    const std::vector<std::int64_t> bins =
        histogram.Coarse(1, FractionHistogram::kBins * FractionHistogram::kBinWidth);
    for (std::size_t b = 0; b < bins.size(); ++b)
        if (bins[b] > 0)
            table.rows.push_back({double(b) * FractionHistogram::kBinWidth,
                                  b + 1 < bins.size() ? double(b + 1) * FractionHistogram::kBinWidth
                                                      : std::numeric_limits<double>::infinity(),
                                  double(bins[b])});
    return table;
}

} // namespace

QString OverlapQuestion(int row, const std::vector<int>& rows) {
    QStringList numbers;
    for (int r : rows)
        numbers << QString::number(r);
    return QStringLiteral("The new tolerance of row %1 overlaps the tolerance of row %2. \n"
                          "Where they overlap, FIRST HIT finds the row that comes first. \n"
                          "Teach row %1 anyway?")
        .arg(row)
        .arg(numbers.join(QStringLiteral(", ")));
}

ReviewQualityController::ReviewQualityController(pages::PageContext& context, QWidget& area)
    : PageController(context, area), view_(new QualityView(&area)) {
    FillPage(view_);
    context.help.Attach(view_->table(),
                        QStringLiteral("Per taught colour: the share of its lines in tolerance, "
                                       "the distance as a fraction of the tolerance, Cpk, Cp "
                                       "and Ppk of X, Y and INT (green from 1.33, yellow from "
                                       "1.00, red below), the lines beyond the control limits, "
                                       "those flagged by rules 2 to 4, those beyond the T2 "
                                       "limit, and the baseline's lines. \nClick a row to chart "
                                       "its colour."));
    context.help.Attach(view_->teachSpanButton(),
                        QStringLiteral("Teaches the chosen colour's lines in the span (SET SPAN "
                                       "on the traces) into the No. row of the TEACH page: "
                                       "their mean, and a tolerance that covers the COVERAGE "
                                       "share of them."));
    context.help.Attach(view_->individuals(),
                        QStringLiteral("The chosen colour's lines in file order on the chosen "
                                       "axis: the centre line (green), the control limits "
                                       "(red, dashed), lines beyond them red, lines flagged by "
                                       "rules 2 to 4 orange."));
    context.help.Attach(view_->t2(), QStringLiteral("T2 of each line's X and Y against the "
                                                    "baseline, with its 99.73 % limit."));
    const auto chartTable = [this]() -> measure::GraphTable {
        const ColourChart* chart = nullptr;
        std::optional<ColourChart> made;
        const int colour = view_->chosenColour();
        if (figures_)
            for (const ColourFigures& c : figures_->colours)
                if (c.colour == colour)
                    chart = &made.emplace(ChartOf(context_.session.series().columns(), colour,
                                                  view_->chosenAxis(), c));
        return chart ? ChartTable(*chart, context_.session.series().columns())
                     : measure::GraphTable{};
    };
    measure::AttachGraphExport(*view_->individuals(), context.dialogs,
                               QStringLiteral("quality-individuals"), chartTable);
    measure::AttachGraphExport(*view_->movingRange(), context.dialogs,
                               QStringLiteral("quality-moving-range"), chartTable);
    measure::AttachGraphExport(*view_->t2(), context.dialogs, QStringLiteral("quality-t2"),
                               chartTable);
    measure::AttachGraphExport(
        *view_->histogram(), context.dialogs, QStringLiteral("quality-histogram"),
        [this]() -> measure::GraphTable {
            const int colour = view_->chosenColour();
            const ColourStatistics* s =
                statistics_ && colour >= 0 ? statistics_->Colour(colour) : nullptr;
            return s ? HistogramTable(s->histogram()) : measure::GraphTable{};
        });
    session::Session& session = context.session;
    connect(&session, &session::Session::reviewLoaded, this, &ReviewQualityController::MarkStale);
    connect(&session, &session::Session::reviewSpanChanged, this,
            &ReviewQualityController::MarkStale);
    connect(&session, &session::Session::modelChanged, this, &ReviewQualityController::MarkStale);
    connect(&session, &session::Session::calculationModeChanged, this, [this](int mode) {
        view_->ApplyLabels(mode);
        MarkStale();
    });
    connect(&session, &session::Session::recordSeriesStarted, this,
            &ReviewQualityController::MarkStale);
    connect(&session, &session::Session::frameRecorded, this, &ReviewQualityController::MarkStale);
    connect(view_, &QualityView::shown, this, &ReviewQualityController::Refresh);
    connect(view_, &QualityView::baselineLinesChanged, this, &ReviewQualityController::MarkStale);
    connect(view_, &QualityView::choiceChanged, this, &ReviewQualityController::ShowChosen);
    connect(view_->teachSpanButton(), &QPushButton::clicked, this,
            &ReviewQualityController::TeachSpan);
}

ReviewQualityController::~ReviewQualityController() = default;

// The figures are worked out again when the tab is next shown, or soon when
// it is shown now (at most four times a second while a recording runs).
void ReviewQualityController::MarkStale() {
    stale_ = true;
    if (!view_->isVisible() || refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(kRecordingRefreshMs, this, [this] {
        refreshPending_ = false;
        Refresh();
    });
}

QString ReviewQualityController::BaselineText() const {
    const auto& span = context_.session.reviewSpan();
    const record::RecordedSeries& series = context_.session.series();
    if (span && span->end <= series.size())
        return QStringLiteral("Baseline: the span, file lines %1 to %2")
            .arg(series.columns().fileLine[span->begin])
            .arg(series.columns().fileLine[span->end - 1]);
    return QStringLiteral("Baseline: the first %1 lines of each colour")
        .arg(view_->baselineLines()->value());
}

void ReviewQualityController::Refresh() {
    if (!stale_ || !view_->isVisible())
        return;
    stale_ = false;
    const session::Session& session = context_.session;
    const record::RecordColumns& columns = session.series().columns();
    view_->ShowBaseline(BaselineText());
    if (columns.size() == 0) {
        statistics_.reset();
        figures_.reset();
    } else {
        statistics_.emplace(
            ColumnStatistics(columns, session.model().table, session.calculationMode(),
                             std::size_t(view_->baselineLines()->value()), session.reviewSpan()));
        figures_ = statistics_->Figures();
    }
    view_->ShowFigures(figures(), session.settings().rows.RowColours);
    ShowChosen();
}

void ReviewQualityController::ShowChosen() {
    const int colour = view_->chosenColour();
    const ColourStatistics* statistics =
        statistics_ && colour >= 0 ? statistics_->Colour(colour) : nullptr;
    if (statistics == nullptr || !figures_) {
        view_->ShowCharts(nullptr, nullptr, 0, nullptr);
        return;
    }
    const ColourFigures* chosen = nullptr;
    for (const ColourFigures& c : figures_->colours)
        if (c.colour == colour)
            chosen = &c;
    const ColourChart chart =
        ChartOf(context_.session.series().columns(), colour, view_->chosenAxis(), *chosen);
    view_->ShowCharts(&chart, chosen, view_->chosenAxis(), &statistics->histogram());
}

void ReviewQualityController::TeachSpan() {
    session::Session& session = context_.session;
    const auto& span = session.reviewSpan();
    if (!span) {
        context_.dialogs.Message(kTeachSpanTitle,
                                 QStringLiteral("No span is chosen. \nShow the lines to teach "
                                                "from on the traces and press SET SPAN."));
        return;
    }
    const int colour = view_->chosenColour();
    const std::vector<Point> points =
        colour >= 0 ? SpanPoints(session.series().columns(), colour, *span) : std::vector<Point>{};
    session::PanelConfiguration& panels = session.panels();
    const int row = panels.teachRow();
    const std::uint16_t mode = panels.modes().calculationMode;
    const auto words =
        TeachFromPoints(points, mode, view_->coverage()->value() / 100.0, panels.row(row));
    if (!words) {
        context_.dialogs.Message(kTeachSpanTitle,
                                 colour < 0 ? QStringLiteral("No colour is chosen.")
                                            : QStringLiteral("No line of COLOR %1 lies in the "
                                                             "span.")
                                                  .arg(colour));
        return;
    }
    const std::vector<int> overlaps =
        OverlappingRows(panels.values().table, mode, RegionOfGridRow(*words, mode), row,
                        panels.word(config::Word::MaxVecNo));
    if (!overlaps.empty() &&
        context_.dialogs.Confirm(QStringLiteral("ATTENTION!"), OverlapQuestion(row, overlaps)) != 1)
        return;
    panels.TeachRowWords(*words);
}

} // namespace quality

#include "moc_review_quality_controller.cpp"
