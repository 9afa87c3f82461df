// The measurement session, apart from any window: the link with its shared
// flags, the configuration model with the memory target, the panels'
// configuration (with the parameter set), the panel settings, the latest
// measurement frame and its history, the status log. It runs the GO,
// recording, graph-teach and calibration loops and the service orders, and
// says what happens through its signals; the views follow them and never
// call each other. kalvoro3-scope and kalvoro3ctl both run on it.
#pragma once

#include "config/parameter_model.h"
#include "config/parameter_transfer.h"
#include "history/write_recorder.h"
#include "link/com232.h"
#include "measure/history.h"
#include "measure/measurement_frame.h"
#include "publish/frame_stamp.h"
#include "record/record_file.h"
#include "record/record_review.h"
#include "record/recorded_series.h"
#include "service/calibration.h"
#include "service/hardware_info.h"
#include "service/service_orders.h"
#include "session/panel_configuration.h"
#include "session/panel_settings.h"
#include "session/status_log.h"
#include "teach/graph_teach_loop.h"
#include "teach/teach_row.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace toolkit {
class Dialogs;
}

namespace session {

class FramePublishing;
class FrameServing;
class LiveQuality;

// One counted or continuous recording: a frame every interval, from start to
// start, each appended to the file as one line.
struct RecordRun {
    QString file;
    std::chrono::milliseconds interval{250};
    qint64 count = 0; // cycles to run; 0: until stopped
};

// What a recording did.
struct RecordResult {
    qint64 cycles = 0;         // counted and continuous: cycles run; triggered: frames
    qint64 frames = 0;         // frames taken
    qint64 lines = 0;          // frames whose line was to go to the file
    qint64 unwrittenLines = 0; // of those, lines the record file did not take
    QString reason;            // why the first of them was not taken
    QString linkFault;         // the link fault that ended the recording; empty: none
};

// A SEND or GET that did all it was asked, with no fault and no notice of the
// sensor on the way: where it went or came from.
struct TransferDone {
    bool send = true;
    int memory = config::Memory::Ram; // RAM, EEPROM or FILE
    int parameterSet = 0;
    QString file; // FILE: the parameter file
};

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(std::chrono::milliseconds phaseLimit = com232::Com232::LinkTimeout,
                     QObject* parent = nullptr);
    ~Session() override;

    com232::SharedFlags& flags() { return flags_; }
    com232::Com232& link() { return link_; }
    config::ConfigurationModel& model() { return model_; }
    const config::ConfigurationModel& model() const { return model_; }
    PanelSettings& settings() { return settings_; }
    const PanelSettings& settings() const { return settings_; }
    // The configuration as the panels show it; the pages edit it.
    PanelConfiguration& panels() { return *panels_; }
    const PanelConfiguration& panels() const { return *panels_; }
    // The frames of GO and of the recordings to an MQTT broker, when chosen.
    FramePublishing& publishing() { return *publishing_; }
    // kalvoro3-scope's Modbus TCP server of the frames (session/frame_serving.h).
    FrameServing& serving() { return *serving_; }
    // Each colour's live figures and the drift alarm of GO and the recordings.
    LiveQuality& liveQuality() { return *liveQuality_; }
    const LiveQuality& liveQuality() const { return *liveQuality_; }

    // PANEL ID, cut to its 99 characters; the views that show it follow.
    void SetPanelId(const QString& id);

    // RAM, EEPROM or FILE: the source and target of SEND and GET.
    int memoryTarget() const { return memoryTarget_; }
    void SetMemoryTarget(int target) { memoryTarget_ = target; }
    int parameterSet() const { return panels_->parameterSet(); }
    void SetParameterSet(int set) { panels_->SetParameterSet(set); }
    // Back to the state of a fresh start: flags cleared, RAM, set 0.
    void Reset();
    // A loop runs (GO, a recording, graph teach): SEND and GET wait for a
    // pause between two frames.
    bool goRunning() const { return flags_.GoRunning; }
    // No link fault since the last connect (or since a routine set it).
    bool linkOk() const { return flags_.LinkOk; }
    // The installation settings file (service password hash, access value of
    // the hardware-information order).
    const QString& installationPath() const { return installationPath_; }
    void SetInstallationPath(const QString& path) { installationPath_ = path; }

