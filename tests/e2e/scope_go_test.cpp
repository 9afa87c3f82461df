// GO against the simulator: frames reach the displays and the history, SEND
// during GO is served once between two frames, STOP and a fault end the loop,
// the communication page and closing the main window end it too.
#include "app/ui/communication_page.h"
#include "link/link_messages.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "measure/ui/repaint_throttle.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"
#include "support/window_close.h"
#include "toolkit/busy_state.h"
#include "toolkit/qt_dialogs.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs a Shell against a simulated sensor that logs the orders it receives, and judges GO by that
// log, the session flags and the widgets. A test calls Start first, queues its mid-run actions
// with During, then calls ClickGo, which returns only when the loop is over. So whatever must be
// seen while GO runs is copied into locals by the queued action, and the checks after ClickGo see
// the finished state. Without a queued action or a fault to end it, ClickGo would not come back.
class ScopeGo : public ::testing::Test {
protected:
    // Called by each test rather than from SetUp, so that a test can hand over fault options or
    // redirect popups first.
    void Start(QStringList simOptions = {}) {
        log = dir.filePath(QStringLiteral("orders.log"));
        simOptions << QStringLiteral("--log-orders") << log;
        sim = std::make_unique<testsupport::SimProcess>(simOptions);
        ASSERT_TRUE(sim->ok());
        shell =
            std::make_unique<app::Shell>(*popups, testsupport::ScopeOptions(dir, sim->tcpPort()));
        shell->InitProgram();
        ASSERT_TRUE(shell->session().flags().LinkOk);
    }
    void TearDown() override {
        // The shell stays null when the simulator fails to start, because ASSERT_TRUE leaves Start
        // early.
        if (shell)
            shell->Shutdown();
        QCoreApplication::processEvents(); // a quit queued by a close ends no later loop
    }
    // Runs action after ms milliseconds of GO; GO runs inside the click.
    void During(int ms, std::function<void()> action) {
        // The delay counts from this call, not from the click, so it must come right before
        // ClickGo. With the shell as context, a timer still pending when the shell is destroyed
        // never fires.
        QTimer::singleShot(ms, shell.get(), std::move(action));
    }
    void ClickGo() { QTest::mouseClick(shell->mainPanel().go, Qt::LeftButton); }
    // Reads the whole log anew on each call, so two calls can be compared to see whether orders
    // came in between. The empty piece after the final newline is dropped, which makes last() the
    // latest order; a log that cannot be opened gives an empty list.
    QStringList Orders() const {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString log;
    testsupport::ScriptedDialogs dialogs;
    // A pointer, so a test can aim it at other dialogs; Start hands *popups to the Shell, so it
    // has to be changed before that.
    toolkit::Dialogs* popups = &dialogs; // the shell's popups
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
};

} // namespace

TEST_F(ScopeGo, ShowsFramesUntilStop) {
    Start();
    bool buttonsDuringGo = true;
    During(300, [&] {
        auto& main = shell->mainPanel();
        buttonsDuringGo = !main.go->isEnabled() && main.send->isEnabled() && main.stop->isEnabled();
        QTest::mouseClick(main.stop, Qt::LeftButton);
    });
    ClickGo();
    EXPECT_TRUE(buttonsDuringGo) << "GO dimmed; SEND, GET and STOP usable";
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_TRUE(shell->mainPanel().go->isEnabled());
    const QStringList orders = Orders();
    ASSERT_GT(orders.count(QStringLiteral("8 0 0")), 10);
    EXPECT_EQ(orders.last(), QStringLiteral("8 0 0"));
    QTest::qWait(100);
    EXPECT_EQ(Orders().size(), orders.size()) << "nothing is sent after STOP";

    // The last frame is on the displays and in the history.
    shell->page<measure::DataPanelController>().FlushPainting();
    const measure::MeasurementFrame& frame = shell->session().frame();
    EXPECT_EQ(shell->page<measure::DataPanelController>().view().red->text(),
              QString::number(frame.red));
    EXPECT_EQ(shell->session().history().RgbHistory[297], frame.red);
    // Zeros in both the frame and the display would pass the comparisons above, so the frame must
    // hold some value.
    EXPECT_GT(frame.red + frame.green + frame.blue, 0);
    EXPECT_TRUE(
        shell->page<app::CommunicationController>().view().statusBox->toPlainText().endsWith(
            QStringLiteral("\n\n")));
}

