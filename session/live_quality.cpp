/*
 * Feeds the session's frames into statistics per colour and passes each colour's latest result to
 * a drift alarm, which signals changes. RunStarting creates the statistics; until then frames are
 * ignored. Baselines kept from one run outlast it and are put into the next run's statistics
 * before its first frame.
 */
#include "session/live_quality.h"

#include "sensor/parameter_codes.h"
#include "session/session.h"

namespace session {

LiveQuality::LiveQuality(Session& session) : session_(session) {
    connect(&session, &Session::frameTaken, this, &LiveQuality::FrameTaken);
}

LiveQuality::~LiveQuality() = default;

// Turning on only sets the flag, and counting begins with the next RunStarting. Turning off
// discards the run but not the kept baselines.
void LiveQuality::SetOn(bool on) {
    on_ = on;
    if (!on_) {
        statistics_.reset();
        alarm_.Clear();
        frames_ = 0;
        Q_EMIT restarted();
    }
}

void LiveQuality::RunStarting() {
    if (!on_)
        return;
    const LiveStatisticsChoice& choice = session_.settings().live;
    const config::ConfigurationModel& model = session_.model();
    calculationMode_ = model.word(config::Word::CalculationMode);
    quality::QualityOptions options;
    options.baselineLines = static_cast<std::size_t>(choice.baselineFrames);
    options.window = static_cast<std::size_t>(choice.windowFrames);
    statistics_ =
        std::make_unique<quality::QualityStatistics>(model.table, calculationMode_, options);
    // Remembered for KeepBaselines, which must judge by this run's length even if the setting
    // changes meanwhile.
    baselineFrames_ = choice.baselineFrames;
    for (int colour = 0; colour < quality::kAlarmColours; ++colour)
        if (const auto& kept = kept_[static_cast<std::size_t>(colour)])
            statistics_->SetBaseline(colour, *kept);
    alarm_ = quality::DriftAlarm(choice.alarmFrames);
    frames_ = 0;
    Q_EMIT restarted();
}

void LiveQuality::KeepBaselines() {
    if (!statistics_)
        return;
    for (const quality::ColourFigures& f : statistics_->Figures().colours) {
        // A colour with an unfinished baseline is skipped and retains what was kept before: with
        // 50 baseline frames, 49 lines are not enough.
        if (f.colour >= quality::kAlarmColours || f.baselineLines < baselineFrames_)
            continue;
        quality::Baseline baseline;
        baseline.lines = f.baselineLines;
        for (std::size_t a = 0; a < quality::kAxes; ++a)
            baseline.limits[a] = f.axes[a].chart;
        baseline.t2 = f.t2;
        kept_[static_cast<std::size_t>(f.colour)] = baseline;
    }
    Q_EMIT baselinesChanged();
}

// A run in progress goes on with the baselines it was given; forgetting takes effect at the next
// RunStarting.
void LiveQuality::ForgetBaselines() {
    kept_ = {};
    Q_EMIT baselinesChanged();
}

std::vector<int> LiveQuality::keptBaselines() const {
    std::vector<int> colours;
    for (int colour = 0; colour < quality::kAlarmColours; ++colour)
        if (kept_[static_cast<std::size_t>(colour)])
            colours.push_back(colour);
    return colours;
}

quality::AxisNames LiveQuality::axisNames() const {
    const bool siM = calculationMode_ == config::CalculationMode::SiM2D ||
                     calculationMode_ == config::CalculationMode::SiM3D;
    return siM ? quality::AxisNames{"s", "i", "M", "T2"} : quality::AxisNames{};
}

void LiveQuality::FrameTaken(const measure::MeasurementFrame& frame) {
    if (!statistics_)
        return;
    const int colour = frame.color;
    // Frames without a colour are counted apart, over the whole run.
    statistics_->Add(colour, {frame.x, frame.y, frame.intensity});
    ++frames_;
    // Looked up after Add, so LastBroken() includes this frame.
    const quality::ColourStatistics* figures = statistics_->Colour(colour);
    if (!figures)
        return;
    if (const auto change = alarm_.Take(colour, figures->LastBroken()))
        Q_EMIT alarmChanged(*change);
}

} // namespace session

#include "moc_live_quality.cpp"