    // --- configuration -------------------------------------------------------
    // The owner's part of a transfer: the controls into the model before a
    // send or a save, and the model into the controls after a get or a load
    // (kalvoro3-scope: ControlsToModel and ModelToControls below); loading
    // and saving the parameter file for the FILE target. Set once.
    // Every complete read from the sensor, whoever runs it, is taken as the
    // sensor's configuration before it is shown.
    void SetTransferHooks(config::TransferHooks hooks);
    const config::TransferHooks& transferHooks() const { return transferHooks_; }
    // Controls to model: the panels' configuration into the model, as before
    // a SEND. Model to controls: the model into the panels' configuration,
    // the panel state refresh and the redraws that follow a get.
    void ControlsToModel();
    void ModelToControls();
    // SEND and GET with the memory target and the parameter set in force;
    // transferDone when it worked. A SEND the sensor took whole, without a
    // fault or a plausibility notice, leaves no unsent changes; one to the
    // parameter file changes nothing there.
    void Send();
    void Get();
    // --- history of sensor sets (session_history.cpp) ------------------------
    // With the history kept (settings().history), every SEND keeps the set
    // it replaces and appends its entry, with the reason given here.
    // The history root in force: the setting's folder, else the default.
    QString HistoryRoot() const;
    // The connected sensor's history: named by the PANEL ID (else the
    // connection) and the firmware text of the last connect.
    history::SensorHistory ConnectedSensorHistory() const;
    void SetWriteReason(const QString& reason) { writeReason_ = reason; }
    const QString& writeReason() const { return writeReason_; }
    // Writes a kept set back into the given memory and set through the
    // checked write (its history kept as for SEND); the panels then show
    // what the sensor holds. The outcome says how far it came.
    config::WriteOutcome RestoreSet(const config::ConfigurationModel& kept, int memory,
                                    int parameterSet);

    // The last SEND to RAM or EEPROM as it went (config/checked_write.h):
    // the set it replaced and its outcome; none before the first.
    const std::optional<config::CheckedWrite>& lastWrite() const { return lastWrite_; }
    // Writes the set the last SEND replaced back, reads it back, tells the
    // status log and rollbackEnded. Nothing is written when it wrote nothing.
    config::RollbackOutcome RollBackLastWrite();
    // A SEND that failed after its first write asks through dialogs (after
    // writeEnded) whether to put the earlier set back, and on yes rolls back.
    // None: nothing is asked.
    void AskRollbackThrough(toolkit::Dialogs* dialogs) { rollbackDialogs_ = dialogs; }
    // While GO runs: SEND or GET between two frames.
    void RequestSend();
    void RequestGet();
    // The model took new values from outside the views (a get, a file, an
    // edit of the teach table): every view that draws from it redraws.
    void ModelChanged();

    // --- changes not yet sent ------------------------------------------------
    // The configuration the sensor holds as far as the program knows: the
    // model as last sent to the sensor without a fault or notice, or as last
    // read from it completely. Before either, the owner sets the panels'
    // starting configuration.
    const config::ConfigurationModel& sensorConfiguration() const { return sensorConfiguration_; }
    void SetSensorConfiguration(const config::ConfigurationModel& configuration);
    // The panels' configuration (in a copy of the model) against the
    // sensor's: the panels hold unsent changes when they differ. Runs after
    // every edit of the panels and every model to controls.
    void ComparePanels();
    bool unsentChanges() const { return unsentChanges_; }

    // --- the link ------------------------------------------------------------
    // Opens the transport the settings select and reads the sensor's
    // identification; with GetAfterConnect, its parameters too.
    void TryToConnect(const com232::ComSettings& settings) { link_.TryToConnect(settings); }
    // Order 190 at the old rate, then a connect at the new one.
    void ChangeBaudrate(const com232::ComSettings& settings, int newBaudIndex) {
        link_.ChangeBaudrate(settings, newBaudIndex);
    }
    // Every connect that reached the sensor ends with a GET.
    void GetAfterConnect();
    // Closes whichever transport is open.
    void CloseLink() { link_.Close(); }