// A STOP that comes while GO or a recording starts (the buttons dimmed, the
// loop not yet begun) is not lost: the loop does not begin. A STOP before the
// operation counts for nothing.
TEST_F(ScopeGo, AStopWhileALoopStartsKeepsItFromBeginning) {
    Start();
    const QString file = dir.filePath(QStringLiteral("rec.dat"));
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"GO", [this] { ClickGo(); }},
        {"counted recording",
         [&] {
             shell->page<record::RecorderPageController>().RecordFromCommandLine(file, 50, 0.25);
         }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        shell->commands().CBF_ButtonStop(); // idle: forgotten when the operation begins
        // The STOP arrives among the events the dimming lets through.
        const auto stopOnDimming = QObject::connect(
            &shell->busy(), &toolkit::BusyState::stateChanged, shell.get(), [this](bool busy) {
                // Only the change to busy matters. The zero timer puts the STOP off until the
                // starting operation next processes events, rather than calling it from inside the
                // signal.
                if (busy)
                    QTimer::singleShot(0, shell.get(),
                                       [this] { shell->commands().CBF_ButtonStop(); });
            });
        // A hang guard should the loop begin after all.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, shell.get(),
                         [this] { shell->commands().CBF_ButtonStop(); });
        guard.start(5000);
        const qsizetype before = Orders().size();
        start();
        // Left connected, it would stop the plain GO at the end too.
        QObject::disconnect(stopOnDimming);
        EXPECT_EQ(Orders().size(), before) << "no frame was asked for";
        EXPECT_FALSE(shell->session().flags().GoRunning);
        EXPECT_FALSE(shell->busy().busy());
    }

    // The next GO runs as ever.
    During(200, [&] { shell->commands().CBF_ButtonStop(); });
    // Shows that the STOPs above were used up: one still remembered would keep this loop from
    // beginning.
    ClickGo();
    EXPECT_GT(Orders().count(QStringLiteral("8 0 0")), 1);
}

TEST_F(ScopeGo, SendPressedTwiceDuringGoIsServedOnceBetweenFrames) {
    Start();
    During(150, [&] {
        QTest::mouseClick(shell->mainPanel().send, Qt::LeftButton);
        QTest::mouseClick(shell->mainPanel().send, Qt::LeftButton);
    });
    // Leaves about 250 ms after the clicks for the send and for at least one more frame, which the
    // check of orders[at + 4] needs.
    During(400, [&] { shell->commands().CBF_ButtonStop(); });
    ClickGo();
    const QStringList orders = Orders();
    EXPECT_EQ(orders.count(QStringLiteral("1 0 34")), 1);
    EXPECT_EQ(orders.count(QStringLiteral("1 2 496")), 1);
    // Between two frames: the set read, written, read back.
    const auto at = orders.indexOf(QStringLiteral("1 0 34"));
    // These bounds cover the indexes used below, at - 3 to at + 4, and a missing order (indexOf
    // gives -1) fails here. With the write at index 10, the six orders of the send are 8 to 13 and
    // the frames around it are 7 and 14.
    ASSERT_GT(at, 2);
    ASSERT_LT(at + 4, orders.size());
    EXPECT_EQ(orders[at - 3], QStringLiteral("8 0 0"));
    EXPECT_EQ(orders.mid(at - 2, 6),
              (QStringList{"2 0 0", "2 2 0", "1 0 34", "1 2 496", "2 0 0", "2 2 0"}));
    EXPECT_EQ(orders[at + 4], QStringLiteral("8 0 0")) << "GO goes on after the send";
    EXPECT_FALSE(shell->session().flags().SendRequested);
}

