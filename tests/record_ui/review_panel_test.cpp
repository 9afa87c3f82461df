// The review panel in the shell, offscreen: opened by REVIEW on the recorder
// page, by --review and by a file dropped on the main window (and --replay
// playing a file through the live views); the cursor
// moved by keys, by a click on the traces and by a row of the table, with the
// readout, the table and the colour plane following it. The panel alone, on
// a session, is tested in review_panel_controller_test.cpp.
#include "app_ui/shell_fixture.h"

#include "app/ui/main_panel.h"
#include "app/ui/start_up.h"
#include "measure/ui/graph_export.h"
#include "record/ui/recorder_page_controller.h"
#include "record/ui/review_colour_view.h"
#include "record/ui/review_lines_model.h"
#include "record/ui/review_panel.h"
#include "record/ui/review_panel_controller.h"
#include "record/ui/review_traces.h"
#include "support/review_fixture.h"
#include "support/window_close.h"
#include "toolkit/busy_state.h"

#include <QComboBox>
#include <QCommandLineParser>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace {

class ReviewPanelTest : public ShellTest {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("Line3.dat"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::ReviewFixtureBytes());
    }
    record::ReviewPanelController& review() { return shell->page<record::ReviewPanelController>(); }
    record::ReviewPanel& panel() { return review().view(); }
    bool ReviewShown() { return review().page().isVisible(); }
    // The readout's start: the line's number in the file, its date and time.
    QString ReadoutStart() { return panel().readout()->text().section(QStringLiteral("  "), 0, 1); }

    QString path;
};