    // --- the communication page's status box ---------------------------------
    // Every text the box shows: the link's reports (each fault and each
    // failed connect followed by an empty line, the connect and baud-rate
    // steps as the link words them) and every other status line.
    StatusLog& statusLog() { return statusLog_; }
    const StatusLog& statusLog() const { return statusLog_; }

    // --- calibration ---------------------------------------------------------
    // Order 102: the sensor's factors and offsets into the panels' boxes
    // (panels().calibrationFactors(), offsets()). 1, or -1 after a failed
    // exchange (reported by the link).
    int ReadCalibration();
    // Order 101: the factors or the offsets to the sensor's EEPROM.
    int SendCalibrationFactors(const service::Triple& factors);
    int SendOffsets(const service::Triple& offsets);
    // Order 100: the sensor measures its offsets (receiver covered).
    int DetectOffsets();
    // Order 103: the sensor calculates its factors itself.
    int SelfCalibrate(service::SelfCalibrationWords& words);
    // The calculation of the factors on the PC (its questions through
    // dialogs): its 100 frames on the link, each held as frame() before the
    // hooks see it.
    service::CalculationEnd CalculateFactors(toolkit::Dialogs& dialogs,
                                             const service::CalculationHooks& hooks);

    // --- service -------------------------------------------------------------
    // Order 105: the cycle counters.
    int ReadCycleCounters(service::CycleCounters& counters);
    // The hardware-information file: the parameters read from RAM (the
    // memory target stays as it is), the factors and offsets read into the
    // boxes, the hardware record, the file chosen and written, and where it
    // went (or why not) in the status log.
    service::ExportResult ExportHardwareInfo(toolkit::Dialogs& dialogs);

    // --- measurement ---------------------------------------------------------
    const measure::MeasurementFrame& frame() const { return frame_; }
    const measure::History& history() const { return history_; }
    // The teach row whose intensity band the history carries (the panels'
    // No. row), and the calculation mode that places it in the row's words.
    int teachRow() const { return panels_->teachRow(); }
    void SetTeachRow(int row) { panels_->SetTeachRow(row); }
    std::uint16_t calculationMode() const { return calculationMode_; }
    void SetCalculationMode(int mode);
    // The intensity and tolerance of the teach row in the panels'
    // configuration, as the band shows them.
    measure::TeachIntensity TeachRowIntensity() const;

    // A new frame (of GO, a recording, a replay): held as frame(), into the
    // history, frameTaken.
    void TakeFrame(const measure::MeasurementFrame& frame);
    // A frame of a replayed record file, written at `time` (as the series
    // counts it): taken as a frame of the sensor and recorded into the
    // series (frameRecorded, not written to any file).
    void ReplayFrame(const measure::MeasurementFrame& frame, std::int64_t time);
    // True while a replayed frame is being taken: it is no measurement of
    // the sensor, so it is not published to the plant.
    bool takingReplayedFrame() const { return takingReplayedFrame_; }
    // The number and time of the frame taken last (within frameTaken: of
    // that frame): live frames count 1, 2, … from the session's start, with
    // the time now; replayed ones count apart, with the time of their line.
    const publish::FrameStamp& frameStamp() const { return stamp_; }
    // A frame held as frame() only: the loops that show nothing themselves
    // (graph teach, calibration) still leave their last frame as the one held.
    void HoldFrame(const measure::MeasurementFrame& frame) { frame_ = frame; }
    // The GO loop: frames until GoRunning is 0, SEND and GET served between them.
    void RunGoLoop();
    // The graph teach panel's loop: frames into points until GoRunning is 0
    // or the store is full, each held as frame() before the hook plots it.
    void RunGraphTeach(teach::RecordedPoints& points, const teach::GraphTeachHooks& hooks);
    // STOP: the running loop ends after its current exchange. A STOP that
    // comes while an operation starts (its controls dimmed, its loop not yet
    // begun) is kept: that loop does not begin.
    void Stop();
    // An operation begins: a STOP from before it is forgotten.
    void ForgetStop() { stopPending_ = false; }
    // The running loop ends after its current exchange, as at STOP, but
    // nothing is kept for a loop that has not begun.
    void EndRunningLoop() { flags_.GoRunning = false; }
    // True (and the STOP used up) when a STOP came before the loop began.
    bool StoppedBeforeLoop();

