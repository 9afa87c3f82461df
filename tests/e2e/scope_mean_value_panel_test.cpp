// The mean-value teach panel against the simulator: opening it from the
// teach page shows it in place of the data panel and starts GO once the open
// has returned; frames are captured while GO runs; closing it leaves GO
// running; opening it while a loop runs starts no second one.
#include "measure/ui/data_panel_controller.h"
#include "measure/ui/number_display.h"
#include "measure/ui/repaint_throttle.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"
#include "teach/ui/mean_value_panel.h"
#include "teach/ui/mean_value_panel_controller.h"
#include "teach/ui/teach_page_controller.h"
#include "toolkit/word_table.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks the loop that the mean-value teach panel starts, against a simulated sensor whose order
// log gives the frame count. Opening the panel only queues GO, so the loop begins once the test
// lets events run and then lives inside that wait. The panel is used from timers that fire during
// the loop: the first captures three times, closes the panel and opens it again, the second
// presses STOP. What they see goes into locals that are checked after the loop has ended.
class ScopeMeanValuePanel : public ::testing::Test {
protected:
    void SetUp() override {
        log = dir.filePath(QStringLiteral("orders.log"));
        sim = std::make_unique<testsupport::SimProcess>(
            QStringList{QStringLiteral("--log-orders"), log});
        ASSERT_TRUE(sim->ok());
        shell =
            std::make_unique<app::Shell>(dialogs, testsupport::ScopeOptions(dir, sim->tcpPort()));
        shell->InitProgram();
        ASSERT_TRUE(shell->session().flags().LinkOk);
    }
    void TearDown() override {
        if (shell)
            shell->Shutdown();
        QCoreApplication::processEvents();
    }
    // Counts the frame orders logged so far, and gives 0 both for none and for a log that cannot
    // be opened, so a comparison of two counts needs a check that the first is above 0.
    qsizetype Frames() const {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromLatin1(file.readAll())
            .split(QLatin1Char('\n'))
            .count(QStringLiteral("8 0 0"));
    }
    void Open() {
        QTest::mouseClick(shell->page<teach::TeachPageController>().controls().teachMeanValues,
                          Qt::LeftButton);
    }
    teach::MeanValuePanel& panel() { return shell->page<teach::MeanValuePanelController>().view(); }

    QTemporaryDir dir;
    QString log;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
};

} // namespace

TEST_F(ScopeMeanValuePanel, OpeningStartsGoCaptureTakesItsFramesAndCloseLeavesItRunning) {
    Open();
    EXPECT_FALSE(shell->session().flags().GoRunning) << "the open returns before GO starts";
    EXPECT_TRUE(shell->pages().ChildPanel(pages::ChildPanel::MeanValueTeach).isVisible());
    EXPECT_FALSE(shell->pages().ChildPanel(pages::ChildPanel::Data).isVisible());

    // All start as false, so a timer action that never ran fails the checks.
    bool goRan = false, goDimmed = false, sendDimmed = false, runningAfterClose = false;
    bool dataShown = false;
    bool stopped = false;
    // The delay counts from here, before GO has begun; the action then runs among the events the
    // loop processes.
    QTimer::singleShot(300, shell.get(), [&] {
        goRan = shell->session().flags().GoRunning;
        goDimmed = !shell->mainPanel().go->isEnabled();
        // Unlike the GO button's loop, the panel's dims SEND and GET too.
        sendDimmed = !shell->mainPanel().send->isEnabled() && !shell->mainPanel().get->isEnabled();
        for (int k = 0; k < 3; ++k)
            QTest::mouseClick(panel().capture, Qt::LeftButton);
        QTest::mouseClick(panel().close, Qt::LeftButton);
        dataShown = shell->pages().ChildPanel(pages::ChildPanel::Data).isVisible() &&
                    !shell->pages().ChildPanel(pages::ChildPanel::MeanValueTeach).isVisible();
        runningAfterClose = shell->session().flags().GoRunning;
        Open(); // a loop runs: the panel comes back, no second GO is queued
    });
    QTimer::singleShot(500, shell.get(), [&] {
        shell->commands().CBF_ButtonStop();
        stopped = true;
    });
    // The wait itself lets the queued GO begin. Both conditions are needed: busy() is still false
    // before the loop starts, which would end the wait at once, and stopped is already true while
    // the loop is winding down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped && !shell->busy().busy(); }, 20000));

    EXPECT_TRUE(goRan);
    EXPECT_TRUE(goDimmed);
    EXPECT_TRUE(sendDimmed);
    EXPECT_TRUE(dataShown);
    EXPECT_TRUE(runningAfterClose) << "closing the panel does not stop GO";
    EXPECT_TRUE(shell->pages().ChildPanel(pages::ChildPanel::MeanValueTeach).isVisible());
    EXPECT_TRUE(shell->mainPanel().go->isEnabled());
    EXPECT_TRUE(shell->mainPanel().send->isEnabled());

    teach::MeanValuePanelController& controller = shell->page<teach::MeanValuePanelController>();
    // Three clicks on capture; closing and reopening the panel has not reset the count.
    EXPECT_EQ(controller.Counter(), 3);
    for (int r = 0; r < 3; ++r) {
        int sum = 0;
        for (int c = 0; c < 3; ++c)
            sum += panel().values->Value(r, c);
        EXPECT_GT(sum, 0) << "row " << r + 1 << " holds a frame of the simulator";
    }
    EXPECT_EQ(
        controller.Means().means[0],
        (panel().values->Value(0, 0) + panel().values->Value(1, 0) + panel().values->Value(2, 0)) /
            3);
    // Brings any painting held back onto the labels before they are read.
    shell->page<measure::DataPanelController>().FlushPainting();
    EXPECT_EQ(panel().red->text(), QString::number(shell->session().frame().red))
        << "the live display shows the last frame";

    const qsizetype frames = Frames();
    EXPECT_GT(frames, 0);
    // A GO queued by the second open would start in this wait and add frames to the log.
    QTest::qWait(200);
    EXPECT_FALSE(shell->session().flags().GoRunning) << "the second open queued no GO";
    EXPECT_EQ(Frames(), frames);
}
