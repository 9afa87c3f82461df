/*
 * Ties the review panel to the session, which holds the review, the series and the span. A file is
 * opened through the session, and its answer comes back as a signal that either fills the panel
 * and asks for it to be shown, or brings up a message. A recording uses the same panel: its start
 * replaces the lines shown, and its frames are added in batches by a timer. Changes of the model
 * or the calculation mode redraw the teach figures.
 */
#include "record/ui/review_panel_controller.h"

#include "config/parameter_model.h"
#include "measure/teach_figures.h"
#include "record/ui/review_colour_view.h"
#include "record/ui/review_panel.h"
#include "record/ui/review_traces.h"
#include "session/session.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"

#include <QTimer>
#include <QVBoxLayout>

namespace record {

// Gives one row per COLOR with a number for each heading, in the order of the headings. The cells
// are plain numbers, so a line without a colour appears as its COLOR value alone.
measure::GraphTable SummaryTable(const RecordReview& review) {
    measure::GraphTable table;
    table.columns = {
        QStringLiteral("COLOR"),   QStringLiteral("COUNT"),   QStringLiteral("SHARE"),
        QStringLiteral("X MEAN"),  QStringLiteral("X MIN"),   QStringLiteral("X MAX"),
        QStringLiteral("X SD"),    QStringLiteral("Y MEAN"),  QStringLiteral("Y MIN"),
        QStringLiteral("Y MAX"),   QStringLiteral("Y SD"),    QStringLiteral("INT MEAN"),
        QStringLiteral("INT MIN"), QStringLiteral("INT MAX"), QStringLiteral("INT SD")};
    for (const ColourSummary& c : review.summary.colours) {
        // The share is turned from a fraction into percent: 0.25 is written as 25.
        std::vector<double> row{double(c.color), double(c.count), c.share * 100};
        for (const ValueStats* v : {&c.x, &c.y, &c.intensity})
            row.insert(row.end(), {v->mean, double(v->min), double(v->max), v->sd});
        table.rows.push_back(std::move(row));
    }
    return table;
}

ReviewPanelController::ReviewPanelController(pages::PageContext& context, QWidget& panel)
    : PageController(context, panel), view_(new ReviewPanel(&panel)) {
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    context.help.Attach(view_->traces(),
                        QStringLiteral("The lines of the record file over their time. \nWheel "
                                       "or Up/Down: zoom. Drag or Shift+Left/Right: move. \n"
                                       "Click or Left/Right: cursor to a line."));
    context.help.Attach(view_->colourView(),
                        QStringLiteral("The lines of the record file in the colour plane, \neach "
                                       "in the colour of its teach row (COLOR)."));
    // Asks the session each time it is called, so an export gives the summary of the review held
    // at that moment, and an empty table if there is none.
    const auto summary = [this]() -> measure::GraphTable {
        const RecordReview* review = context_.session.review();
        return review != nullptr ? SummaryTable(*review) : measure::GraphTable{};
    };
    measure::AttachGraphExport(*view_->traces(), context.dialogs, QStringLiteral("review"),
                               summary);
    measure::AttachGraphExport(*view_->colourView(), context.dialogs, QStringLiteral("review-2d"),
                               summary);

    // Asks for the data panel in place of this one; the view keeps its lines and cursor.
    connect(view_, &ReviewPanel::closeRequested, this,
            [this] { Q_EMIT childPanelWanted(pages::ChildPanel::Data); });
    session::Session& session = context.session;
    // The span goes round through the session: the buttons set it there, and the panel shades it
    // only once the session reports the change. A span set elsewhere is thus shown in the same
    // way.
    connect(view_, &ReviewPanel::spanChosen, &session, &session::Session::SetReviewSpan);
    connect(&session, &session::Session::reviewSpanChanged, this,
            [this] { view_->ShowSpan(context_.session.reviewSpan()); });
    connect(&session, &session::Session::reviewLoaded, this, &ReviewPanelController::Show);
    // The series is one: a recording that starts replaces the file's lines.
    connect(&session, &session::Session::recordSeriesStarted, this, [this] {
        // A refresh still waiting was meant for the lines now replaced; with the flag down its
        // timer does nothing.
        refreshPending_ = false;
        view_->Show(nullptr, &context_.session.series());
    });
    connect(&session, &session::Session::frameRecorded, this,
            &ReviewPanelController::FollowRecording);
    // The view is not touched here, so a file that cannot be read leaves the lines shown before.
    connect(&session, &session::Session::reviewFailed, this,
            [this](const QString& path, const QString& reason) {
                context_.dialogs.Message(QStringLiteral("ATTENTION!"),
                                         UnreadableFileText(path, reason));
            });
    connect(&session, &session::Session::modelChanged, this,
            &ReviewPanelController::RedrawTeachFigures);
    // The mode changes the axis names as well as the ellipses and their extents, so both are
    // renewed together.
    connect(&session, &session::Session::calculationModeChanged, this, [this](int mode) {
        view_->ApplyLabels(mode);
        RedrawTeachFigures();
    });
    // The signals above report changes only; this draws the state there is at the start.
    RedrawTeachFigures();
}

ReviewPanelController::~ReviewPanelController() = default;

// Returns no result: success arrives as reviewLoaded, failure as reviewFailed.
void ReviewPanelController::OpenReview(const QString& path) {
    context_.session.OpenReview(path);
}

// The panel keeps the address of the review, so it has to be the session's own and not a
// temporary. The lines are in place before the panel is asked for.
void ReviewPanelController::Show(const RecordReview& review) {
    refreshPending_ = false;
    view_->Show(&review, &context_.session.series());
    Q_EMIT childPanelWanted(pages::ChildPanel::Review);
}

void ReviewPanelController::FollowRecording() {
    // The series took more lines (a recording, a replay): added at most ten
    // times a second however fast the frames come.
    if (refreshPending_)
        return;
    // The first frame starts the timer and those that follow within it return above. With a frame
    // every 10 ms, about ten frames share one SeriesGrew.
    refreshPending_ = true;
    QTimer::singleShot(kRecordingRefresh, this, [this] {
        // Show or the start of a recording has lowered the flag in the meantime and given the
        // panel its lines afresh.
        if (!refreshPending_)
            return;
        refreshPending_ = false;
        view_->SeriesGrew();
    });
}

// Figures and extents are worked out from the same table and mode, so the ellipses and the plane's
// range belong together. The colours handed over also repaint the table and the summary.
void ReviewPanelController::RedrawTeachFigures() {
    const std::uint16_t mode = context_.session.calculationMode();
    view_->SetTeachFigures(measure::TeachFigures(context_.session.model().table, mode),
                           context_.session.settings().rows.RowColours,
                           measure::TeachExtents(context_.session.model().table, mode));
}

} // namespace record

#include "moc_review_panel_controller.cpp"