TEST_F(ReviewPanelTest, ReviewButtonOpensTheFileAndTheCursorLeadsTableAndReadout) {
    StartShell();
    auto& recorder = shell->page<record::RecorderPageController>();
    recorder.SetRecordFile(path);
    ASSERT_FALSE(ReviewShown());
    dialogs.fileAnswers.push_back({1, path});
    QTest::mouseClick(recorder.view().review, Qt::LeftButton);
    ASSERT_FALSE(dialogs.popups.empty());
    EXPECT_EQ(dialogs.popups.back().title, QStringLiteral("REVIEW!"));
    ASSERT_TRUE(ReviewShown());
    EXPECT_FALSE(shell->page<measure::DataPanelController>().page().isVisible());

    // The first line: the readout names every column, in two lines.
    EXPECT_EQ(panel().readout()->text(),
              QStringLiteral("LINE 5  07-14-2021 14:02:31  RED 812  GREEN 1290  BLUE 655  COLOR 2\n"
                             "X s 1000  Y i 2000  INT M 500  delta C 12  GROUP 1  TRIGGER 0  "
                             "TEMP 31"));
    EXPECT_EQ(panel().lines()->currentIndex().row(), 0);
    EXPECT_EQ(panel().linesModel()->rowCount(), 7);
    EXPECT_TRUE(panel().counts()->text().contains(QStringLiteral("SKIPPED LINES: 5")))
        << panel().counts()->text().toStdString();

    // Keys on the traces: one line on, the last line, the first again.
    record::ReviewTraces* traces = panel().traces();
    struct Step {
        Qt::Key key;
        int row;
        const char* readout;
    };
    const Step steps[] = {
        {Qt::Key_Right, 1, "LINE 6  07-14-2021 14:02:31"},
        {Qt::Key_Right, 2, "LINE 7  07-14-2021 14:02:32"},
        {Qt::Key_End, 6, "LINE 17  07-14-2021 14:02:51"},
        {Qt::Key_Left, 5, "LINE 16  07-14-2021 14:02:50"},
        {Qt::Key_Home, 0, "LINE 5  07-14-2021 14:02:31"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.readout);
        QTest::keyClick(traces, s.key);
        EXPECT_EQ(traces->cursorLine(), std::size_t(s.row));
        EXPECT_EQ(panel().lines()->currentIndex().row(), s.row);
        EXPECT_EQ(ReadoutStart(), QString::fromLatin1(s.readout));
    }

    // A row of the table moves the cursor: the line without a colour.
    panel().lines()->setCurrentIndex(panel().linesModel()->index(3, 0));
    EXPECT_EQ(traces->cursorLine(), 3u);
    EXPECT_TRUE(panel().readout()->text().contains(QStringLiteral("COLOR 255")));
    EXPECT_EQ(panel().colourView()->cursorPosition(), QPointF(100, 400));

    // A click on the traces: the line nearest to the click.
    traces->replot();
    QCPAxis* time = traces->rect(2)->axis(QCPAxis::atBottom);
    ASSERT_NE(shell->session().review(), nullptr);
    const record::RecordedSeries& series = shell->session().series();
    const int x = int(time->coordToPixel(series.keys()[5]));
    const int y = traces->rect(2)->center().y();
    QTest::mouseClick(traces, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    EXPECT_EQ(traces->cursorLine(), 5u);
    EXPECT_EQ(panel().lines()->currentIndex().row(), 5);

    // CLOSE: back to the data panel.
    QTest::mouseClick(panel().closeButton(), Qt::LeftButton);
    EXPECT_FALSE(ReviewShown());
    EXPECT_TRUE(shell->page<measure::DataPanelController>().page().isVisible());
}

TEST_F(ReviewPanelTest, CommandLineReviewOpensThePanel) {
    QCommandLineParser parser;
    app::AddStartUpOptions(parser);
    ASSERT_TRUE(parser.parse({QStringLiteral("kalvoro3-scope"), QStringLiteral("--review"), path}));
    const std::optional<app::StartUp> startUp = app::ReadStartUpOptions(parser);
    ASSERT_TRUE(startUp.has_value());
    EXPECT_EQ(startUp->review, path);
    // A file alone needs no sensor: the saved connection is not tried; with
    // --tcp as well it is.
    EXPECT_FALSE(startUp->shell.connectAtStart);
    ASSERT_TRUE(parser.parse({QStringLiteral("kalvoro3-scope"), QStringLiteral("--review"), path,
                              QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:4001")}));
    EXPECT_TRUE(app::ReadStartUpOptions(parser)->shell.connectAtStart);
    StartShell();
    app::ActOnStartUp(*shell, *startUp);
    ASSERT_TRUE(ReviewShown());
    EXPECT_EQ(panel().linesModel()->rowCount(), 7);
    EXPECT_EQ(panel().fileLabel()->text(), QStringLiteral("Line3.dat"));
}

// --replay FILE: no connect at start, then the file played through the live
// views as REPLAY plays it.
TEST_F(ReviewPanelTest, CommandLineReplayPlaysTheFile) {
    QCommandLineParser parser;
    app::AddStartUpOptions(parser);
    ASSERT_TRUE(parser.parse({QStringLiteral("kalvoro3-scope"), QStringLiteral("--replay"), path}));
    const std::optional<app::StartUp> startUp = app::ReadStartUpOptions(parser);
    ASSERT_TRUE(startUp.has_value());
    EXPECT_EQ(startUp->replay, path);
    EXPECT_FALSE(startUp->shell.connectAtStart);
    StartShell();
    auto& recorder = shell->page<record::RecorderPageController>();
    recorder.view().replaySpeed->setCurrentIndex(recorder.view().replaySpeed->count() - 1);
    ASSERT_EQ(recorder.view().replaySpeed->currentText(), QStringLiteral("FASTEST"));
    std::size_t frames = 0;
    QObject::connect(&shell->session(), &session::Session::frameTaken, &shell->mainPanel(),
                     [&frames] { ++frames; });
    app::ActOnStartUp(*shell, *startUp);
    EXPECT_EQ(frames, 0u); // queued: it plays once the event loop runs
    for (int turn = 0; turn < 200 && frames < 7; ++turn)
        QTest::qWait(10);
    EXPECT_EQ(frames, 7u);
    EXPECT_EQ(shell->session().series().size(), 7u);
    EXPECT_EQ(shell->session().frame().red, 2000);
    EXPECT_FALSE(shell->session().flags().LinkOk);
}

// Closing the window while a replay plays at the file's pace ends the replay
// after the frame in hand, and then the program.
TEST_F(ReviewPanelTest, ClosingTheWindowEndsAReplay) {
    StartShell();
    auto& recorder = shell->page<record::RecorderPageController>();
    recorder.view().replaySpeed->setCurrentIndex(1);
    ASSERT_EQ(recorder.view().replaySpeed->currentText(), QStringLiteral("x1"));
    std::size_t frames = 0;
    QObject::connect(&shell->session(), &session::Session::frameTaken, &shell->mainPanel(), [&] {
        // The fixture's first line comes at once, the next half a second on.
        if (++frames == 1)
            testsupport::CloseLikeWindowManager(shell->mainPanel());
    });
    QTimer::singleShot(0, &shell->mainPanel(), [&] { recorder.PlayReplay(path); });
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    EXPECT_EQ(frames, 1u);
    EXPECT_EQ(recorder.replay(), nullptr);
    EXPECT_FALSE(shell->mainPanel().isVisible());
}

TEST_F(ReviewPanelTest, FileDroppedOnTheMainWindowIsReviewed) {
    StartShell();
    QWidget& main = shell->mainPanel();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at(main.width() / 2, 30);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_TRUE(ReviewShown());
    EXPECT_EQ(panel().linesModel()->rowCount(), 7);

    // A drag without a file is not taken.
    QMimeData text;
    text.setText(QStringLiteral("07-14-2021"));
    QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    other.ignore();
    QCoreApplication::sendEvent(&main, &other);
    EXPECT_FALSE(other.isAccepted());
}

} // namespace

// At the design size and enlarged: the table shows six lines or more, the
// readout's two lines fit without a break inside them, and the value labels
// of each graph stand at least two text lines apart.
TEST_F(ReviewPanelTest, ThePanelIsReadableAtTheDesignSizeAndEnlarged) {
    StartShell();
    ASSERT_TRUE(shell->session().OpenReview(path));
    ASSERT_TRUE(ReviewShown());
    app::MainPanel& main = shell->mainPanel();
    for (const QSize size : {QSize(app::kDefaultWidth, app::kDefaultHeight), QSize(1280, 900)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        main.resize(size);
        QCoreApplication::processEvents();
        QTableView& lines = *panel().lines();
        EXPECT_GE(lines.viewport()->height(), 6 * lines.verticalHeader()->defaultSectionSize());

        QLabel& readout = *panel().readout();
        EXPECT_FALSE(readout.wordWrap());
        const QStringList shown = readout.text().split(QLatin1Char('\n'));
        EXPECT_EQ(shown.size(), 2);
        for (const QString& line : shown)
            EXPECT_LE(readout.fontMetrics().horizontalAdvance(line), readout.contentsRect().width())
                << line.toStdString();

        record::ReviewTraces& traces = *panel().traces();
        traces.replot();
        for (int r = 0; r < 3; ++r) {
            QCPAxis* values = traces.rect(r)->axis(QCPAxis::atLeft);
            const int apart = 2 * QFontMetrics(values->tickLabelFont()).height();
            std::vector<double> shownTicks;
            for (double tick : values->tickVector())
                if (values->range().contains(tick))
                    shownTicks.push_back(values->coordToPixel(tick));
            EXPECT_FALSE(shownTicks.empty()) << "graph " << r;
            for (std::size_t i = 1; i < shownTicks.size(); ++i)
                EXPECT_GE(std::abs(shownTicks[i] - shownTicks[i - 1]), apart) << "graph " << r;
        }
    }
}

namespace {

// A record file of more than a megabyte: read on a thread of its own.
QByteArray LargeRecordBytes(int lines) {
    QByteArray bytes = record::HeaderBlock(QString());
    const QDateTime start = testsupport::FixtureTime(0);
    for (int i = 0; i < lines; ++i)
        bytes += record::DataLine(testsupport::FrameOf(testsupport::kReviewFirstRun[0]),
                                  start.addSecs(i));
    return bytes;
}

} // namespace

// REVIEW of a large file: the window goes on while it is read, the foot line
// tells how far the read got, and STOP cancels it, leaving the review held;
// the same file read to its end is reviewed.
TEST_F(ReviewPanelTest, ALargeFileIsReadAsideAndStopCancelsIt) {
    const QString large = dir.filePath(QStringLiteral("Large.dat"));
    constexpr int kLines = 30000;
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(LargeRecordBytes(kLines));
        ASSERT_GT(file.size(), qint64{1} << 20);
    }
    StartShell();
    auto& recorder = shell->page<record::RecorderPageController>();
    recorder.SetRecordFile(path);
    dialogs.fileAnswers.push_back({1, path});
    QTest::mouseClick(recorder.view().review, Qt::LeftButton);
    ASSERT_EQ(panel().linesModel()->rowCount(), 7);

    struct Case {
        bool stop;
        int rows; // the review's rows afterwards
    } cases[] = {{true, 7}, {false, kLines}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        QString named;
        bool busy = false;
        const auto naming = QObject::connect(&shell->busy(), &toolkit::BusyState::operationNamed,
                                             &recorder, [&](const QString& name) {
                                                 if (!name.isEmpty())
                                                     named = name;
                                             });
        const auto watch =
            QObject::connect(&shell->session(), &session::Session::reviewProgress, &recorder, [&] {
                busy = shell->busy().busy();
                if (c.stop)
                    QTest::mouseClick(shell->mainPanel().stop, Qt::LeftButton);
            });
        const qsizetype cancelled =
            shell->session().statusLog().text().count(QLatin1String("CANCELLED"));
        const std::size_t popups = dialogs.popups.size();
        dialogs.fileAnswers.push_back({1, large});
        QTest::mouseClick(recorder.view().review, Qt::LeftButton);
        QObject::disconnect(watch);
        QObject::disconnect(naming);
        EXPECT_TRUE(named.startsWith(QLatin1String("READING RECORD FILE "))) << named.toStdString();
        EXPECT_TRUE(busy) << "the controls are dimmed while the file is read";
        EXPECT_FALSE(shell->busy().busy()) << "released after the read";
        EXPECT_EQ(dialogs.popups.size(), popups + 1) << "the file choice only, no fault";
        EXPECT_EQ(panel().linesModel()->rowCount(), c.rows);
        EXPECT_EQ(shell->session().statusLog().text().count(QLatin1String("CANCELLED")),
                  cancelled + (c.stop ? 1 : 0));
    }
}
