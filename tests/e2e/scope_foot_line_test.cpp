// The foot line against the simulator: the word that a SEND or GET worked
// (with its memory), never after a failure; the running operation by name
// (GO, the mean-value panel's loop and after its CLOSE a plain GO, a counted
// recording with its count); a failed connect in plain words below its code;
// and the data panel's last values greyed after the link is cut.
#include "app/ui/state_indicator.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/ser2net_process.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"
#include "support/when_running.h"
#include "teach/ui/mean_value_panel.h"
#include "teach/ui/mean_value_panel_controller.h"
#include "teach/ui/teach_page_controller.h"
#include "toolkit/busy_state.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kTick = QStringLiteral("\u2714 ");

class ScopeFootLine : public ::testing::Test {
protected:
    void Start(QStringList simOptions = {}) {
        sim = std::make_unique<testsupport::SimProcess>(simOptions);
        ASSERT_TRUE(sim->ok());
        shell =
            std::make_unique<app::Shell>(dialogs, testsupport::ScopeOptions(dir, sim->tcpPort()));
        shell->InitProgram();
        ASSERT_TRUE(shell->session().flags().LinkOk) << StatusBox().toStdString();
    }
    void TearDown() override {
        if (shell)
            shell->Shutdown();
        QCoreApplication::processEvents();
    }
    app::StateIndicator& Line() {
        return *shell->mainPanel().findChild<app::StateIndicator*>(
            QStringLiteral("stateIndicator"));
    }
    QString Text() { return Line().plainText(); }
    QTimer& NoticeTimer() { return *Line().findChild<QTimer*>(QStringLiteral("noticeTimer")); }
    // Lets the notice's timer run out now instead of after its seconds.
    void EndNotice() {
        NoticeTimer().start(0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !NoticeTimer().isActive(); }));
    }
    QString StatusBox() {
        return shell->page<app::CommunicationController>().view().statusBox->toPlainText();
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QPushButton* Memory(int memory) {
        auto& main = shell->mainPanel();
        return memory == config::Memory::Eeprom ? main.eeprom
               : memory == config::Memory::File ? main.file
                                                : main.ram;
    }

    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
};

struct TransferCase {
    const char* name;
    int memory;
    bool send;
    QString said;
};

} // namespace

TEST_F(ScopeFootLine, ATransferThatWorkedIsSaidForAFewSecondsWithItsMemory) {
    Start();
    const QString file = dir.filePath(QStringLiteral("foot.ini"));
    const TransferCase cases[] = {
        {"send RAM", config::Memory::Ram, true, "SENT TO RAM"},
        {"get RAM", config::Memory::Ram, false, "READ FROM RAM"},
        {"send EEPROM", config::Memory::Eeprom, true, "SENT TO EEPROM"},
        {"get EEPROM", config::Memory::Eeprom, false, "READ FROM EEPROM"},
        {"save FILE", config::Memory::File, true, "SAVED TO FILE foot.ini"},
        {"load FILE", config::Memory::File, false, "LOADED FROM FILE foot.ini"},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.memory == config::Memory::File)
            dialogs.fileAnswers.push_back({c.send ? 2 : 1, file});
        Click(Memory(c.memory));
        Click(c.send ? shell->mainPanel().send : shell->mainPanel().get);
        EXPECT_TRUE(Text().contains(kTick + c.said)) << Text().toStdString() << "\n"
                                                     << StatusBox().toStdString();
        EXPECT_EQ(Text().count(kTick), 1);
        EXPECT_TRUE(Text().startsWith(QStringLiteral("\u25CF CONNECTED")));
        ASSERT_TRUE(NoticeTimer().isActive());
        EXPECT_EQ(NoticeTimer().interval(), app::StateIndicator::kNoticeMs);
        EndNotice();
        EXPECT_FALSE(Text().contains(kTick)) << Text().toStdString();
    }
    EXPECT_EQ(dialogs.popups.size(), 2u) << "the two file dialogs only";

    // No file chosen: nothing was saved, and nothing is said to be.
    Click(shell->mainPanel().send);
    EXPECT_FALSE(Text().contains(kTick)) << Text().toStdString();
}

