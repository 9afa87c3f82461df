/*
 * Carries frames and configurations between the sensor link, the panels and the listeners, by
 * running the loops with hooks that lead back into the session. A frame of GO or a recording goes
 * through TakeFrame, which stamps it, updates the history and emits frameTaken; a recording then
 * writes the held frame to its file and appends it to the series. Replayed frames take the same
 * path with a stamp of their own. Panel edits reach the model through ControlsToModel, and
 * ComparePanels sets them against the configuration the sensor is known to hold. GO and the
 * recordings test for a pending STOP before they begin.
 */
#include "session/session.h"

#include "measure/go_loop.h"
#include "record/record_file.h"
#include "record/recording.h"
#include "sensor/parameter_codes.h"
#include "session/frame_publishing.h"
#include "session/frame_serving.h"
#include "session/live_quality.h"
#include "teach/graph_teach_loop.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <utility>

namespace session {

Session::Session(std::chrono::milliseconds phaseLimit, QObject* parent)
    : QObject(parent), link_(flags_, phaseLimit) {
    // Connected before the other listeners of this signal, so the count has already risen when
    // they run. Transfer compares it before and after an exchange.
    connect(&link_, &com232::Com232::linkErrorReported, this, [this] { ++linkReports_; });
    liveQuality_ = std::make_unique<LiveQuality>(*this);
    publishing_ = std::make_unique<FramePublishing>(*this);
    serving_ = std::make_unique<FrameServing>(*this);
    panels_ = std::make_unique<PanelConfiguration>(settings_.rows.RowColours);
    // Needs panels_ to exist, as it connects to its signals.
    FollowPanels();
    FollowLink();
}

// The panels' edits reach the model and the mark of unsent changes at the
// moments the controls' callbacks take them there.
void Session::FollowPanels() {
    PanelConfiguration& panels = *panels_;
    // CBF_GridCtt, a teach or a selection operation: the grid reaches the
    // model and the views at once.
    connect(&panels, &PanelConfiguration::teachTableEdited, this, [this] {
        // The model is filled first because the views redraw from it on modelChanged.
        ControlsToModel();
        ModelChanged();
        ComparePanels();
    });
    // ResetTeachGrid leaves the model alone; the next controls to model
    // (send, parameter-file save, GO start) takes the grid.
    connect(&panels, &PanelConfiguration::tableReset, this, &Session::ComparePanels);
    connect(&panels, &PanelConfiguration::edited, this, &Session::ComparePanels);
    // CBF_EditCalcmode: the converted table reaches the model, the teach
    // figures follow.
    connect(&panels, &PanelConfiguration::teachLayoutConverted, this, [this] {
        ControlsToModel();
        ModelChanged();
    });
    connect(&panels, &PanelConfiguration::rulesApplied, this,
            [this](const config::RuleEffects& effects) {
                if (effects.calculationModeLabels)
                    SetCalculationMode(*effects.calculationModeLabels);
            });
    connect(&panels, &PanelConfiguration::teachRowChanged, this, &Session::teachRowChanged);
}

void Session::FollowLink() {
    // The status log takes each report before the pages hear of it.
    using com232::Com232;
    connect(&link_, &Com232::linkErrorReported, &statusLog_, [this](const QString& message) {
        statusLog_.Append(message + QStringLiteral("\n\n"));
    });
    connect(&link_, &Com232::statusBoxAppended, &statusLog_, &StatusLog::Append);
    // Below the code of a failed connect, the target and why, in plain words.
    connect(&link_, &Com232::connectFailed, &statusLog_, [this](const QString& explanation) {
        statusLog_.Append(explanation + QStringLiteral("\n\n"));
    });
    connect(&link_, &Com232::linkErrorReported, this, &Session::linkErrorReported);
    connect(&link_, &Com232::statusFieldChanged, this, &Session::statusFieldChanged);
    connect(&link_, &Com232::connectionTargetShown, this, &Session::connectionTargetShown);
    connect(&link_, &Com232::connectionTargetShown, this,
            [this](const com232::ComSettings& settings) { connection_ = settings; });
    connect(&link_, &Com232::linkButtonsEnabled, this, &Session::linkButtonsEnabled);
    connect(&link_, &Com232::connectFailed, this, &Session::connectFailed);
    connect(&link_, &Com232::waitCursor, this, &Session::waitCursor);
}

void Session::GetAfterConnect() {
    link_.afterConnect = [this] { Get(); };
}

Session::~Session() = default;

void Session::Reset() {
    // Assigned in place, because link_ was constructed with this very object.
    flags_ = com232::SharedFlags{};
    memoryTarget_ = config::Memory::Ram;
    panels_->SetParameterSet(0);
}

void Session::SetPanelId(const QString& id) {
    // An ID of 120 characters keeps its first 99, and the signal carries the cut text.
    settings_.PanelId = id.left(kMaxPanelIdLength);
    Q_EMIT panelIdChanged(settings_.PanelId);
}

void Session::ControlsToModel() {
    panels_->ToModel(model_);
}

// The comparison comes last, when the panels already show the model; before that it would judge
// their old values.
void Session::ModelToControls() {
    panels_->ShowModel(model_);
    panels_->RefreshPanelState();
    ModelChanged();
    ComparePanels();
}

void Session::SetTransferHooks(config::TransferHooks hooks) {
    transferHooks_ = std::move(hooks);
    // Wraps the owner's hook so that a read set is noted as the sensor's before the panels show
    // it. In the other order, the comparison at the end of ModelToControls would still use the
    // previous sensor configuration and could report unsent changes right after a GET. An empty
    // hook is allowed.
    transferHooks_.ShowModel = [this, show = std::move(transferHooks_.ShowModel)] {
        SetSensorConfiguration(model_);
        if (show)
            show();
    };
}

void Session::SetSensorConfiguration(const config::ConfigurationModel& configuration) {
    sensorConfiguration_ = configuration;
}

void Session::ComparePanels() {
    config::ConfigurationModel panels = model_; // the spare words as they are
    // Works on a copy, so comparing does not bring the edits into model_.
    panels_->ToModel(panels);
    SetUnsentChanges(panels != sensorConfiguration_);
}

void Session::SetUnsentChanges(bool unsent) {
    if (unsent == unsentChanges_)
        return;
    unsentChanges_ = unsent;
    Q_EMIT unsentChangesChanged(unsent);
}

// A result of 1 is not enough: the link may have reported a notice on the way. If linkReports_ was
// 3 before and is 4 after, the transfer counts as not done and no signal goes out.
bool Session::Transfer(bool send, const std::function<int()>& transfer) {
    // Taken before: the file dialog of FILE lets the operator change them.
    TransferDone done{send, memoryTarget_, parameterSet(), {}};
    const int reportsBefore = linkReports_;
    if (transfer() != 1 || linkReports_ != reportsBefore)
        return false;
    // Read after the transfer, so that it names the file chosen in the dialog.
    if (done.memory == config::Memory::File)
        done.file = settings_.parameterFile;
    Q_EMIT transferDone(done);
    return true;
}

void Session::RequestSend() {
    flags_.SendRequested = true;
}

void Session::RequestGet() {
    flags_.GetRequested = true;
}

void Session::ModelChanged() {
    Q_EMIT modelChanged();
}

void Session::SetCalculationMode(int mode) {
    calculationMode_ = static_cast<std::uint16_t>(mode);
    Q_EMIT calculationModeChanged(mode);
}

measure::TeachIntensity Session::TeachRowIntensity() const {
    return measure::RowIntensity(panels_->row(panels_->teachRow()), calculationMode_);
}

void Session::TakeFrame(const measure::MeasurementFrame& frame) {
    // ReplayFrame has already set the stamp of a replayed frame, so the live count does not move
    // for it.
    if (!takingReplayedFrame_)
        stamp_ = {++liveFrames_, std::chrono::system_clock::now()};
    frame_ = frame;
    UpdateHistory();
    Q_EMIT frameTaken(frame_);
}

// The time counts seconds from 1970 of the clock as written, without a zone. It is split into date
// and time as UTC, and the same digits are then taken as local time. On a computer at UTC+1, time
// 3600 reads 01:00 and is stamped as epoch 0.
void Session::ReplayFrame(const measure::MeasurementFrame& frame, std::int64_t time) {
    takingReplayedFrame_ = true;
    replayedTime_ = time;
    // The line's time is the wall clock as written (local time).
    const QDateTime written =
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(time);
    const QDateTime local(written.date(), written.time());
    stamp_ = {++replayedFrames_, std::chrono::system_clock::time_point(
                                     std::chrono::milliseconds(local.toMSecsSinceEpoch()))};
    TakeFrame(frame);
    // Cleared before frameRecorded goes out: takingReplayedFrame() is true for listeners of
    // frameTaken, but not for those of frameRecorded.
    takingReplayedFrame_ = false;
    if (seriesHoldsFile_)
        StartRecordSeries();
    // Line numbers start at 1, because the size is taken before the append.
    series_.Append(frame_, time, std::uint32_t(series_.size() + 1));
    Q_EMIT frameRecorded(frame_, false);
}

void Session::UpdateHistory() {
    const auto teach = TeachRowIntensity();
    const auto band = measure::IntensityBand(teach.intensity, teach.tolerance);
    // A replayed frame keeps the time of its line.
    const std::int64_t time =
        takingReplayedFrame_ ? replayedTime_ : record::SeriesTime(QDateTime::currentDateTime());
    measure::UpdateHistory(history_, frame_, band.upper, band.lower, time);
}

void Session::Stop() {
    // A record file being read for review: STOP ends the read, not a loop to come.
    if (reviewLoading_) {
        CancelReview();
        return;
    }
    // Both are set because a loop may be running or still about to begin. A STOP that ends a
    // running loop leaves stopPending_ set, so the next operation must call ForgetStop or its loop
    // will not begin.
    flags_.GoRunning = false;
    stopPending_ = true;
}

bool Session::StoppedBeforeLoop() {
    // Reads and clears in one step, so a second call returns false.
    return std::exchange(stopPending_, false);
}

void Session::RunGoLoop() {
    if (StoppedBeforeLoop())
        return;
    measure::GoLoopHooks hooks;
    hooks.Send = [this] { Send(); };
    hooks.Get = [this] { Get(); };
    hooks.FrameReceived = [this](const measure::MeasurementFrame& frame) { TakeFrame(frame); };
    // Placed after the STOP test, so that a loop that does not begin leaves no LoopStarting
    // without its LoopEnded.
    liveQuality_->RunStarting();
    publishing_->LoopStarting();
    measure::GoLoop(link_, hooks);
    publishing_->LoopEnded();
}

void Session::RunGraphTeach(teach::RecordedPoints& points, const teach::GraphTeachHooks& hooks) {
    teach::GraphTeachHooks held;
    held.PointAdded = [this, &hooks](const measure::MeasurementFrame& frame, int entry) {
        // Held before the caller's hook runs, so that frame() already returns this point's frame
        // there.
        HoldFrame(frame);
        if (hooks.PointAdded)
            hooks.PointAdded(frame, entry);
    };
    teach::GraphTeachLoop(link_, points, held);
}

record::WriteResult Session::WriteHeldFrame(const QString& file) {
    // One moment for the line and the series, so both carry the same time.
    const QDateTime at = QDateTime::currentDateTime();
    if (seriesHoldsFile_)
        StartRecordSeries();
    const record::WriteResult written =
        record::AppendToRecordFile(file, record::DataLine(frame_, at));
    // The frame joins the series even when the file refused its line; the flag in frameRecorded
    // tells the two cases apart.
    series_.Append(frame_, record::SeriesTime(at), std::uint32_t(series_.size() + 1));
    Q_EMIT frameRecorded(frame_, written.written);
    return written;
}

record::WriteResult Session::RecordHeldFrame(const QString& file) {
    const record::WriteResult written = WriteHeldFrame(file);
    if (written.failed())
        statusLog_.Append(record::LineNotWrittenStatus(file, written.reason));
    return written;
}

void Session::RecordLine(const QString& file, RecordResult& result) {
    ++result.lines;
    const record::WriteResult written = WriteHeldFrame(file);
    if (!written.failed())
        return;
    // Told once a recording: a full disk would otherwise flood the status box.
    if (++result.unwrittenLines == 1) {
        result.reason = written.reason;
        statusLog_.Append(record::LineNotWrittenStatus(file, written.reason));
    }
}

namespace {
// Ends a connection with the scope that made it.
struct ConnectionScope {
    QMetaObject::Connection connection;
    ~ConnectionScope() { QObject::disconnect(connection); }
};
} // namespace

// Keeps the first link fault reported while the connection lives in
// result.linkFault: the fault that ended the recording.
QMetaObject::Connection Session::KeepFirstLinkFault(RecordResult& result) {
    // The lambda holds a reference to result, so the connection must be ended before result goes.
    return connect(&link_, &com232::Com232::linkErrorReported, this,
                   [&result](const QString& message) {
                       if (result.linkFault.isEmpty())
                           result.linkFault = message;
                   });
}

RecordResult Session::RunRecordLoop(const RecordRun& run) {
    RecordResult result;
    if (StoppedBeforeLoop())
        return result;
    // Declared after result and therefore destroyed before it, which disconnects the lambda in
    // time.
    const ConnectionScope fault{KeepFirstLinkFault(result)};
    record::RecordLoopHooks hooks;
    hooks.FrameReceived = [&](const measure::MeasurementFrame& frame) {
        ++result.frames;
        // TakeFrame must come first, because RecordLine writes the frame held, not the one passed
        // to this hook.
        TakeFrame(frame);
        RecordLine(run.file, result);
    };
    hooks.CycleEnded = [&] {
        ++result.cycles;
        // With a count of 3, the end of the third cycle clears the flag; a count of 0 never does.
        // Clearing it here instead of calling Stop leaves no pending STOP for the next loop.
        if (run.count > 0 && result.cycles >= run.count)
            flags_.GoRunning = false;
        Q_EMIT recordingProgress(result);
    };
    liveQuality_->RunStarting();
    publishing_->LoopStarting();
    record::RecordLoop(link_, run.interval, hooks);
    publishing_->LoopEnded();
    return result;
}

RecordResult Session::RunTriggeredRecording(const QString& file, qint64 count) {
    RecordResult result;
    if (StoppedBeforeLoop())
        return result;
    const ConnectionScope fault{KeepFirstLinkFault(result)};
    liveQuality_->RunStarting();
    publishing_->LoopStarting();
    record::TriggeredRecording(link_, [&](const measure::MeasurementFrame& frame) {
        ++result.frames;
        TakeFrame(frame);
        RecordLine(file, result);
        // Here a frame is a cycle, so the two counts stay equal and count limits the frames.
        ++result.cycles;
        if (count > 0 && result.cycles >= count)
            flags_.GoRunning = false;
        Q_EMIT recordingProgress(result);
    });
    publishing_->LoopEnded();
    return result;
}

void Session::StartRecordSeries() {
    // The series is emptied and its mark cleared before the signals go out, so listeners find
    // series() empty.
    series_.Clear();
    seriesHoldsFile_ = false;
    SetReviewSpan(std::nullopt);
    Q_EMIT recordSeriesStarted(frame_);
}

} // namespace session

#include "moc_session.cpp"
