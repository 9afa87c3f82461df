// The recorder page offscreen on an in-memory line that answers every order:
// help texts, the mode table, the record time, counted, continuous, manual
// and triggered recordings with their popups and files, the file choice,
// STOP during a long interval, and a record file that cannot be opened or
// fills: the status box, the lines-not-written display, the closing message.
#include "record/ui/recorder_page_controller.h"

#include "config/parameter_model.h"
#include "link/com232.h"
#include "measure/ui/data_panel_controller.h"
#include "measure/ui/signal_graph_controller.h"
#include "measure/ui/signal_graph_panel.h"
#include "record/answering_line.h"
#include "record/record_file.h"
#include "record/test_files.h"
#include "support/fake_peer.h"
#include "support/full_disk.h"
#include "support/scripted_dialogs.h"
#include "support/session_context.h"
#include "support/when_running.h"
#include "toolkit/busy_state.h"
#include "toolkit/help.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace com232;
using namespace std::chrono_literals;
using record::RecorderPageController;

namespace {

using recordtest::ReadAll;
using testsupport::SystemReason;

// Fixes the third and fourth arguments at 3 and 300, so the tests vary only RED and delta C.
// FrameData(101) ends up in the record file as "101 0 0 0 0 0 5 3 0 0 300".
QByteArray FrameData(std::uint16_t red, std::int16_t deltaC = 5) {
    return recordtest::FrameData(red, deltaC, 3, 300);
}

// The values of the data lines behind the header (date and time left out).
QStringList LineValues(const QByteArray& bytes, const QByteArray& header) {
    EXPECT_TRUE(bytes.startsWith(header));
    QStringList values;
    for (const QByteArray& line : bytes.mid(header.size()).split('\n')) {
        // Each line ends in CR LF, so splitting at LF leaves an empty piece behind the last line;
        // without this skip it would fail the CR check below.
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(line.endsWith('\r'));
        // The CR still hangs on the last field after the split at LF, so chopped(1) takes it off
        // the joined text. mid(2) drops the date and time, which differ from run to run.
        values << QString::fromLatin1(line.split('\t').mid(2).join(' ').chopped(1));
    }
    return values;
}

// Joins the page under test to a real session whose line is answered in memory and whose dialogs
// are scripted. The member order counts: the references bind into env, line is read from peer, and
// the controllers are built on widgets declared before them. The tests then click buttons and
// compare the orders sent, the popups, the status texts and the bytes in the record file.
class RecorderPageTest : public ::testing::Test {
protected:
    RecorderPageTest() {
        // Stands in for the sensor. The first measuring order gets RED 101, the next 102 and so
        // on, so a line in the file tells which request it came from. Order 30 with argument 1
        // gets its acknowledgement and the prepared frames in one push; every other order gets the
        // bare acknowledgement.
        peer.answer = [this](std::uint8_t order, std::uint16_t argument, int number) {
            if (order == Order::Measure)
                line->push(testsupport::Frame(order, 0,
                                              FrameData(static_cast<std::uint16_t>(100 + number))));
            else if (order == Order::TriggeredSending && argument == 1)
                line->push(testsupport::Frame(order, 0) + triggeredFrames);
            else
                line->push(testsupport::Frame(order, 0));
        };
        path = dir.filePath(QStringLiteral("RecordFile.dat"));
        // The file exists with its header alone before the page hears of it, which is why the
        // default question says that the lines follow the header. The ID has to be the one given
        // to SetPanelId, since the tests cut off HeaderBlock of "ID 7" before they read the lines.
        record::StartRecordFile(path, QStringLiteral("ID 7"));
        recorder.SetRecordFile(path);
        recorder.SetPanelId(QStringLiteral("ID 7"));
        QObject::connect(&session.statusLog(), &session::StatusLog::appended, &page,
                         [this](const QString& text) { status << text; });
    }