// A transfer that met a fault or a notice of the sensor on its way is never
// called done, and the fault takes the place of an earlier word of success.
TEST_F(ScopeFootLine, AFailedTransferIsNeverSaidToHaveWorked) {
    struct Case {
        const char* name;
        const char* faultOrder;
        const char* faultAfter; // the start-up reads count too
        int memory;
        bool send;
    };
    const Case cases[] = {
        {"block write refused", "1", "0", config::Memory::Ram, true},
        {"EEPROM store refused after both writes", "3", "0", config::Memory::Eeprom, true},
        {"table read refused", "2", "5", config::Memory::Ram, false},
        {"EEPROM load refused", "4", "0", config::Memory::Eeprom, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (shell)
            shell->Shutdown();
        shell.reset();
        Start({QStringLiteral("--fault"), QStringLiteral("error1"), QStringLiteral("--fault-order"),
               QString::fromLatin1(c.faultOrder), QStringLiteral("--fault-after"),
               QString::fromLatin1(c.faultAfter)});
        Click(shell->mainPanel().get); // works: its word is on the line
        EXPECT_TRUE(Text().contains(kTick + QStringLiteral("READ FROM RAM")));
        Click(Memory(c.memory));
        Click(c.send ? shell->mainPanel().send : shell->mainPanel().get);
        EXPECT_FALSE(shell->session().flags().LinkOk) << "the fault was reported";
        EXPECT_FALSE(Text().contains(kTick)) << Text().toStdString();
        EXPECT_TRUE(Text().contains(QStringLiteral("LINK FAULT"))) << Text().toStdString();
        EXPECT_FALSE(NoticeTimer().isActive());
    }
}

// The running operation by name; the mean-value panel's loop dims SEND and
// GET and says so, and after its CLOSE it is a plain GO in both respects.
TEST_F(ScopeFootLine, NamesTheRunningOperationAndTheMeanValueLoopBecomesAPlainGo) {
    Start();
    QString duringGo;
    QString panelLoop, afterClose;
    bool panelDims = false, closeReleases = false;
    testsupport::WhenRunning(
        shell.get(), [this] { return shell->session().flags().GoRunning; },
        [&] {
            duringGo = Text();
            shell->commands().CBF_ButtonStop();
        });
    Click(shell->mainPanel().go);
    EXPECT_TRUE(duringGo.contains(QStringLiteral("\u25B6 GO RUNNING"))) << duringGo.toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("\u25B6"))) << "idle names nothing";

    auto& main = shell->mainPanel();
    testsupport::WhenRunning(
        shell.get(), [this] { return shell->session().flags().GoRunning; },
        [&] {
            panelLoop = Text();
            panelDims = !main.send->isEnabled() && !main.get->isEnabled();
            Click(shell->page<teach::MeanValuePanelController>().view().close);
            afterClose = Text();
            closeReleases = main.send->isEnabled() && main.get->isEnabled() &&
                            main.eeprom->isEnabled() && !main.go->isEnabled();
            Click(main.send); // served between two frames, as in a plain GO
            QTimer::singleShot(300, shell.get(), [this] { shell->commands().CBF_ButtonStop(); });
        });
    Click(shell->page<teach::TeachPageController>().controls().teachMeanValues);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !afterClose.isEmpty() && !shell->busy().busy(); }, 20000));
    EXPECT_TRUE(panelLoop.contains(QStringLiteral("\u25B6 MEAN-VALUE TEACH (GO)")))
        << panelLoop.toStdString();
    EXPECT_TRUE(panelDims);
    EXPECT_TRUE(afterClose.contains(QStringLiteral("\u25B6 GO RUNNING")))
        << afterClose.toStdString();
    EXPECT_FALSE(afterClose.contains(QStringLiteral("MEAN-VALUE")));
    EXPECT_TRUE(closeReleases);
    EXPECT_TRUE(Text().contains(kTick + QStringLiteral("SENT TO RAM")))
        << "SEND during GO is served and said";
    EXPECT_FALSE(Text().contains(QStringLiteral("\u25B6")));
}

TEST_F(ScopeFootLine, ACountedRecordingIsCountedOnTheLine) {
    Start();
    QStringList named;
    QObject::connect(&shell->busy(), &toolkit::BusyState::operationNamed, shell.get(),
                     [&] { named << Text(); });
    shell->page<record::RecorderPageController>().RecordFromCommandLine(
        dir.filePath(QStringLiteral("rec.dat")), 3, 0.25);
    QStringList counts;
    const QRegularExpression recording(QStringLiteral("\u25B6 (RECORDING [0-9/]+)"));
    for (const QString& text : named) {
        const QRegularExpressionMatch match = recording.match(text);
        if (match.hasMatch())
            counts << match.captured(1);
    }
    EXPECT_EQ(counts,
              (QStringList{"RECORDING 0/3", "RECORDING 1/3", "RECORDING 2/3", "RECORDING 3/3"}));
    EXPECT_FALSE(Text().contains(QStringLiteral("RECORDING")));
}

