#include "session/session.h"

#include "measure/go_loop.h"
#include "record/record_file.h"
#include "record/recording.h"
#include "sensor/parameter_codes.h"
#include "service/service_orders.h"
#include "session/frame_publishing.h"

#include <algorithm>
#include <utility>

namespace session {

Session::Session(std::chrono::milliseconds phaseLimit, QObject* parent)
    : QObject(parent), link_(flags_, phaseLimit) {
    connect(&link_, &com232::Com232::linkErrorReported, this, [this] { ++linkReports_; });
    publishing_ = std::make_unique<FramePublishing>(*this);
}

Session::~Session() = default;

void Session::Reset() {
    flags_ = com232::SharedFlags{};
    memoryTarget_ = config::Memory::Ram;
    parameterSet_ = 0;
}

void Session::SetPanelId(const QString& id) {
    settings_.PanelId = id.left(kMaxPanelIdLength);
    Q_EMIT panelIdChanged(settings_.PanelId);
}

void Session::ControlsToModel() {
    if (transferHooks_.ControlsToModel)
        transferHooks_.ControlsToModel();
}

void Session::SetTransferHooks(config::TransferHooks hooks) {
    transferHooks_ = std::move(hooks);
    transferHooks_.ShowModel = [this, show = std::move(transferHooks_.ShowModel)] {
        SetSensorConfiguration(model_);
        if (show)
            show();
    };
}

void Session::Send() {
    // A send the sensor took whole (no fault, no plausibility notice that
    // it put defaults in place of values sent) leaves no unsent changes.
    const bool done = Transfer(true, [this] {
        return config::Send(link_, model_, memoryTarget_, parameterSet_, transferHooks_);
    });
    if (done && memoryTarget_ != config::Memory::File) {
        // The controls were read into the model as the send began.
        sensorConfiguration_ = model_;
        SetUnsentChanges(false);
    }
}

void Session::SetSensorConfiguration(const config::ConfigurationModel& configuration) {
    sensorConfiguration_ = configuration;
}

void Session::ComparePanels(const config::ConfigurationModel& panels) {
    SetUnsentChanges(panels != sensorConfiguration_);
}

void Session::SetUnsentChanges(bool unsent) {
    if (unsent == unsentChanges_)
        return;
    unsentChanges_ = unsent;
    Q_EMIT unsentChangesChanged(unsent);
}

void Session::Get() {
    Transfer(false, [this] {
        return config::Get(link_, model_, memoryTarget_, parameterSet_, transferHooks_);
    });
}

bool Session::Transfer(bool send, const std::function<int()>& transfer) {
    // Taken before: the file dialog of FILE lets the operator change them.
    TransferDone done{send, memoryTarget_, parameterSet_, {}};
    const int reportsBefore = linkReports_;
    if (transfer() != 1 || linkReports_ != reportsBefore)
        return false;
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

void Session::TeachValues(std::uint16_t x, std::uint16_t y, std::uint16_t intensity) {
    Q_EMIT valuesTeachRequested(x, y, intensity);
}

void Session::TeachMeanValues(const teach::MeanValues& mean, teach::ToleranceChoice colour,
                              teach::ToleranceChoice intensity) {
    Q_EMIT meanValuesTeachRequested(mean, colour, intensity);
}

int Session::ReadCalibration() {
    service::CalibrationWords words;
    if (service::GetCalibration(link_, words) != 1)
        return -1;
    factors_ = words.factors;
    offsets_ = words.offsets;
    Q_EMIT calibrationRead(words.factors,
                           words.offsets); // copies: the boxes write back as they change
    return 1;
}

void Session::SetTeachRow(int row) {
    teachRow_ = std::clamp(row, 0, config::kTeachRows - 1);
    Q_EMIT teachRowChanged(teachRow_);
}

void Session::SetCalculationMode(int mode) {
    calculationMode_ = static_cast<std::uint16_t>(mode);
    Q_EMIT calculationModeChanged(mode);
}

measure::TeachIntensity Session::TeachRowIntensity() const {
    if (teachRowSource_)
        return measure::RowIntensity(teachRowSource_(teachRow_), calculationMode_);
    return measure::RowIntensity(model_.table[static_cast<std::size_t>(teachRow_)],
                                 calculationMode_);
}

void Session::TakeFrame(const measure::MeasurementFrame& frame) {
    frame_ = frame;
    UpdateHistory();
    Q_EMIT frameTaken(frame_);
}

void Session::ReplayFrame(const measure::MeasurementFrame& frame, std::int64_t time) {
    takingReplayedFrame_ = true;
    TakeFrame(frame);
    takingReplayedFrame_ = false;
    series_.Append(frame_, time, std::uint32_t(series_.size() + 1));
    Q_EMIT frameRecorded(frame_, false);
}

void Session::UpdateHistory() {
    const auto teach = TeachRowIntensity();
    const auto band = measure::IntensityBand(teach.intensity, teach.tolerance);
    measure::UpdateHistory(history_, frame_, band.upper, band.lower);
}

void Session::Stop() {
    flags_.GoRunning = false;
    stopPending_ = true;
}

bool Session::StoppedBeforeLoop() {
    return std::exchange(stopPending_, false);
}

void Session::RunGoLoop() {
    if (StoppedBeforeLoop())
        return;
    measure::GoLoopHooks hooks;
    hooks.Send = [this] { Send(); };
    hooks.Get = [this] { Get(); };
    hooks.FrameReceived = [this](const measure::MeasurementFrame& frame) { TakeFrame(frame); };
    publishing_->LoopStarting();
    measure::GoLoop(link_, hooks);
}

record::WriteResult Session::WriteHeldFrame(const QString& file) {
    // One moment for the line and the series, so both carry the same time.
    const QDateTime at = QDateTime::currentDateTime();
    const record::WriteResult written =
        record::AppendToRecordFile(file, record::DataLine(frame_, at));
    series_.Append(frame_, record::SeriesTime(at), std::uint32_t(series_.size() + 1));
    Q_EMIT frameRecorded(frame_, written.written);
    return written;
}

record::WriteResult Session::RecordHeldFrame(const QString& file) {
    const record::WriteResult written = WriteHeldFrame(file);
    if (written.failed())
        AppendStatus(record::LineNotWrittenStatus(file, written.reason));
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
        AppendStatus(record::LineNotWrittenStatus(file, written.reason));
    }
}

RecordResult Session::RunRecordLoop(const RecordRun& run) {
    RecordResult result;
    if (StoppedBeforeLoop())
        return result;
    record::RecordLoopHooks hooks;
    hooks.FrameReceived = [&](const measure::MeasurementFrame& frame) {
        TakeFrame(frame);
        RecordLine(run.file, result);
    };
    hooks.CycleEnded = [&] {
        ++result.cycles;
        if (run.count > 0 && result.cycles >= run.count)
            flags_.GoRunning = false;
        Q_EMIT recordingProgress(result);
    };
    publishing_->LoopStarting();
    record::RecordLoop(link_, run.interval, hooks);
    return result;
}

RecordResult Session::RunTriggeredRecording(const QString& file, qint64 count) {
    RecordResult result;
    if (StoppedBeforeLoop())
        return result;
    publishing_->LoopStarting();
    record::TriggeredRecording(link_, [&](const measure::MeasurementFrame& frame) {
        TakeFrame(frame);
        RecordLine(file, result);
        ++result.cycles;
        if (count > 0 && result.cycles >= count)
            flags_.GoRunning = false;
        Q_EMIT recordingProgress(result);
    });
    return result;
}

void Session::StartRecordSeries() {
    series_.Clear();
    Q_EMIT recordSeriesStarted(frame_);
}

} // namespace session

#include "moc_session.cpp"