    record::RecorderPage& view() { return recorder.view(); }
    // Gives each popup as "title|text" in the order shown, so that one list comparison checks the
    // wording, the order and that nothing else popped up.
    QStringList Popups() const {
        QStringList seen;
        for (const auto& p : dialogs.popups)
            seen << p.title + QLatin1Char('|') + p.text;
        return seen;
    }
    void SelectMode(int mode) {
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is emitted by hand. It also goes out when the index stays the same, which
        // lets a test choose the current mode again.
        view().mode->setCurrentIndex(mode);
        Q_EMIT view().mode->activated(mode);
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The sensor sends frames with RED 201 to 203 after order 30; STOP follows the last.
    void SendThreeTriggeredFramesThenStop() {
        // The frames are only stored here; the peer sends them once order 30 with argument 1
        // arrives. The call therefore has to come before the click on the start button.
        for (std::uint16_t red : {201, 202, 203})
            triggeredFrames += testsupport::Frame(Order::TriggeredSending, 0, FrameData(red));
        QObject::connect(&session, &session::Session::frameTaken, &page,
                         [this](const measure::MeasurementFrame& f) {
                             // The click on STOP is left to a timer, so it comes from the event
                             // loop after the handlers of frame 203 have returned. Clicking right
                             // here would stop the recording while that frame is still being
                             // handed round.
                             if (f.red == 203)
                                 QTimer::singleShot(10, &page, [this] { Click(view().stop); });
                         });
    }

    testsupport::SessionContext<> env{50ms};
    session::Session& session = env.session;
    SharedFlags& flags = session.flags();
    Com232& link = session.link();
    recordtest::AnsweringLine peer{link};
    MemoryTransport* line = peer.line;
    QStringList& orders = peer.orders;
    QStringList& reports = peer.reports;
    testsupport::ScriptedDialogs& dialogs = env.dialogs;
    toolkit::Help& help = env.help;
    toolkit::BusyState& busy = env.busy;
    pages::PageContext& context = env.context;
    // Declared before the controllers that are built on them, so the widgets exist first and, as
    // members are destroyed in reverse order, outlive the controllers.
    QWidget dataPanel, graphPanel, page;
    measure::DataPanelController data{context, dataPanel};
    measure::SignalGraphController graphs{context, graphPanel};
    RecorderPageController recorder{context, page};

    QTemporaryDir dir;
    QString path;
    // Empty unless a test fills it; a triggered start is then answered by the acknowledgement
    // alone.
    QByteArray triggeredFrames;
    QStringList status; // what went to the status box

    const QString kNotOpen = QStringLiteral("ATTENTION!| Make sure, that the file is not opened by "
                                            "any other program. \n Otherwise it can not be saved.");
    // The question before a recording, with the file on its own line and
    // what becomes of its lines (by default: the fixture's file, which holds
    // only its header).
    static QString
    RightFile(const QString& file,
              const QString& note = QStringLiteral("\nNew file: the lines follow its header.")) {
        // Built in the "title|text" form of Popups(). The note brings its own leading line break,
        // so a blank line stands between the file name and the note.
        return QStringLiteral("ATTENTION!|Are you sure, that you have selected the right file "
                              "name?\n") +
               file + QLatin1Char('\n') + note;
    }
    const QString kSaved = QStringLiteral("INFO!|File has been saved!");
};

} // namespace

TEST_F(RecorderPageTest, EveryControlHasItsHelpText) {
    const std::pair<QWidget*, const char*> table[] = {
        {view().fileButton, "Select a record file for data save. "},
        {view().recordFile, "Shows the path of the record file. "},
        {view().start, "Start data record."},
        {view().triggeredStart, "Start data record."},
        {view().stop, "Stop data record."},
        {view().manual, "Record one frame manually \nand append to existing file. "},
        {view().mode, "Select how to record data frame. "},
        {view().interval,
         "Choose a interval in secondes for recording. \nMinimum interval is 0,25 second."},
        {view().values, "Choose how many data frames should be recorded. "},
        {view().days, "Displays the time for recording \nwhen all VALUES will be recorded."},
        {view().seconds, "Displays the time for recording \nwhen all VALUES will be recorded."},
        {view().recordedValues, "Displays how many values are already recorded."},
        {view().remaining, "Displays how many values remain to be recorded."},
        {view().unwritten,
         "Displays how many lines could not be written \nto the record file (see the status box)."},
    };
    // The comparison is exact: the blanks at the end of many texts and the line breaks inside them
    // count.
    for (const auto& [control, text] : table)
        EXPECT_EQ(help.TextOf(control), QString::fromLatin1(text)) << text;
}

TEST_F(RecorderPageTest, TheModeShowsItsControls) {
    // The four flags are indexed by the mode number: 0 counted, 1 continuous, 2 manual, 3
    // triggered. The interval row, for example, is shown in modes 0 and 1 only, while the file,
    // mode and panel ID controls stay in all four.
    const std::pair<QWidget*, std::array<bool, 4>> table[] = {
        {view().intervalRow, {true, true, false, false}},
        {view().valuesRow, {true, false, false, false}},
        {view().recordTimeRow, {true, false, false, false}},
        {view().recordedRow, {true, false, true, false}},
        {view().remainingRow, {true, false, false, false}},
        {view().framesRow, {false, true, false, true}},
        {view().start, {true, true, false, false}},
        {view().stop, {true, true, false, true}},
        {view().manual, {false, false, true, false}},
        {view().triggeredStart, {false, false, false, true}},
        {view().recordFile, {true, true, true, true}},
        {view().fileButton, {true, true, true, true}},
        {view().mode, {true, true, true, true}},
        {view().panelId, {true, true, true, true}},
    };
    // The page starts in counted mode, so counting down from 3 makes each round a real change and
    // also covers the way back to mode 0.
    for (int mode : {3, 2, 1, 0}) {
        // Set afresh in each round; otherwise the check after the mode change would pass on a flag
        // that was already down.
        flags.GoRunning = true;
        SelectMode(mode);
        EXPECT_FALSE(flags.GoRunning) << mode; // a mode change stops a recording
        for (const auto& [control, shown] : table)
            EXPECT_EQ(control->isVisibleTo(&page), shown[static_cast<std::size_t>(mode)])
                << mode << " " << control->metaObject()->className();
    }
    EXPECT_EQ(view().panelId->text(), QStringLiteral("ID 7"));
}

TEST_F(RecorderPageTest, RecordTimeAndTheIntervalsMinimum) {
    // 50000 values at 2.5 s take 125000 s: one day (86400) leaves 38600, ten hours (36000) leave
    // 2600, and 43 minutes (2580) leave 20 seconds.
    view().values->setValue(50000);
    view().interval->setValue(2.5);
    EXPECT_EQ(view().days->text(), QStringLiteral("1"));
    EXPECT_EQ(view().hours->text(), QStringLiteral("10"));
    EXPECT_EQ(view().minutes->text(), QStringLiteral("43"));
    EXPECT_EQ(view().seconds->text(), QStringLiteral("20.00"));
    EXPECT_EQ(view().remaining->text(), QStringLiteral("50000"));

    // An interval below the minimum comes out as 0.25 s, and the record time follows the corrected
    // value: 50000 * 0.25 = 12500 s, which is 3 h (10800), 28 min (1680) and 20 s. With 0.1 s it
    // would be 5000 s.
    view().interval->setValue(0.1);
    EXPECT_DOUBLE_EQ(view().interval->value(), 0.25);
    EXPECT_EQ(view().hours->text(), QStringLiteral("3"));
    EXPECT_EQ(view().minutes->text(), QStringLiteral("28"));
    EXPECT_EQ(view().seconds->text(), QStringLiteral("20.00"));
}

TEST_F(RecorderPageTest, ACountedRecordingWritesShowsAndCountsEveryFrame) {
    view().values->setValue(3);
    view().interval->setValue(0.25);
    // The click returns only when the recording has ended, because the page keeps the event loop
    // going inside it. The checks below therefore read the final state without waiting.
    Click(view().start);
    EXPECT_EQ(orders, QStringList({"8 0", "8 0", "8 0"}));
    EXPECT_EQ(LineValues(ReadAll(path), record::HeaderBlock(QStringLiteral("ID 7"))),
              QStringList({"101 0 0 0 0 0 5 3 0 0 300", "102 0 0 0 0 0 5 3 0 0 300",
                           "103 0 0 0 0 0 5 3 0 0 300"}));
    EXPECT_EQ(Popups(), QStringList({RightFile(path), kNotOpen, kSaved}));
    EXPECT_EQ(view().recordedValues->text(), QStringLiteral("3"));
    EXPECT_EQ(view().remaining->text(), QStringLiteral("0"));
    EXPECT_EQ(graphs.view().sampleIndex(), 3);
    EXPECT_EQ(session.frame().red, 103);
    // The controls dimmed or locked for the recording have to be usable again once it is over.
    EXPECT_TRUE(view().start->isEnabled());
    EXPECT_FALSE(view().interval->isReadOnly());
    EXPECT_FALSE(busy.busy());
}

// The question names the file and says whether the lines start it, follow
// earlier recordings or are not written at all.
TEST_F(RecorderPageTest, TheQuestionNamesTheFileAndWhereTheLinesGo) {
    const QString appended = QStringLiteral("\nThe file holds earlier lines: the new ones are "
                                            "appended.");
    const QString created = QStringLiteral("\nNew file: it is created.");
    const QString headerOnly = QStringLiteral("\nNew file: the lines follow its header.");
    view().values->setValue(1);
    view().interval->setValue(0.25);
    struct Case {
        QString file;
        QString question;
    };
    // Only the path is made here. The file does not exist until the first recording into it, which
    // is what the "it is created" question needs.
    const QString fresh = dir.filePath(QStringLiteral("fresh.dat"));
    // Lines, then a second header block: earlier lines all the same.
    const QString twice = dir.filePath(QStringLiteral("twice.dat"));
    // The file ends in a header block with no line behind it, yet a data line stands further up.
    // Judging by the end of the file alone would wrongly call it new.
    record::StartRecordFile(twice, QString());
    record::WriteDataLine(twice, measure::MeasurementFrame{});
    record::AppendToRecordFile(twice, record::HeaderBlock(QStringLiteral("ID 8")));
    // The order of the cases matters: the first run into path and into fresh writes one line, so
    // the same file draws the "appended" question the second time. The empty name comes last and
    // gets a question of its own.
    for (const Case& c :
         {Case{path, RightFile(path, headerOnly)}, Case{path, RightFile(path, appended)},
          Case{fresh, RightFile(fresh, created)}, Case{fresh, RightFile(fresh, appended)},
          Case{twice, RightFile(twice, appended)},
          Case{QString(), QStringLiteral("ATTENTION!|Are you sure, that you have selected the "
                                         "right file name?\n\nNo file is selected: the frames "
                                         "are shown, not written.")}}) {
        recorder.SetRecordFile(c.file);
        dialogs.popups.clear();
        Click(view().start); // one line each, so the next start appends
        ASSERT_FALSE(Popups().isEmpty());
        EXPECT_EQ(Popups().front(), c.question);
    }
}

// "No" records nothing and leaves the signal graphs and the series as the
// previous recording left them, in counted and in triggered mode.
TEST_F(RecorderPageTest, NoToTheRightFileQuestionRecordsNothing) {
    view().values->setValue(2);
    view().interval->setValue(0.25);
    // A full recording first, so that there are two samples, two series entries and two file lines
    // which a refused start could damage. The lines are also the reason why the question below
    // says "appended".
    Click(view().start);
    ASSERT_EQ(graphs.view().sampleIndex(), 2);
    const QStringList before = orders;
    for (QPushButton* start : {view().start, view().triggeredStart}) {
        dialogs.popups.clear();
        // 0 is the answer "No" and serves one question, so it is pushed anew for each button.
        // Without a scripted answer the dialogs agree, as the other recordings in these tests
        // show.
        dialogs.confirmAnswers.push_back(0);
        Click(start);
        EXPECT_EQ(orders, before);
        EXPECT_EQ(Popups(), QStringList{RightFile(
                                path, QStringLiteral("\nThe file holds earlier lines: the new "
                                                     "ones are appended."))});
        // Both still hold 2, so the graphs and the series may be cleared only after the question
        // has been answered with yes.
        EXPECT_EQ(graphs.view().sampleIndex(), 2);
        EXPECT_EQ(session.series().size(), 2u);
        EXPECT_TRUE(start->isEnabled());
    }
}

TEST_F(RecorderPageTest, StopDuringALongIntervalEndsTheRecordingAtOnce) {
    SelectMode(record::Mode::Continuous);
    // The first frame is taken at once and the next would be due an hour later, so the test can
    // only finish if STOP breaks off the wait.
    view().interval->setValue(3600);
    bool stopUsable = false, othersDimmed = false;
    // Has to be set up before the click on start, which does not return while the recording runs.
    // The button states are stored inside the callback because they are reset by the time the
    // click returns.
    testsupport::WhenRunning(
        &page, [&] { return flags.GoRunning; },
        [&] {
            stopUsable = view().stop->isEnabled();
            othersDimmed = !view().start->isEnabled() && !view().fileButton->isEnabled() &&
                           !view().mode->isEnabled() && view().interval->isReadOnly();
            Click(view().stop);
        });
    Click(view().start);
    EXPECT_TRUE(stopUsable);
    EXPECT_TRUE(othersDimmed);
    EXPECT_EQ(orders, QStringList{"8 0"});
    EXPECT_EQ(view().frames->text(), QStringLiteral("1"));
    EXPECT_EQ(Popups().last(), kSaved);
}

TEST_F(RecorderPageTest, ACancelledFileChoiceRecordsWithoutWriting) {
    // The fixture's file is removed so that the folder is empty, and the later check can show that
    // the recording created nothing in it.
    QFile::remove(path);
    Click(view().fileButton); // nothing chosen
    EXPECT_EQ(
        Popups().last(),
        QStringLiteral("ATTENTION!|No filename was selected! \nRecording will not be done! "));
    // Cancelling clears the earlier choice instead of keeping it, so the next recording has no
    // file to write to. It still takes, counts and draws its frames.
    EXPECT_TRUE(recorder.recordFile().isEmpty());
    EXPECT_TRUE(view().recordFile->text().isEmpty());
    view().interval->setValue(0.25);
    view().values->setValue(2);
    Click(view().start);
    EXPECT_EQ(orders.size(), 2);
    EXPECT_EQ(view().recordedValues->text(), QStringLiteral("2"));
    EXPECT_EQ(graphs.view().sampleIndex(), 2);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // The operator was told at the choice; the recording adds nothing.
    EXPECT_EQ(Popups().last(), kSaved);
    EXPECT_TRUE(status.isEmpty());
    EXPECT_FALSE(view().unwrittenRow->isVisibleTo(&page));
}

TEST_F(RecorderPageTest, NoToTheExistingFileQuestionKeepsTheOldFile) {
    const QString other = dir.filePath(QStringLiteral("Other.dat"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept\r\n");
    file.close();
    const QByteArray before = ReadAll(path);
    // The 1 stands for the choice of an existing file, which brings up a second question; the 0
    // pushed next answers that one with "No". Neither file may be touched before that answer.
    dialogs.fileAnswers.push_back({1, other});
    dialogs.confirmAnswers.push_back(0);
    Click(view().fileButton);
    EXPECT_EQ(recorder.recordFile(), path);
    EXPECT_EQ(view().recordFile->text(), path);
    EXPECT_EQ(ReadAll(other), "kept\r\n");
    EXPECT_EQ(ReadAll(path), before);

    // Yes takes it: emptied, the header written, the path shown and kept for
    // the panel settings file.
    dialogs.fileAnswers.push_back({1, other});
    Click(view().fileButton);
    EXPECT_EQ(view().recordFile->text(), other);
    session::PanelSettings saved;
    recorder.SaveSettings(saved);
    EXPECT_EQ(saved.recordFile, other);
    // Equality with the header alone shows that the old content "kept" is gone and that no second
    // header was written.
    EXPECT_EQ(ReadAll(other), record::HeaderBlock(QStringLiteral("ID 7")));
}

TEST_F(RecorderPageTest, ManualRecordingDuringAnyOperationWritesTheFrameHeld) {
    SelectMode(record::Mode::Manual);
    // GO runs and has taken a no-hit frame.
    busy.SetButtonsDimmed(true, true);
    flags.GoRunning = true;
    // Fills the link's buffer with the 14 words of a frame, RED 812 and delta C -1. The byte array
    // is a temporary, but it lives until the end of this statement, so the copy reads valid
    // memory.
    std::copy_n(reinterpret_cast<const std::uint16_t*>(FrameData(812, -1).constData()), 14,
                link.buffers.FrameWords.begin());
    // Words 7 and 8 come out as the eighth and ninth values of the line, "812 0 0 0 0 0 -1 255 255
    // 0 300".
    link.buffers.FrameWords[7] = 255;
    link.buffers.FrameWords[8] = 255;
    session.TakeFrame(measure::FrameFromWords(link.buffers.FrameWords.data()));
    ASSERT_TRUE(view().manual->isEnabled());
    Click(view().manual);
    Click(view().manual);
    EXPECT_TRUE(flags.GoRunning);
    // A manual recording writes the frame the session already holds and asks the sensor for none.
    // That is why it can run beside GO, and why two clicks give two equal lines.
    EXPECT_TRUE(orders.isEmpty());
    EXPECT_EQ(LineValues(ReadAll(path), record::HeaderBlock(QStringLiteral("ID 7"))),
              QStringList(2, QStringLiteral("812 0 0 0 0 0 -1 255 255 0 300")));
    EXPECT_EQ(view().recordedValues->text(), QStringLiteral("2"));
    EXPECT_EQ(graphs.view().sampleIndex(), 2);
    EXPECT_TRUE(view().manual->isEnabled());
    busy.SetButtonsDimmed(false, false);
    // An operation other than GO (the mean-value loop, a graph-teach
    // recording, a calibration) leaves the button usable too.
    busy.SetButtonsDimmed(false, true);
    ASSERT_TRUE(view().manual->isEnabled());
    Click(view().manual);
    EXPECT_EQ(view().recordedValues->text(), QStringLiteral("3"));
    busy.SetButtonsDimmed(false, false);
}

TEST_F(RecorderPageTest, ATriggeredRecordingTakesTheSensorsFramesUntilStop) {
    SelectMode(record::Mode::Triggered);
    SendThreeTriggeredFramesThenStop();
    Click(view().triggeredStart);
    // Argument 1 switches the sending on and 0 switches it off at STOP. No measuring order appears
    // between them: the frames come from the sensor unasked.
    EXPECT_EQ(orders, QStringList({"30 1", "30 0"}));
    EXPECT_EQ(LineValues(ReadAll(path), record::HeaderBlock(QStringLiteral("ID 7"))),
              QStringList({"201 0 0 0 0 0 5 3 0 0 300", "202 0 0 0 0 0 5 3 0 0 300",
                           "203 0 0 0 0 0 5 3 0 0 300"}));
    EXPECT_EQ(view().frames->text(), QStringLiteral("3"));
    EXPECT_EQ(graphs.view().sampleIndex(), 3);
    EXPECT_EQ(Popups(), QStringList({RightFile(path), kNotOpen, kSaved}));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(view().triggeredStart->isEnabled());
}

TEST_F(RecorderPageTest, ARecordFileThatCannotBeOpenedIsToldAtOnceAndAtTheEnd) {
    // The folder does not exist, so each attempt to open the file fails with ENOENT whatever
    // rights the test runs with.
    const QString missing = dir.filePath(QStringLiteral("missing folder/RecordFile.dat"));
    const QString reason = SystemReason(ENOENT);
    recorder.SetRecordFile(missing);
    view().interval->setValue(0.25);
    view().values->setValue(2);
    Click(view().start);
    EXPECT_EQ(orders.size(), 2);
    EXPECT_EQ(view().recordedValues->text(), QStringLiteral("2"));
    // Two lines fail but the status box gets one entry: a recording reports its first failure
    // there and leaves the total to the row on the page and to the closing message.
    EXPECT_EQ(status, QStringList{QStringLiteral("ATTENTION!   A LINE COULD NOT BE WRITTEN TO THE "
                                                 "RECORD FILE:\n") +
                                  missing + QLatin1Char('\n') + reason + QStringLiteral("\n\n")});
    EXPECT_TRUE(view().unwrittenRow->isVisibleTo(&page));
    EXPECT_EQ(view().unwritten->text(), QStringLiteral("2"));
    EXPECT_EQ(
        Popups(),
        QStringList({RightFile(missing, QStringLiteral("\nNew file: it is created.")), kNotOpen,
                     QStringLiteral("ATTENTION!|2 OF 2 LINES COULD NOT BE WRITTEN "
                                    "TO \n") +
                         missing + QStringLiteral(": \n") + reason}));
    EXPECT_TRUE(reports.isEmpty());

    // The same in triggered mode.
    SelectMode(record::Mode::Triggered);
    EXPECT_FALSE(view().unwrittenRow->isVisibleTo(&page));
    SendThreeTriggeredFramesThenStop();
    dialogs.popups.clear();
    Click(view().triggeredStart);
    EXPECT_EQ(view().frames->text(), QStringLiteral("3"));
    // One entry from the counted recording and one from this one: the first failure is told anew
    // in each recording, though file and reason are the same.
    EXPECT_EQ(status.size(), 2);
    EXPECT_EQ(view().unwritten->text(), QStringLiteral("3"));
    EXPECT_EQ(Popups().last(),
              QStringLiteral("ATTENTION!|3 OF 3 LINES COULD NOT BE WRITTEN TO \n") + missing +
                  QStringLiteral(": \n") + reason);
}

TEST_F(RecorderPageTest, ADiskThatFillsKeepsWholeLinesAndTheNextRunCountsAnew) {
    // The answering line's frames 101 to 104 give lines of equal length.
    measure::MeasurementFrame frame;
    frame.red = 101;
    frame.deltaC = 5;
    frame.color = 3;
    frame.temp = 300;
    // The length does not depend on the moment chosen, as date and time have a fixed number of
    // digits.
    const qint64 lineSize = record::DataLine(frame, QDateTime::currentDateTime()).size();
    const QByteArray header = record::HeaderBlock(QStringLiteral("ID 7"));
    view().interval->setValue(0.25);
    view().values->setValue(4);
    // Before each frame is taken: the display as the previous cycles left it.
    QStringList shown;
    // The signal comes before the line of the same cycle is written, so each entry shows the count
    // one cycle late. The third line fails, the fourth frame sees "1", and the final count of 2 is
    // read only after the run.
    QObject::connect(&session, &session::Session::frameTaken, &page, [&] {
        shown << (view().unwrittenRow->isVisibleTo(&page) ? view().unwritten->text()
                                                          : QStringLiteral("hidden"));
    });
    {
        // Room for two lines and part of the third.
        const testsupport::FileSizeLimit limit(header.size() + 2 * lineSize + 10);
        // The third line would fit with its first 10 bytes only. Those must not stay in the file,
        // or the next recording would append to half a line. The limit ends with this block, so
        // the second run can write again.
        ASSERT_TRUE(limit.set());
        Click(view().start);
    }
    const QString reason = SystemReason(EFBIG);
    EXPECT_EQ(LineValues(ReadAll(path), header),
              QStringList({"101 0 0 0 0 0 5 3 0 0 300", "102 0 0 0 0 0 5 3 0 0 300"}));
    EXPECT_EQ(shown, QStringList({"hidden", "hidden", "hidden", "1"}));
    EXPECT_EQ(status, QStringList{record::LineNotWrittenStatus(path, reason)});
    EXPECT_EQ(view().unwritten->text(), QStringLiteral("2"));
    // Recorded values count the frames taken, not the lines written: 4 frames, of which 2 did not
    // reach the file.
    EXPECT_EQ(view().recordedValues->text(), QStringLiteral("4"));
    EXPECT_EQ(Popups().last(),
              QStringLiteral("ATTENTION!|2 OF 4 LINES COULD NOT BE WRITTEN TO \n") + path +
                  QStringLiteral(": \n") + reason);

    // Room again: every line written, the display gone, the file saved.
    shown.clear();
    Click(view().start);
    EXPECT_EQ(shown, QStringList(4, QStringLiteral("hidden")));
    // Two lines from the first run and four from this one. A left-over piece of the broken line
    // would show up here as a wrong count or a missing CR.
    EXPECT_EQ(LineValues(ReadAll(path), header).size(), 6);
    EXPECT_EQ(Popups().last(), kSaved);
    EXPECT_EQ(status.size(), 1);
}

TEST_F(RecorderPageTest, AHeldFrameOrAHeaderTheFileDoesNotTakeIsTold) {
    const QString missing = dir.filePath(QStringLiteral("missing folder/RecordFile.dat"));
    const QString reason = SystemReason(ENOENT);
    SelectMode(record::Mode::Manual);
    recorder.SetRecordFile(missing);
    Click(view().manual);
    Click(view().manual);
    // Each click in manual mode is a recording of its own and tells its failure each time, while
    // the count of unwritten lines runs on to 2.
    EXPECT_EQ(status, QStringList(2, record::LineNotWrittenStatus(missing, reason)));
    EXPECT_EQ(view().recordedValues->text(), QStringLiteral("2"));
    EXPECT_TRUE(view().unwrittenRow->isVisibleTo(&page));
    EXPECT_EQ(view().unwritten->text(), QStringLiteral("2"));
    // Choosing the mode that is already set is enough to reset the count and hide the row.
    SelectMode(record::Mode::Manual);
    EXPECT_FALSE(view().unwrittenRow->isVisibleTo(&page));

    // A new file whose header cannot be written.
    status.clear();
    dialogs.fileAnswers.push_back({2, missing});
    Click(view().fileButton);
    EXPECT_EQ(status, QStringList{QStringLiteral("ATTENTION!   THE HEADER COULD NOT BE WRITTEN TO "
                                                 "THE RECORD FILE:\n") +
                                  missing + QLatin1Char('\n') + reason + QStringLiteral("\n\n")});
    // The popups are not cleared in this test, so a single entry also shows that the manual clicks
    // brought up none, and that a new file draws no question about existing content.
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].kind, QStringLiteral("file"));
}

TEST_F(RecorderPageTest, ARecordingAskedForAtStartUpRunsWithoutTheQuestions) {
    const QString fresh = dir.filePath(QStringLiteral("StartUp.dat"));
    int pagesWanted = 0;
    QObject::connect(&recorder, &RecorderPageController::pageWanted, &page,
                     [&](QWidget* p) { pagesWanted += p == &page; });
    // Runs to its end before it returns, like a click on start. The interval of 0.1 s is raised to
    // the minimum of 0.25 s, and the file is created with its header because it does not exist
    // yet.
    recorder.RecordFromCommandLine(fresh, 2, 0.1);
    EXPECT_EQ(pagesWanted, 1);
    EXPECT_EQ(Popups(), QStringList{kSaved});
    EXPECT_DOUBLE_EQ(view().interval->value(), 0.25);
    EXPECT_EQ(view().recordFile->text(), fresh);
    EXPECT_EQ(LineValues(ReadAll(fresh), record::HeaderBlock(QStringLiteral("ID 7"))).size(), 2);
    // An existing file gets the lines only.
    recorder.RecordFromCommandLine(fresh, 1, 0.25);
    // The 2 earlier lines and 1 new one. A second header would be counted among the lines and
    // spoil the result.
    EXPECT_EQ(LineValues(ReadAll(fresh), record::HeaderBlock(QStringLiteral("ID 7"))).size(), 3);
}

// The series holds either a reviewed file's lines or a recording's frames:
// a frame recorded after a review starts a series of its own, and REVIEW is
// dimmed while a recording runs (a file would take the recording's series).
TEST_F(RecorderPageTest, AReviewedFileNeverMixesWithTheFramesOfARecording) {
    view().values->setValue(2);
    view().interval->setValue(0.25);
    // Starts as true so that the check also fails if no frame is recorded at all. It has to be
    // sampled during the recording, since the button is usable again afterwards.
    bool reviewUsable = true;
    QObject::connect(&session, &session::Session::frameRecorded, &page,
                     [&] { reviewUsable = reviewUsable && view().review->isEnabled(); });
    Click(view().start);
    ASSERT_EQ(session.series().size(), 2u);
    EXPECT_FALSE(reviewUsable);
    EXPECT_TRUE(view().review->isEnabled());

    SelectMode(record::Mode::Manual);
    ASSERT_TRUE(session.OpenReview(path)); // the two lines just written
    ASSERT_EQ(session.series().size(), 2u);
    QSignalSpy started(&session, &session::Session::recordSeriesStarted);
    // The session still holds the last frame of the counted run, RED 102, and this click records
    // it. The series goes from 2 entries to 1, not to 3, and the graphs begin again at sample 1.
    Click(view().manual);
    EXPECT_EQ(started.size(), 1);
    ASSERT_EQ(session.series().size(), 1u);
    EXPECT_EQ(session.series().Frame(0).red, 102);
    EXPECT_EQ(graphs.view().sampleIndex(), 1);
}

// A link fault that ends a counted recording is told with where it stopped
// (box and foot line), not as a finished file.
TEST_F(RecorderPageTest, ALinkFaultThatEndsACountedRecordingSaysWhereItStopped) {
    // Replaces the fixture's answers: two requests are served and the third runs into the link's
    // timeout, so 2 of 5 cycles are complete when the fault ends the recording.
    peer.answer = [this](std::uint8_t order, std::uint16_t, int number) {
        if (order == Order::Measure && number <= 2)
            line->push(
                testsupport::Frame(order, 0, FrameData(static_cast<std::uint16_t>(100 + number))));
        // the third request is never answered: the sensor went silent
    };
    QSignalSpy named(&busy, &toolkit::BusyState::operationNamed);
    view().values->setValue(5);
    view().interval->setValue(0.25);
    Click(view().start);
    ASSERT_EQ(reports.size(), 1);
    ASSERT_FALSE(dialogs.popups.empty());
    const testsupport::Popup& last = dialogs.popups.back();
    EXPECT_EQ(last.title, QStringLiteral("ATTENTION!"));
    EXPECT_TRUE(last.text.startsWith(
        QStringLiteral("RECORDING STOPPED AFTER 2 OF 5 CYCLES BECAUSE OF A LINK FAULT: \n")))
        << last.text.toStdString();
    // The closing message carries the text of the link report itself, trimmed, so the operator
    // reads the same cause in both places.
    EXPECT_TRUE(last.text.contains(reports.front().trimmed()));
    EXPECT_TRUE(last.text.endsWith(QStringLiteral("2 LINES ARE IN \n") + path));
    EXPECT_FALSE(Popups().contains(kSaved));
    QStringList names;
    for (const auto& args : named)
        names << args.at(0).toString();
    // Empty names are dropped, so that back() is the last text actually named and not a cleared
    // one.
    names.removeAll(QString());
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(names.back(), QStringLiteral("RECORDING STOPPED AT 2/5"));
    EXPECT_FALSE(busy.busy());
}