// Cutting the simulator's line during GO: the last values stay on the
// displays, greyed, until the next frame after a new connect.
TEST_F(ScopeFootLine, ValuesAreShownStaleAfterTheLinkIsCut) {
    Start();
    auto& controller = shell->page<measure::DataPanelController>();
    auto& panel = controller.view();
    testsupport::WhenRunning(
        shell.get(),
        [this] {
            return shell->session().history().IntHistory[299] != 0 ||
                   shell->session().frame().red != 0;
        },
        [&] { sim->stop(); });
    Click(shell->mainPanel().go); // ends with the fault
    controller.FlushPainting();
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_NE(panel.red->text(), QStringLiteral("0")) << "the last frame is still shown";
    EXPECT_EQ(panel.red->text(), QString::number(shell->session().frame().red));
    for (measure::NumberDisplay* d :
         {panel.red, panel.x, panel.intensity, panel.pageRgb[0][0], panel.intTraceValues[0]})
        EXPECT_TRUE(d->stale());
    EXPECT_TRUE(Text().contains(QStringLiteral("LINK FAULT"))) << Text().toStdString();

    sim = std::make_unique<testsupport::SimProcess>();
    ASSERT_TRUE(sim->ok());
    auto& com = shell->page<app::CommunicationController>().view();
    com.portNumber->setText(QString::number(sim->tcpPort()));
    Click(com.connectButton);
    ASSERT_TRUE(shell->session().flags().LinkOk);
    EXPECT_TRUE(panel.red->stale()) << "a connect is no frame";
    testsupport::WhenRunning(
        shell.get(), [this] { return shell->session().flags().GoRunning; },
        [&] {
            QTimer::singleShot(200, shell.get(), [this] { shell->commands().CBF_ButtonStop(); });
        });
    shell->mainPanel().tabs->setCurrentIndex(shell->TabOf<config::ParameterPageController>());
    Click(shell->mainPanel().go);
    controller.FlushPainting();
    EXPECT_FALSE(panel.red->stale());
    EXPECT_FALSE(panel.intTraceValues[0]->stale());
}

// A failed connect: the code as the link reports it, then the target and
// the reason in plain words, in the status box and on the foot line.
TEST_F(ScopeFootLine, AFailedConnectIsExplainedBelowItsCode) {
    const quint16 closed = testsupport::FreeLoopbackPort();
    shell = std::make_unique<app::Shell>(dialogs, testsupport::ScopeOptions(dir, closed));
    shell->InitProgram();
    const QString explanation =
        QStringLiteral("Cannot connect to the sensor at 127.0.0.1:%1. The connection was refused: "
                       "nothing listens on port %1 there (is the server running?).")
            .arg(closed);
    EXPECT_EQ(StatusBox(), QStringLiteral("TRY TO CONNECT!\nUnableToEstablishConnection\n\n") +
                               explanation + QStringLiteral("\n\n"));
    EXPECT_EQ(Text(), QStringLiteral("\u25CB LINK FAULT  ") + explanation);
    // Cut to the line's width, whole in the tooltip.
    Line().resize(300, Line().height());
    EXPECT_TRUE(Line().text().contains(QStringLiteral("\u2026")));
    EXPECT_LE(Line().sizeHint().width(), 300 + 2 * Line().margin() + 20);
    EXPECT_EQ(Line().toolTip(), Text());

    // The server answers, the sensor behind it does not.
    sim = std::make_unique<testsupport::SimProcess>(
        QStringList{QStringLiteral("--fault"), QStringLiteral("silence"),
                    QStringLiteral("--fault-order"), QStringLiteral("7")});
    ASSERT_TRUE(sim->ok());
    auto& com = shell->page<app::CommunicationController>().view();
    com.portNumber->setText(QString::number(sim->tcpPort()));
    Click(com.connectButton);
    const QString noSensor =
        QStringLiteral("Cannot connect to the sensor at 127.0.0.1:%1. The server accepted the "
                       "connection, but no sensor answered the connect order.")
            .arg(sim->tcpPort());
    EXPECT_TRUE(StatusBox().endsWith(noSensor + QStringLiteral("\n\n")))
        << StatusBox().toStdString();
    EXPECT_TRUE(Text().endsWith(noSensor)) << Text().toStdString();

    // A new attempt forgets the old explanation.
    sim = std::make_unique<testsupport::SimProcess>();
    ASSERT_TRUE(sim->ok());
    com.portNumber->setText(QString::number(sim->tcpPort()));
    Click(com.connectButton);
    EXPECT_TRUE(Text().startsWith(QStringLiteral("\u25CF CONNECTED"))) << Text().toStdString();
    EXPECT_FALSE(Text().contains(QStringLiteral("Cannot connect")));
}
