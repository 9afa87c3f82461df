/*
 * Drives the recorder page, turning its buttons and fields into calls on the session and showing
 * what the session reports back. Both start buttons run inside the busy state's exclusive section:
 * displays are reset, a temporary connection to recordingProgress is made, the session's blocking
 * run is entered, and then the connection is dropped and the result told. The counters, the count
 * of unwritten lines and the record file's path are kept here and shared by the modes, so each
 * start or change of mode must reset what it shows. The mode index decides which rows and buttons
 * are visible.
 */
#include "record/ui/recorder_page_controller.h"

#include "record/record_file.h"
#include "record/record_file_choice.h"
#include "record/record_time.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <array>
#include <cmath>

namespace record {

namespace {

const QString kAttention = QStringLiteral("ATTENTION!");
// The background of a start button tells whether its recording runs: ShowRecording switches
// between these two.
const QString kRunningColour = QStringLiteral("background-color: #FF0000;");
const QString kIdleColour = QStringLiteral("background-color: #E0E0E0;");

} // namespace

RecorderPageController::RecorderPageController(pages::PageContext& context, QWidget& page)
    : PageController(context, page), view_(page) {
    using Rule = toolkit::BusyState::DimRule;
    // STOP is left out of this list so that it stays usable during the operation it has to end.
    // REVIEW is left out too, because a file may be opened beside a running operation;
    // ShowRecording switches it off for recordings. The casts give the braced list one element
    // type, which the loop needs.
    for (QWidget* control :
         {static_cast<QWidget*>(view_.fileButton), static_cast<QWidget*>(view_.mode),
          static_cast<QWidget*>(view_.start), static_cast<QWidget*>(view_.triggeredStart),
          static_cast<QWidget*>(view_.replay)})
        context.busy.Register(control, Rule::Always);
    // The manual button asks nothing of the sensor, so no operation dims it:
    // single frames are recorded during GO, a teach loop or a calibration.
    for (QPushButton* b : {view_.start, view_.triggeredStart})
        b->setStyleSheet(kIdleColour);
    AttachHelp();

    connect(view_.fileButton, &QPushButton::clicked, this,
            &RecorderPageController::CBF_ButtonSelRecFile);
    connect(view_.review, &QPushButton::clicked, this, &RecorderPageController::ReviewRecordFile);
    connect(view_.replay, &QPushButton::clicked, this, &RecorderPageController::ReplayRecordFile);
    ConnectReplayControls();
    connect(view_.start, &QPushButton::clicked, this,
            &RecorderPageController::CBF_ButtonStartRecord);
    connect(view_.triggeredStart, &QPushButton::clicked, this,
            &RecorderPageController::CBF_ButtonStartTrigRec);
    connect(view_.manual, &QPushButton::clicked, this,
            &RecorderPageController::CBF_ButtonManualRecord);
    connect(view_.stop, &QPushButton::clicked, this, &RecorderPageController::CBF_ButtonStopRecord);
    // The signal activated comes from the user's choice only, not from setCurrentIndex. Code that
    // sets the mode itself must therefore call CBF_EditSelectDataRec as well, as
    // RecordFromCommandLine does.
    connect(view_.mode, &QComboBox::activated, this,
            &RecorderPageController::CBF_EditSelectDataRec);
    connect(view_.interval, &QDoubleSpinBox::valueChanged, this,
            &RecorderPageController::ComputeRecordTime);
    connect(view_.values, &QSpinBox::valueChanged, this,
            &RecorderPageController::ComputeRecordTime);
    page.installEventFilter(this); // the page becoming the active tab page
    connect(&context.session, &session::Session::panelIdChanged, this,
            &RecorderPageController::SetPanelId);

    // The mode ring starts at its first item, COUNTED, so the rows and the record time are brought
    // in line with it. With the page's initial 100 values at 1 s, the time shown is 1 min 40.00 s.
    SetModeVisibility(Mode::Counted);
    ComputeRecordTime();
}

void RecorderPageController::AttachHelp() {
    toolkit::Help& help = context_.help;
    help.Attach(view_.fileButton, QStringLiteral("Select a record file for data save. "));
    help.Attach(view_.recordFile, QStringLiteral("Shows the path of the record file. "));
    help.Attach(view_.review, QStringLiteral("Review a record file: its lines over time, \n"
                                             "in the colour plane, as a table and per COLOR."));
    help.Attach(
        view_.replay,
        QStringLiteral("Replay a record file: its lines as frames through \nthe data "
                       "panel and the graphs, nothing sent to the sensor. \nSTOP ends it."));
    help.Attach(view_.replaySpeed, QStringLiteral("The replay's pace: the file's own times "
                                                  "\nthe factor, or as fast as it can go."));
    help.Attach(view_.replayPause, QStringLiteral("Pause the replay, or play it on."));
    help.Attach(view_.start, QStringLiteral("Start data record."));
    help.Attach(view_.triggeredStart, QStringLiteral("Start data record."));
    help.Attach(view_.stop, QStringLiteral("Stop data record."));
    help.Attach(view_.manual,
                QStringLiteral("Record one frame manually \nand append to existing file. "));
    help.Attach(view_.mode, QStringLiteral("Select how to record data frame. "));
    help.Attach(view_.interval, QStringLiteral("Choose a interval in secondes for recording. "
                                               "\nMinimum interval is 0,25 second."));
    help.Attach(view_.values, QStringLiteral("Choose how many data frames should be recorded. "));
    for (QLineEdit* d : {view_.days, view_.hours, view_.minutes, view_.seconds})
        help.Attach(d, QStringLiteral("Displays the time for recording \nwhen all VALUES will "
                                      "be recorded."));
    help.Attach(view_.recordedValues,
                QStringLiteral("Displays how many values are already recorded."));
    help.Attach(view_.remaining, QStringLiteral("Displays how many values remain to be recorded."));
    help.Attach(view_.unwritten, QStringLiteral("Displays how many lines could not be written "
                                                "\nto the record file (see the status box)."));
}

// The member holds the path that recordings write to and that SaveSettings stores; the display
// only shows it and is not read back. Change the path through this method so that the two agree.
void RecorderPageController::SetRecordFile(const QString& path) {
    recordFile_ = path;
    view_.recordFile->clear();
    view_.recordFile->setText(path);
}

void RecorderPageController::LoadSettings(const session::PanelSettings& settings) {
    SetRecordFile(settings.recordFile);
}

void RecorderPageController::SaveSettings(session::PanelSettings& settings) const {
    settings.recordFile = recordFile_;
}

void RecorderPageController::SetPanelId(const QString& id) {
    view_.panelId->setText(id);
}

// The index is usable as a Mode constant because the page adds the ring's items in the order of
// those constants. Reordering the items there would change the meaning here.
int RecorderPageController::RecordMode() const {
    return view_.mode->currentIndex();
}

// The rows follow the mode each time the page is shown. The record time is refreshed for the
// counted mode only, since ComputeRecordTime also sets the recorded values display to 0, which
// would wipe the manual mode's count. The event goes on to the base class in every case.
bool RecorderPageController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &page_ && event->type() == QEvent::Show) {
        SetModeVisibility(RecordMode());
        if (RecordMode() == Mode::Counted)
            ComputeRecordTime();
    }
    return PageController::eventFilter(watched, event);
}

