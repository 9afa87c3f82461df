// The controller of the recorder page: records measurement frames into the
// record file in the counted, continuous, manual and triggered modes. The
// session runs the recordings; the views follow its frames.
#pragma once

#include "pages/page_controller.h"
#include "record/record_file.h"
#include "record/ui/recorder_page.h"
#include "session/session.h"

#include <cstdint>

namespace session {
class Replay;
}

namespace record {

class RecorderPageController : public pages::PageController {
    Q_OBJECT
public:
    RecorderPageController(pages::PageContext& context, QWidget& page);

    RecorderPage& view() { return view_; }
    // The record file path in force and in the path display; empty: none.
    const QString& recordFile() const { return recordFile_; }
    void SetRecordFile(const QString& path);
    // The record file of the panel settings file.
    void LoadSettings(const session::PanelSettings& settings) override;
    void SaveSettings(session::PanelSettings& settings) const override;
    void SetPanelId(const QString& id);
    int RecordMode() const;
    std::uint16_t recordedCounter() const { return recordedCounter_; }

    // --- callbacks -----------------------------------------------------------
    void CBF_ButtonSelRecFile();
    // REVIEW: a record file chosen (the one in force offered first) is read
    // into the review panel.
    void ReviewRecordFile();
    // REPLAY: a record file chosen (the one in force offered first) is played.
    void ReplayRecordFile();
    // Plays the record file through the live views (kalvoro3-scope --replay
    // FILE, REPLAY): frames as the sensor's, nothing sent to the sensor, the
    // operations dimmed as for a recording, until its last line, STOP or the
    // window closing. An unreadable file is told in a popup.
    void PlayReplay(const QString& path);
    // The replay playing; none when no replay runs.
    session::Replay* replay() const { return replay_; }
    // Counted (mode 0) or continuous (mode 1) recording.
    void CBF_ButtonStartRecord();
    void CBF_ButtonStartTrigRec();
    // The frame held (the last of GO or of a recording), without a request.
    void CBF_ButtonManualRecord();
    void CBF_ButtonStopRecord();
    void CBF_EditSelectDataRec(int mode);
    // A counted recording asked for at start-up (kalvoro3-scope --record): the
    // file (a new one gets the header, an existing one the lines), the number
    // and the interval set as the operator would, then START without the two
    // questions, which the command line has answered.
    void RecordFromCommandLine(const QString& path, int count, double interval);
    // Record time of a counted series; resets the counter displays and raises
    // the interval to its minimum in the field.
    void ComputeRecordTime();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A record file to read (REVIEW, REPLAY), the one in force offered first;
    // empty when none was chosen.
    QString ChooseFileToRead(const QString& title);
    void AttachHelp();
    void SetModeVisibility(int mode);
    // A recording's controls: the fields read-only and the button red while it runs.
    void ShowRecording(QPushButton* button, bool running);
    void ShowCounters();
    // The lines not written: the display, shown while the count is above 0.
    void ShowUnwritten(qint64 lines);
    // A header block the chosen file did not take goes to the status box.
    void TellHeaderWrite(const QString& path, const WriteResult& header);
    // Steps 4 to 7 of START: the cycles until GoRunning is 0, then the
    // closing message.
    void RunRecordLoop();
    // "File has been saved!", or how many lines the file lacks and why.
    // operation: "RECORDING" or "TRIGGERED RECORDING"; count: the cycles
    // asked for, 0 for none. A link fault that ended it is told with where.
    void FileSaved(const session::RecordResult& result, qint64 count, const QString& operation);
    QString RecordingStoppedText(const session::RecordResult& result, qint64 count,
                                 const QString& operation) const;

    // The pause button and the speed ring into the replay that runs.
    void ConnectReplayControls();

    RecorderPage view_;
    session::Replay* replay_ = nullptr; // lives on PlayReplay's stack
    QString recordFile_;
    std::uint16_t recordedCounter_ = 0;
    double framesCounter_ = 0;
    // Lines the record file did not take in this run (manual: since the mode
    // was chosen).
    qint64 unwrittenLines_ = 0;
};

} // namespace record