TEST_F(ScopeGo, AFaultDuringGoStopsItWithOneReport) {
    Start({QStringLiteral("--fault"), QStringLiteral("error1"), QStringLiteral("--fault-order"),
           QStringLiteral("8"), QStringLiteral("--fault-after"), QStringLiteral("20")});
    // Taken after the start-up so that its text is not counted: the box must then equal this plus
    // a single report, and a second one would break the equality.
    const QString before =
        shell->page<app::CommunicationController>().view().statusBox->toPlainText();
    ClickGo(); // ends by itself
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_EQ(shell->page<app::CommunicationController>().view().statusBox->toPlainText(),
              before + QString::fromLatin1(com232::Text::InvalidOrder) + QStringLiteral("\n\n"));
    EXPECT_EQ(shell->page<measure::DataPanelController>().view().statusField->text(),
              QStringLiteral("TIMEOUT!"));
    EXPECT_EQ(shell->mainPanel().tabs->currentIndex(),
              shell->TabOf<app::CommunicationController>());
    EXPECT_TRUE(shell->mainPanel().go->isEnabled());
    // Twenty frames are answered and the 21st order meets the fault, so 21 also shows that the
    // failed order is not repeated.
    EXPECT_EQ(Orders().count(QStringLiteral("8 0 0")), 21);
}

TEST_F(ScopeGo, SwitchingToTheCommunicationPageEndsGo) {
    Start();
    During(200, [&] {
        // Nothing here presses STOP, so ClickGo returns only if the page change itself ends the
        // loop.
        shell->mainPanel().tabs->setCurrentIndex(shell->TabOf<app::CommunicationController>());
    });
    ClickGo();
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_FALSE(shell->page<app::CommunicationController>().view().accept->isEnabled());
    EXPECT_TRUE(shell->mainPanel().go->isEnabled());
}

TEST_F(ScopeGo, ClosingTheMainWindowDuringGoEndsTheLoopThenTheProgram) {
    Start();
    bool windowStayedDuringGo = false;
    // Queued, so that GO runs inside the event loop started below; a direct call would have to
    // return before that loop exists.
    QTimer::singleShot(0, shell.get(), [this] { ClickGo(); });
    During(200, [&] {
        testsupport::CloseLikeWindowManager(shell->mainPanel());
        // Read straight after the close, with the GO loop still on the call stack beneath this
        // action.
        windowStayedDuringGo = shell->mainPanel().isVisible();
    });
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    EXPECT_TRUE(windowStayedDuringGo) << "the window closes only after the loop returned";
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_FALSE(shell->mainPanel().isVisible());
    EXPECT_TRUE(QFile::exists(shell->panelSettingsPath()));
    EXPECT_TRUE(shell->mainPanel().go->isEnabled());
    const qsizetype frames = Orders().count(QStringLiteral("8 0 0"));
    EXPECT_GT(frames, 0);
    QTest::qWait(100);
    EXPECT_EQ(Orders().count(QStringLiteral("8 0 0")), frames) << "nothing is sent after the close";
}

// A help popup opened during GO (the real popups, offscreen) leaves the loop
// running: frames go on arriving while it is shown.
TEST_F(ScopeGo, HelpPopupDuringGoDoesNotStopFrames) {
    toolkit::QtDialogs real;
    popups = &real;
    Start();
    qsizetype framesWhenShown = -1;
    qsizetype framesLater = -1;
    bool shown = false;
    During(150, [&] {
        // The click is delivered directly, so a popup that blocked until closed would keep this
        // action, and with it the loop, from going on.
        QTest::mouseClick(shell->page<measure::DataPanelController>().view().red, Qt::RightButton);
        shown = real.helpWindow() && real.helpWindow()->isVisible();
        framesWhenShown = Orders().count(QStringLiteral("8 0 0"));
    });
    During(450, [&] {
        framesLater = Orders().count(QStringLiteral("8 0 0"));
        shell->commands().CBF_ButtonStop();
    });
    ClickGo();
    EXPECT_TRUE(shown);
    EXPECT_GT(framesWhenShown, 0);
    EXPECT_GT(framesLater, framesWhenShown) << "GO went on behind the help popup";
    ASSERT_TRUE(real.helpWindow());
    EXPECT_TRUE(real.helpWindow()->isVisible());
    real.helpWindow()->close();
}