    // --- recording -----------------------------------------------------------
    // The first line of a recording that the record file does not take is
    // told in the status box with the file and the reason; the recording
    // goes on (the file may take lines again) and counts the lines lost.
    RecordResult RunRecordLoop(const RecordRun& run);
    // Order 30: the frames the sensor sends by itself until stopped; count 0
    // takes frames until then, any other count stops after that many.
    RecordResult RunTriggeredRecording(const QString& file, qint64 count = 0);
    // The frame held (the last of GO or of a recording) as one more line; a
    // line the file does not take is told in the status box.
    record::WriteResult RecordHeldFrame(const QString& file);
    // A new recorded series starts (empty); the signal graphs begin anew
    // from the frame held.
    void StartRecordSeries();
    // The frames recorded since the series began (each frame a recording
    // takes, as frameRecorded tells it), or the lines of the record file
    // last opened for review. A frame recorded while it holds a file's
    // lines starts a new series: a recording never runs on from a file.
    const record::RecordedSeries& series() const { return series_; }

    // --- review of a record file ---------------------------------------------
    // Reads a record file for review (only reads it): its lines become the
    // recorded series, as a recording would have filled it, then
    // reviewLoaded with its path and summary, or reviewFailed with the
    // system's reason. The review held until then is replaced. True when it
    // was read. A large file is read on a thread of its own while the events
    // go on (reviewProgress tells how far it got); STOP (Stop, as a closed
    // window and a stop signal also call it) or CancelReview ends the read,
    // and the review held stays. A second review while one is read is
    // refused.
    bool OpenReview(const QString& path);
    void CancelReview() { reviewCancelled_ = true; }
    bool reviewLoading() const { return reviewLoading_; }
    // The record file under review (its path and summary; its lines are the
    // series); none before the first one is read.
    const record::RecordReview* review() const { return review_.get(); }
    // A span of the series' lines (begin..end-1) chosen on the review's
    // traces: the quality views take each colour's lines in it as that
    // colour's baseline, and TEACH SPAN teaches from them. None until one is
    // chosen; a new review or a new series ends it. reviewSpanChanged.
    const std::optional<record::LineRange>& reviewSpan() const { return reviewSpan_; }
    void SetReviewSpan(const std::optional<record::LineRange>& span);

Q_SIGNALS:
    // A record file was read for review (session.review() holds its summary,
    // session.series() its lines).
    void reviewLoaded(const record::RecordReview& review);
    void reviewFailed(const QString& path, const QString& reason);
    void reviewSpanChanged();
    // How far the read of a large record file got, in bytes of its size.
    void reviewProgress(qint64 done, qint64 total);
    // Every frame taken by GO or by a recording.
    void frameTaken(const measure::MeasurementFrame& frame);
    // A frame was recorded into the series and its line went to the record
    // file (written: the line is complete there); a replayed frame goes to
    // no file (written false).
    void frameRecorded(const measure::MeasurementFrame& frame, bool written);
    // A new recording series starts (series() is empty): the signal graphs
    // begin anew from frame.
    void recordSeriesStarted(const measure::MeasurementFrame& frame);
    // After every cycle (counted, continuous) or frame (triggered): what the
    // recording did so far.
    void recordingProgress(const session::RecordResult& soFar);
    // The model holds new values; the views redraw what they draw from it.
    void modelChanged();
    // The panels came to hold changes that the sensor has not, or lost them.
    void unsentChangesChanged(bool unsent);
    // A SEND or GET worked (a fault or a plausibility notice on the way is
    // reported instead, and this does not come).
    void transferDone(const session::TransferDone& done);
    // A service order worked, in the foot line's words ("CF SENT TO EEPROM").
    void serviceDone(const QString& words);
    // A SEND to RAM or EEPROM ended, whatever its stage (lastWrite() holds it).
    void writeEnded(const config::WriteOutcome& outcome);
    // A rollback of the last SEND ended.
    void rollbackEnded(const config::RollbackOutcome& outcome);
    // The history's intensity band moved to another teach row.
    void teachRowChanged(int row);
    // The PANEL ID changed.
    void panelIdChanged(const QString& id);
    // An entry went to the connected sensor's change log.
    void historyAppended();
    // The calculation mode the views label and scale their graphs by.
    void calculationModeChanged(int mode);