// Besides the time, this puts the two counter displays back to the start of a run: 0 recorded, all
// values remaining. The member recordedCounter_ is not touched, so a caller that begins a run
// resets it itself. Example: 1000 values at 90 s are 90000 s, shown as 1 d, 1 h, 0 min and 0.00 s.
void RecorderPageController::ComputeRecordTime() {
    view_.recordedValues->setText(QStringLiteral("0"));
    view_.remaining->setText(QString::number(view_.values->value()));
    const double interval = RecordInterval(view_.interval->value());
    if (interval != view_.interval->value()) {
        // The corrected interval is written back into the field. Unblocked, setValue would emit
        // valueChanged and enter this method a second time.
        const QSignalBlocker quiet(view_.interval);
        view_.interval->setValue(interval);
    }
    // The cast loses nothing, as the page limits the number field to 1 to 65535.
    const RecordTime time =
        record::ComputeRecordTime(interval, static_cast<std::uint16_t>(view_.values->value()));
    view_.days->setText(QString::number(time.days));
    view_.hours->setText(QString::number(time.hours));
    view_.minutes->setText(QString::number(time.minutes));
    view_.seconds->setText(QString::number(time.seconds, 'f', 2));
}

// Looks the mode up as a column of the table. Mode 3, triggered, for example shows the frames row,
// STOP and START TRIGGERED and hides the rest. The rows for unwritten lines and for the replay are
// not in the table, because other events show them.
void RecorderPageController::SetModeVisibility(int mode) {
    struct Shown {
        QWidget* control;
        std::array<bool, 4> inMode; // counted, continuous, manual, triggered
    };
    const Shown table[] = {
        {view_.intervalRow, {true, true, false, false}},
        {view_.valuesRow, {true, false, false, false}},
        {view_.recordTimeRow, {true, false, false, false}},
        {view_.recordedRow, {true, false, true, false}},
        {view_.remainingRow, {true, false, false, false}},
        {view_.framesRow, {false, true, false, true}},
        {view_.start, {true, true, false, false}},
        {view_.stop, {true, true, false, true}},
        {view_.manual, {false, false, true, false}},
        {view_.triggeredStart, {false, false, false, true}},
    };
    // The check must come before the cast below: an index of -1, which a combo box gives when
    // nothing is selected, would become a huge array index.
    if (mode < Mode::Counted || mode > Mode::Triggered)
        return;
    for (const Shown& row : table)
        row.control->setVisible(row.inMode[static_cast<std::size_t>(mode)]);
}

