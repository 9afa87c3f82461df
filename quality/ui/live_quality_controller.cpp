#include "quality/ui/live_quality_controller.h"

#include "publish/alarm_message.h"
#include "quality/ui/live_quality_panel.h"
#include "session/live_quality.h"
#include "session/session.h"

namespace quality {

LiveQualityController::LiveQualityController(pages::PageContext& context, QWidget& panel)
    : PageController(context, panel), view_(new LiveQualityPanel(&context.throttle, &panel)) {
    FillPage(view_);
    session::Session& session = context.session;
    session::LiveQuality& live = session.liveQuality();
    live.SetOn(true);
    // The figures are computed when the panel repaints, not for every frame.
    view_->SetSource([&live] {
        LiveQualityView shown;
        if (const QualityStatistics* statistics = live.statistics())
            shown.figures = statistics->Figures();
        shown.alarm = &live.alarm();
        shown.names = live.axisNames();
        shown.frames = live.frames();
        return shown;
    });
    connect(&session, &session::Session::frameTaken, this, [this] { view_->MarkDirty(); });
    connect(&live, &session::LiveQuality::restarted, this, [this] { view_->MarkDirty(); });
    connect(&live, &session::LiveQuality::alarmChanged, this,
            [&session, &live](const AlarmChange& change) {
                session.statusLog().Append(publish::AlarmChangeText(change,
                                                                    live.alarm().framesInARow(),
                                                                    live.axisNames()) +
                                           QLatin1Char('\n'));
            });
    connect(view_, &LiveQualityPanel::settingsEdited, this,
            [&session](const session::LiveStatisticsChoice& choice) {
                session.settings().live = choice;
            });
    connect(view_, &LiveQualityPanel::closeRequested, this,
            [this] { Q_EMIT childPanelWanted(pages::ChildPanel::Data); });
}

void LiveQualityController::LoadSettings(const session::PanelSettings& settings) {
    view_->ShowSettings(settings.live);
}

} // namespace quality

#include "moc_live_quality_controller.cpp"
