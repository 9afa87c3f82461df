/*
 * Keeps the quality view in step with the session through one stale flag. Signals that change an
 * input of the statistics lead to MarkStale, which starts a single delayed Refresh if the view is
 * visible; a hidden view catches up through its shown signal. Refresh rebuilds statistics_ and
 * figures_ together, and ShowChosen draws the charts from that pair, so a new choice of colour or
 * axis needs no recalculation. TeachSpan stands apart: it takes its points straight from the
 * series and hands the new row to the panels.
 */
#include "quality/ui/review_quality_controller.h"

#include "quality/span_teach.h"
#include "quality/ui/quality_view.h"
#include "sensor/parameter_codes.h"
#include "session/session.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"

#include <QStringList>
#include <QTimer>

namespace quality {

namespace {

const QString kTeachSpanTitle = QStringLiteral("TEACH SPAN");

} // namespace

// Both %1 places take the row at the first arg call, so the list of rows lands in %2. Row 3
// against rows 5 and 7 reads "row 3 overlaps the tolerance of row 5, 7".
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
    // Each argument Refresh passes to ColumnStatistics has its signal among these connections: the
    // lines, the teach table, the mode, the baseline count and the span. A further input needs its
    // own connection, or the old figures stay until some other signal arrives.
    session::Session& session = context.session;
    connect(&session, &session::Session::reviewLoaded, this, &ReviewQualityController::MarkStale);
    connect(&session, &session::Session::reviewSpanChanged, this,
            &ReviewQualityController::MarkStale);
    connect(&session, &session::Session::modelChanged, this, &ReviewQualityController::MarkStale);
    // The mode is also an input of the statistics, so new labels alone would stand over figures
    // worked out in the old mode.
    connect(&session, &session::Session::calculationModeChanged, this, [this](int mode) {
        view_->ApplyLabels(mode);
        MarkStale();
    });
    connect(&session, &session::Session::recordSeriesStarted, this,
            &ReviewQualityController::MarkStale);
    connect(&session, &session::Session::frameRecorded, this, &ReviewQualityController::MarkStale);
    // Refresh is called directly here because MarkStale starts no timer for a hidden view; the
    // flag set meanwhile makes this call do the work, and without it the call returns at once.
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
    // The flag is set before the early return, so a change that comes while the view is hidden or
    // a timer is running is still remembered.
    stale_ = true;
    if (!view_->isVisible() || refreshPending_)
        return;
    refreshPending_ = true;
    // One timer serves all changes of its 250 ms: a hundred recorded frames in that time cost one
    // Refresh. Passing this as the context makes Qt drop the call if the controller is destroyed
    // first.
    QTimer::singleShot(kRecordingRefreshMs, this, [this] {
        refreshPending_ = false;
        Refresh();
    });
}

QString ReviewQualityController::BaselineText() const {
    const auto& span = context_.session.reviewSpan();
    const record::RecordedSeries& series = context_.session.series();
    // The span's end is exclusive, so its last line is at end - 1: indices 10 to 20 name the file
    // lines stored at 10 and 19. The size check keeps a span that reaches past the present series
    // from being used as an index.
    if (span && span->end <= series.size())
        return QStringLiteral("Baseline: the span, file lines %1 to %2")
            .arg(series.columns().fileLine[span->begin])
            .arg(series.columns().fileLine[span->end - 1]);
    return QStringLiteral("Baseline: the first %1 lines of each colour")
        .arg(view_->baselineLines()->value());
}

void ReviewQualityController::Refresh() {
    // If the view was hidden while the timer ran, this returns with stale_ still set, and the next
    // shown signal does the work.
    if (!stale_ || !view_->isVisible())
        return;
    stale_ = false;
    const session::Session& session = context_.session;
    const record::RecordColumns& columns = session.series().columns();
    view_->ShowBaseline(BaselineText());
    // Without lines both results are dropped, so figures() gives a null pointer and ShowChosen
    // shows empty charts instead of those of an earlier series.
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
    // A negative choice never reaches the lookup. A colour the statistics do not hold gives a null
    // pointer and is shown with empty charts too.
    const ColourStatistics* statistics =
        statistics_ && colour >= 0 ? statistics_->Colour(colour) : nullptr;
    if (statistics == nullptr || !figures_) {
        view_->ShowCharts(nullptr, nullptr, 0, nullptr);
        return;
    }
    // The entry found here is dereferenced for the chart, so figures_ must hold every colour that
    // statistics_ can find. Refresh keeps the two matched by setting or clearing both together.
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
    // With no colour chosen the points stay empty and the call goes on to the one refusal below,
    // which then tells a missing colour from a span without lines of the colour.
    const std::vector<Point> points =
        colour >= 0 ? SpanPoints(session.series().columns(), colour, *span) : std::vector<Point>{};
    session::PanelConfiguration& panels = session.panels();
    const int row = panels.teachRow();
    const std::uint16_t mode = panels.modes().calculationMode;
    // The coverage box holds a percentage and the teach function takes a share: 95 becomes 0.95.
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
    // The overlap is tested with the region of the new words before they are stored, so a refusal
    // has nothing to undo.
    const std::vector<int> overlaps =
        OverlappingRows(panels.values().table, mode, RegionOfGridRow(*words, mode), row,
                        panels.word(config::Word::MaxVecNo));
    // The question appears only if there is an overlap, and any answer other than 1 ends the
    // teach.
    if (!overlaps.empty() &&
        context_.dialogs.Confirm(QStringLiteral("ATTENTION!"), OverlapQuestion(row, overlaps)) != 1)
        return;
    // The new words reach the panels only here, after every check that can end the teach.
    panels.TeachRowWords(*words);
}

} // namespace quality

#include "moc_review_quality_controller.cpp"