// The running loop is told to end before any counter is reset. The recorded values display serves
// both the counted and the manual mode, so each starts it at 0: manual here, counted through
// ComputeRecordTime. The frames counter is reset by the start of a run instead.
void RecorderPageController::CBF_EditSelectDataRec(int mode) {
    context_.session.EndRunningLoop();
    if (mode == Mode::Manual) {
        recordedCounter_ = 0;
        view_.recordedValues->setText(QStringLiteral("0"));
    }
    if (mode == Mode::Counted)
        ComputeRecordTime();
    ShowUnwritten(0);
    context_.session.StartRecordSeries();
    SetModeVisibility(mode);
}

void RecorderPageController::CBF_ButtonSelRecFile() {
    WriteResult header;
    const QString chosen =
        ChooseRecordFile(context_.dialogs, recordFile_, view_.panelId->text(), &header);
    // Told before the comparison below, so that a header that could not be written is reported
    // even when the chosen path is the one already in force.
    TellHeaderWrite(chosen, header);
    if (chosen == recordFile_)
        return; // the previous file stays in force
    SetRecordFile(chosen);
}

// Returns the chosen path, or an empty one when the dialog ends without a choice. The dialog opens
// at the current record file, but recordFile_ stays as it is, so reading another file does not
// redirect the next recording.
QString RecorderPageController::ChooseFileToRead(const QString& title) {
    const QFileInfo current(recordFile_);
    const toolkit::FileChoice choice = context_.dialogs.SelectFile(
        recordFile_.isEmpty() ? QString() : current.absolutePath(),
        recordFile_.isEmpty() ? QString::fromLatin1(kDefaultRecordFileName) : current.fileName(),
        QStringLiteral("*.dat"), title, toolkit::FileMode::Load);
    return choice.result == 1 ? choice.path : QString();
}

void RecorderPageController::ReviewRecordFile() {
    const QString path = ChooseFileToRead(QStringLiteral("REVIEW!"));
    if (path.isEmpty())
        return;
    // The controls are dimmed while a large file is read; the foot line
    // tells how far it got and STOP cancels the read. Beside a running GO
    // the file is read as before, GO's controls staying as they are.
    if (context_.busy.busy()) {
        context_.session.OpenReview(path);
        return;
    }
    // The path is captured by reference, so the lambda has to finish before this method returns.
    context_.busy.RunExclusive([this, &path] {
        const QMetaObject::Connection progress =
            connect(&context_.session, &session::Session::reviewProgress, this,
                    [this](qint64 done, qint64 total) {
                        // Whole percent, rounded down: 700 of 2000 gives 35. A total of 0 gives 0
                        // instead of a division by zero.
                        const qint64 percent = total > 0 ? done * 100 / total : 0;
                        context_.busy.NameOperation(
                            QStringLiteral("READING RECORD FILE %1 % (STOP CANCELS)").arg(percent));
                    });
        context_.session.OpenReview(path);
        // Without this, each further read would add another connection, and a review opened later
        // beside a running operation would overwrite that operation's name in the foot line.
        disconnect(progress);
    });
}

void RecorderPageController::TellHeaderWrite(const QString& path, const WriteResult& header) {
    if (header.failed())
        context_.session.statusLog().Append(HeaderNotWrittenStatus(path, header.reason));
}

// Every call with true needs its call with false after the run, or the fields stay locked and
// REVIEW stays off. The fields are locked because an edit would run ComputeRecordTime and reset
// the displayed counters in mid-run. Read-only stops typing only; setValue still works.
void RecorderPageController::ShowRecording(QPushButton* button, bool running) {
    view_.interval->setReadOnly(running);
    // A file opened for review would take the recording's series.
    view_.review->setEnabled(!running);
    view_.values->setReadOnly(running);
    button->setStyleSheet(running ? kRunningColour : kIdleColour);
}