    // The link's state as its reports tell it. A fault was reported (GoRunning
    // and LinkOk are cleared).
    void linkErrorReported(const QString& message);
    // The short text of the data panel's status field.
    void statusFieldChanged(const QString& text);
    // A connect starts with these settings.
    void connectionTargetShown(const com232::ComSettings& settings);
    // The buttons that need a working link are to be enabled: a connect
    // reached the sensor (a fault report is what dims them).
    void linkButtonsEnabled(bool enabled);
    // A connect failed; the plain line after the link's report.
    void connectFailed(const QString& explanation);
    // A transport is being opened: the wait cursor is on, then off again.
    void waitCursor(bool on);

private:
    QMetaObject::Connection KeepFirstLinkFault(RecordResult& result);
    // Runs a service order; serviceDone(words) when it returned 1 and the
    // link reported nothing meanwhile (a plausibility notice included).
    int RunService(const QString& words, const std::function<int()>& order);
    int ReadCalibrationWords();
    void SetUnsentChanges(bool unsent);
    void FollowPanels();
    void UpdateHistory();
    // Runs a SEND or GET (its result 1 or -1); true and transferDone when it
    // returned 1 and the link reported nothing meanwhile.
    bool Transfer(bool send, const std::function<int()>& transfer);
    // The recorder of one write's history, when the history is kept.
    std::optional<history::WriteRecorder> WriteHistory(const QString& program);
    // The frame held into the file, and frameRecorded.
    record::WriteResult WriteHeldFrame(const QString& file);
    // One line of a recording, counted in result.
    void RecordLine(const QString& file, RecordResult& result);
    // The link's reports into the status log and out as the session's signals.
    void FollowLink();

    com232::SharedFlags flags_;
    com232::Com232 link_;
    StatusLog statusLog_;
    config::ConfigurationModel model_;
    PanelSettings settings_;
    QString installationPath_;
    int memoryTarget_ = config::Memory::Ram;
    std::unique_ptr<PanelConfiguration> panels_;
    config::TransferHooks transferHooks_;
    config::ConfigurationModel sensorConfiguration_;
    bool unsentChanges_ = false;
    QString writeReason_;
    com232::ComSettings connection_; // of the last connect
    std::optional<config::CheckedWrite> lastWrite_;
    toolkit::Dialogs* rollbackDialogs_ = nullptr;
    // The history of the last SEND, for its rollback's entry.
    std::optional<history::WriteRecorder> lastRecorder_;

    measure::MeasurementFrame frame_{};
    measure::History history_;
    record::RecordedSeries series_;
    std::unique_ptr<record::RecordReview> review_;
    std::unique_ptr<LiveQuality> liveQuality_; // before publishing_, which follows it
    std::optional<record::LineRange> reviewSpan_;
    std::unique_ptr<FramePublishing> publishing_;
    std::unique_ptr<FrameServing> serving_;
    std::uint16_t calculationMode_ = 0;
    int linkReports_ = 0;      // faults and notices the link has reported
    bool stopPending_ = false; // STOP since the operation began
    bool reviewLoading_ = false;
    std::atomic<bool> reviewCancelled_ = false;
    bool takingReplayedFrame_ = false;
    std::int64_t replayedTime_ = 0; // the line's time of the frame replayed
    publish::FrameStamp stamp_;
    std::uint64_t liveFrames_ = 0;
    std::uint64_t replayedFrames_ = 0;
    bool seriesHoldsFile_ = false; // the series holds a reviewed file's lines
};

} // namespace session
