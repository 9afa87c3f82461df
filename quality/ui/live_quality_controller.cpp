/*
 * Connects the session's live statistics to the panel that shows them. Frames and restarts only
 * mark the view as out of date, and the view fetches figures through its source when it repaints.
 * Edits go the other way, from the panel into the session's settings, and drift alarms go to the
 * status log. The baseline label is rebuilt from the session's state whenever the kept baselines
 * or the settings change.
 */
#include "quality/ui/live_quality_controller.h"

#include "publish/alarm_message.h"
#include "quality/ui/live_quality_panel.h"
#include "session/live_quality.h"
#include "session/session.h"
#include "toolkit/help.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace quality {

LiveQualityController::LiveQualityController(pages::PageContext& context, QWidget& panel)
    : PageController(context, panel), view_(new LiveQualityPanel(&context.throttle, &panel)) {
    FillPage(view_);
    // The lambdas below capture these two by reference. They name the session's own objects, not
    // locals, so the captures stay valid after the constructor returns, for as long as the session
    // lives.
    session::Session& session = context.session;
    session::LiveQuality& live = session.liveQuality();
    live.SetOn(true);
    // The figures are computed when the panel repaints, not for every frame.
    view_->SetSource([&live] {
        // Without statistics yet, the figures stay at their defaults and the view still gets its
        // alarm, names and frame count.
        LiveQualityView shown;
        if (const QualityStatistics* statistics = live.statistics())
            shown.figures = statistics->Figures();
        // A pointer to the session's own alarm, not a copy, so it must not be kept longer than the
        // session's live statistics.
        shown.alarm = &live.alarm();
        shown.names = live.axisNames();
        shown.frames = live.frames();
        return shown;
    });
    // Several frames between two repaints cost one computation. With this as the context object,
    // the connection ends with the controller.
    connect(&session, &session::Session::frameTaken, this, [this] { view_->MarkDirty(); });
    // A restart needs a repaint of its own, or the figures of the run before would stand until the
    // next frame.
    connect(&live, &session::LiveQuality::restarted, this, [this] { view_->MarkDirty(); });
    connect(&live, &session::LiveQuality::alarmChanged, this,
            [&session, &live](const AlarmChange& change) {
                // The change is worded with the frame count and axis names in force when the
                // signal arrives. The line break closes the entry, so the next one starts on its
                // own line.
                session.statusLog().Append(publish::AlarmChangeText(change,
                                                                    live.alarm().framesInARow(),
                                                                    live.axisNames()) +
                                           QLatin1Char('\n'));
            });
    const auto showBaseline = [this, &session, &live] {
        const std::vector<int> kept = live.keptBaselines();
        QStringList colours;
        for (int colour : kept)
            colours << QString::number(colour);
        const int first = context_.session.settings().live.baselineFrames;
        view_->baselineLabel->setText(
            kept.empty() ? QStringLiteral("Baseline: the first %1 frames of each colour").arg(first)
                         : QStringLiteral("Baseline: kept for colour %1, others their first %2")
                               .arg(colours.join(QStringLiteral(", ")))
                               .arg(first));
        view_->firstFrames->setEnabled(!kept.empty());
    };
    // The label follows the session's signal rather than the button clicks, so it shows the
    // baselines actually kept.
    connect(&live, &session::LiveQuality::baselinesChanged, this, showBaseline);
    connect(view_->keepBaseline, &QPushButton::clicked, &live,
            &session::LiveQuality::KeepBaselines);
    connect(view_->firstFrames, &QPushButton::clicked, &live,
            &session::LiveQuality::ForgetBaselines);
    // The choice is stored first because ShowBaseline reads the number of frames back from the
    // session's settings.
    connect(view_, &LiveQualityPanel::settingsEdited, this,
            [this, &session](const session::LiveStatisticsChoice& choice) {
                session.settings().live = choice;
                ShowBaseline();
            });
    // Fills the label once at the start, before any signal has come.
    ShowBaseline();
    toolkit::Help& help = context.help;
    help.Attach(view_->table,
                QStringLiteral("Each taught colour of this GO or recording over its last frames "
                               "(WINDOW): the share in tolerance, the 95th percentile of the "
                               "distance as a fraction of the tolerance, Cpk per axis (green from "
                               "1.33, amber from 1.00, red below), the frames beyond the control "
                               "limits and beyond the T2 limit, the signals in drift alarm and "
                               "the means."));
    help.Attach(view_->alarmLabel,
                QStringLiteral("The drift alarm: a signal beyond its control limits on ALARM AFTER "
                               "frames of a colour in a row. It ends after as many frames that "
                               "break nothing."));
    // The casts give the list one element type, so the three spin boxes can share a help text.
    for (QWidget* spin :
         {static_cast<QWidget*>(view_->windowFrames), static_cast<QWidget*>(view_->baselineFrames),
          static_cast<QWidget*>(view_->alarmFrames)})
        help.Attach(spin, QStringLiteral("WINDOW: the frames of each colour the figures cover. "
                                         "BASELINE: the first frames of each colour that give "
                                         "the control limits. ALARM AFTER: the frames in a row "
                                         "that begin and end the drift alarm. Taken at the next "
                                         "GO or recording."));
    // The controller doesn't close its panel itself; it asks for the Data panel to be shown.
    connect(view_, &LiveQualityPanel::closeRequested, this,
            [this] { Q_EMIT childPanelWanted(pages::ChildPanel::Data); });
}

// The label takes its number of frames from the session's settings, not from the argument, so the
// session should already hold the new settings when this is called.
void LiveQualityController::LoadSettings(const session::PanelSettings& settings) {
    view_->ShowSettings(settings.live);
    ShowBaseline();
}

void LiveQualityController::ShowBaseline() {
    const std::vector<int> kept = context_.session.liveQuality().keptBaselines();
    QStringList colours;
    for (int colour : kept)
        colours << QString::number(colour);
    const QString first = QStringLiteral("the first %1 frames of each colour")
                              .arg(context_.session.settings().live.baselineFrames);
    // With colours 2 and 5 kept and 100 frames set, this reads "Baseline: kept for colour 2, 5,
    // else the first 100 frames of each colour".
    view_->baselineLabel->setText(kept.empty()
                                      ? QStringLiteral("Baseline: ") + first
                                      : QStringLiteral("Baseline: kept for colour %1, else %2")
                                            .arg(colours.join(QStringLiteral(", ")), first));
    // Going back to the first frames makes sense only while some baseline is kept.
    view_->firstFrames->setEnabled(!kept.empty());
}

} // namespace quality

#include "moc_live_quality_controller.cpp"