void RecorderPageController::ShowCounters() {
    view_.recordedValues->setText(QString::number(recordedCounter_));
    // With 100 values and 12 recorded this shows 88.
    view_.remaining->setText(QString::number(view_.values->value() - recordedCounter_));
    view_.frames->setText(QString::number(framesCounter_, 'f', 0));
}

// Keeps the count as well as showing it, because the manual mode adds to it one failed line at a
// time. The row is visible only while the count is above 0.
void RecorderPageController::ShowUnwritten(qint64 lines) {
    unwrittenLines_ = lines;
    view_.unwritten->setText(QString::number(lines));
    view_.unwrittenRow->setVisible(lines > 0);
}

// Ends a run with one of three messages; a link fault takes precedence over unwritten lines, which
// its text then includes. A count of 0 means the run had no set length: 12 frames of 100 read
// "12/100", without a count just "12".
void RecorderPageController::FileSaved(const session::RecordResult& result, qint64 count,
                                       const QString& operation) {
    if (!result.linkFault.isEmpty()) {
        // The foot line and the box say where the fault ended it, not only
        // that the file was saved.
        const QString reached = count > 0 ? QStringLiteral("%1/%2").arg(result.frames).arg(count)
                                          : QString::number(result.frames);
        context_.busy.NameOperation(QStringLiteral("%1 STOPPED AT %2").arg(operation, reached));
        context_.dialogs.Message(kAttention, RecordingStoppedText(result, count, operation));
        return;
    }
    if (result.unwrittenLines == 0)
        context_.dialogs.Message(QStringLiteral("INFO!"), QStringLiteral("File has been saved!"));
    else
        context_.dialogs.Message(
            kAttention,
            LinesNotWrittenText(result.unwrittenLines, result.lines, recordFile_, result.reason));
}

QString RecorderPageController::RecordingStoppedText(const session::RecordResult& result,
                                                     qint64 count, const QString& operation) const {
    // The unit hangs on the first word of the operation's name, so a caller that renames the
    // triggered recording must keep that word.
    const QString unit = operation.startsWith(QLatin1String("TRIGGERED"))
                             ? QStringLiteral("FRAMES")
                             : QStringLiteral("CYCLES");
    const QString after =
        count > 0 ? QStringLiteral("%1 OF %2 %3").arg(result.frames).arg(count).arg(unit)
                  : QStringLiteral("%1 %2").arg(result.frames).arg(unit);
    QString text = QStringLiteral("%1 STOPPED AFTER %2 BECAUSE OF A LINK FAULT: \n%3")
                       .arg(operation, after, result.linkFault.trimmed());
    // The result's lines include those that failed: 50 lines with 3 unwritten leave 47 in the
    // file.
    const qint64 written = result.lines - result.unwrittenLines;
    // The path is filled in last, so a percent sign followed by a digit in a file name is not
    // taken for a placeholder.
    text += QStringLiteral(" \n%1 LINES ARE IN \n%2").arg(written).arg(recordFile_);
    if (result.unwrittenLines > 0)
        text += QStringLiteral(" \n") + LinesNotWrittenText(result.unwrittenLines, result.lines,
                                                            recordFile_, result.reason);
    return text;
}

void RecorderPageController::CBF_ButtonStartRecord() {
    context_.busy.RunExclusive([this] {
        // "No" leaves the signal graphs and the series as they were.
        if (context_.dialogs.Confirm(kAttention, RecordStartQuestion(recordFile_)) != 1)
            return;
        context_.session.StartRecordSeries();
        context_.dialogs.Message(kAttention, QString::fromLatin1(kFileNotOpenWarning));
        RunRecordLoop();
    });
}

// Records without the start question and the warning that the button shows. A header is written
// only when the file does not exist yet, so an existing file gets no second one. Count and
// interval travel through the page's fields, which RunRecordLoop reads, and are thus held to the
// fields' ranges.
void RecorderPageController::RecordFromCommandLine(const QString& path, int count,
                                                   double interval) {
    if (!QFileInfo::exists(path))
        TellHeaderWrite(path, StartRecordFile(path, view_.panelId->text()));
    SetRecordFile(path);
    view_.mode->setCurrentIndex(Mode::Counted);
    CBF_EditSelectDataRec(Mode::Counted);
    view_.values->setValue(count);
    view_.interval->setValue(interval);
    Q_EMIT pageWanted(&page_);
    context_.busy.RunExclusive([this] {
        context_.session.StartRecordSeries();
        RunRecordLoop();
    });
}

