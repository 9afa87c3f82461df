// The live statistics of GO and the recordings, apart from any widget: every
// frame taken goes to its colour's figures over the colour's last frames (the
// panel settings' window), judged against a baseline of the colour's first
// frames in the run (or against a baseline the operator kept from an earlier
// run), and to the drift alarm. A run (GO, a recording, a replay) starts them
// anew with the teach table and calculation mode of the model, which is what
// the sensor evaluates with. The QUALITY child panel
// shows them; kalvoro3ctl's --spc prints the alarm; the publishing sends it
// to the plant.
#pragma once

#include "measure/measurement_frame.h"
#include "quality/drift_alarm.h"
#include "quality/quality_statistics.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace session {

class Session;

class LiveQuality : public QObject {
    Q_OBJECT
public:
    explicit LiveQuality(Session& session);
    ~LiveQuality() override;

    // Whether frames are judged at all (kalvoro3-scope: always; kalvoro3ctl:
    // with --spc). Off, nothing is kept and no alarm comes.
    bool on() const { return on_; }
    void SetOn(bool on);

    // A run starts: the figures and the alarm begin anew, with the window,
    // baseline and alarm run of the panel settings.
    void RunStarting();

    // The operator's baselines: each colour whose baseline is complete in
    // this run keeps it, and the following runs judge that colour against it
    // instead of its first frames (until forgotten; not kept in a file).
    void KeepBaselines();
    void ForgetBaselines();
    // The colours judged against a kept baseline.
    std::vector<int> keptBaselines() const;

    // The figures of the run so far; none before the first run.
    const quality::QualityStatistics* statistics() const { return statistics_.get(); }
    const quality::DriftAlarm& alarm() const { return alarm_; }
    // Frames taken since the run started.
    std::int64_t frames() const { return frames_; }
    // The axes' names under the calculation mode of the run.
    quality::AxisNames axisNames() const;
    std::uint16_t calculationMode() const { return calculationMode_; }

Q_SIGNALS:
    // A colour's alarm began, changed its signals or ended.
    void alarmChanged(const quality::AlarmChange& change);
    // A run started: no figures, no alarm.
    void restarted();
    // Baselines were kept or forgotten.
    void baselinesChanged();

private:
    void FrameTaken(const measure::MeasurementFrame& frame);

    Session& session_;
    bool on_ = false;
    std::unique_ptr<quality::QualityStatistics> statistics_;
    quality::DriftAlarm alarm_;
    std::uint16_t calculationMode_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t baselineFrames_ = 0; // of the run
    std::array<std::optional<quality::Baseline>, quality::kAlarmColours> kept_;
};

} // namespace session