// Must be called inside RunExclusive, as both callers do. It returns when the session's loop has
// ended and the page is back in its idle state.
void RecorderPageController::RunRecordLoop() {
    ShowRecording(view_.start, true);
    recordedCounter_ = 0;
    ComputeRecordTime(); // also raises the interval to its minimum
    framesCounter_ = 0;
    ShowUnwritten(0);
    session::RecordRun run;
    run.file = recordFile_;
    // Read after ComputeRecordTime, which may have raised the interval. Rounding keeps a product
    // that lands just below a whole number from losing a millisecond: 1.15 s is 1150 ms.
    run.interval = std::chrono::milliseconds(std::llround(view_.interval->value() * 1000.0));
    // Taken once, so that all cycles of the run go to the same counter.
    const bool counted = RecordMode() == Mode::Counted;
    if (counted)
        run.count = view_.values->value();
    // The foot line counts the cycles: "RECORDING 12/100", or "RECORDING 12".
    const auto nameRecording = [this, count = run.count](qint64 cycles) {
        context_.busy.NameOperation(count > 0
                                        ? QStringLiteral("RECORDING %1/%2").arg(cycles).arg(count)
                                        : QStringLiteral("RECORDING %1").arg(cycles));
    };
    nameRecording(0);
    session::Session& session = context_.session;
    const auto progress =
        connect(&session, &session::Session::recordingProgress, this,
                [this, counted, nameRecording](const session::RecordResult& soFar) {
                    if (counted)
                        ++recordedCounter_;
                    else
                        ++framesCounter_;
                    ShowCounters();
                    ShowUnwritten(soFar.unwrittenLines);
                    nameRecording(soFar.cycles);
                });
    const session::RecordResult result = session.RunRecordLoop(run);
    // The connection belongs to this run alone; left in place, it would count every cycle of the
    // next run twice.
    disconnect(progress);
    FileSaved(result, run.count, QStringLiteral("RECORDING"));
    ShowRecording(view_.start, false);
}

void RecorderPageController::CBF_ButtonStartTrigRec() {
    if (context_.dialogs.Confirm(kAttention, RecordStartQuestion(recordFile_)) != 1)
        return;
    context_.busy.RunExclusive([this] {
        context_.dialogs.Message(kAttention, QString::fromLatin1(kFileNotOpenWarning));
        ShowRecording(view_.triggeredStart, true);
        context_.busy.NameOperation(QStringLiteral("TRIGGERED RECORDING 0"));
        framesCounter_ = 0;
        view_.frames->setText(QStringLiteral("0"));
        ShowUnwritten(0);
        session::Session& session = context_.session;
        const auto progress =
            connect(&session, &session::Session::recordingProgress, this,
                    [this](const session::RecordResult& soFar) {
                        context_.busy.NameOperation(
                            QStringLiteral("TRIGGERED RECORDING %1").arg(soFar.cycles));
                        ++framesCounter_;
                        view_.frames->setText(QString::number(framesCounter_, 'f', 0));
                        ShowUnwritten(soFar.unwrittenLines);
                    });
        const session::RecordResult result = session.RunTriggeredRecording(recordFile_);
        disconnect(progress);
        // The 0 says that there is no set number of frames, so the messages name only how many
        // came.
        FileSaved(result, 0, QStringLiteral("TRIGGERED RECORDING"));
        ShowRecording(view_.triggeredStart, false);
    });
}

// Adds one frame without a run. The count rises whether or not the line was written, and a failed
// line also raises the unwritten count: five clicks with two failures show 5 recorded and 2 not
// written.
void RecorderPageController::CBF_ButtonManualRecord() {
    view_.manual->setEnabled(false);
    if (context_.session.RecordHeldFrame(recordFile_).failed())
        ShowUnwritten(unwrittenLines_ + 1);
    ++recordedCounter_;
    view_.recordedValues->setText(QString::number(recordedCounter_));
    view_.manual->setEnabled(true);
}

// Only passes the request on. The buttons and fields are restored by the method that started the
// run, once its session call returns.
void RecorderPageController::CBF_ButtonStopRecord() {
    context_.session.Stop();
}

} // namespace record

#include "moc_recorder_page_controller.cpp"
