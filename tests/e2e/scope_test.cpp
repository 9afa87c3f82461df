// kalvoro3-scope against the simulator: the shell connects at start-up and
// shows the firmware version; a closed port shows the mapped text; the real
// program connects and stops cleanly.
#include "app/ui/communication_page.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/ser2net_process.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks how the program comes up. The first two tests build app::Shell inside the test process,
// call InitProgram() and read the result off the pages; one has a simulator to connect to, the
// other a port where nothing listens. The third starts the program as a process of its own and
// judges it by the order log the simulator writes.
const QString kFirmware = QStringLiteral("KALVORO3 TEST FIRMWARE 7");

} // namespace

TEST(Scope, ConnectsAtStartUpAndShowsTheFirmwareVersion) {
    testsupport::SimProcess sim({QStringLiteral("--firmware"), kFirmware});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    app::Shell shell(dialogs, testsupport::ScopeOptions(dir, sim.tcpPort()));
    shell.InitProgram();
    // The box is compared as a whole, so an extra message or a missing blank line fails: the
    // attempt, the firmware text, then an empty line.
    EXPECT_EQ(shell.page<app::CommunicationController>().view().statusBox->toPlainText(),
              QStringLiteral("TRY TO CONNECT!\n") + kFirmware + QStringLiteral("\n\n"));
    EXPECT_EQ(shell.page<measure::DataPanelController>().view().statusField->text(), kFirmware);
    EXPECT_TRUE(shell.page<app::CommunicationController>().view().accept->isEnabled());
    EXPECT_TRUE(shell.page<app::CommunicationController>().view().connectButton->isEnabled());
    EXPECT_TRUE(shell.session().flags().TcpConnected);
    EXPECT_TRUE(dialogs.popups.empty());
    const auto* line = shell.mainPanel().findChild<QLabel*>(QStringLiteral("stateIndicator"));
    // findChild() gives null when no label has that object name, and the next check reads through
    // the pointer.
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().contains(QStringLiteral("CONNECTED 127.0.0.1:%1").arg(sim.tcpPort())))
        << line->text().toStdString();
    shell.Shutdown();
}

TEST(Scope, ClosedPortShowsTheMappedText) {
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    // The port has to stay unused until InitProgram() tries it, so it is fetched shortly before
    // the shell is built.
    const quint16 closed = testsupport::FreeLoopbackPort();
    app::Shell shell(dialogs, testsupport::ScopeOptions(dir, closed));
    shell.InitProgram();
    // The mapped code, then the same plain line kalvoro3ctl prints.
    EXPECT_EQ(shell.page<app::CommunicationController>().view().statusBox->toPlainText(),
              QStringLiteral("TRY TO CONNECT!\nUnableToEstablishConnection\n\n") +
                  com232::ConnectFailureText(
                      shell.page<app::CommunicationController>().view().ComSettingsFromControls(),
                      com232::ConnectStage::Open,
                      QStringLiteral("The connection was refused: nothing "
                                     "listens on port %1 there (is the "
                                     "server running?).")
                          .arg(closed)) +
                  QStringLiteral("\n\n"));
    EXPECT_EQ(shell.page<measure::DataPanelController>().view().statusField->text(),
              QStringLiteral("TIMEOUT!"));
    // A failed connection leaves the communication page in front with its accept button disabled;
    // the successful start above has it enabled.
    EXPECT_EQ(shell.mainPanel().tabs->currentIndex(), shell.TabOf<app::CommunicationController>());
    EXPECT_FALSE(shell.page<app::CommunicationController>().view().accept->isEnabled());
    shell.Shutdown();
}

TEST(Scope, TheRealProgramConnectsToTheSimulatorAtStartUp) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("orders.log"));
    testsupport::SimProcess sim({QStringLiteral("--log-orders"), log});
    ASSERT_TRUE(sim.ok());
    QProcess scope;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    scope.setProcessEnvironment(env);
    scope.start(
        testsupport::ProgramPath(QStringLiteral("kalvoro3-scope")),
        {QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--settings-dir"), dir.path()});
    ASSERT_TRUE(scope.waitForStarted(5000));
    // The handshake reaches the simulator.
    bool connected = false;
    // Polls up to 100 times 50 ms, about 5 seconds, and stops at the first hit. A log that does
    // not exist yet counts as not connected, and the text must be at the very start, so the
    // handshake has to be the first order.
    for (int i = 0; i < 100 && !connected; ++i) {
        QTest::qWait(50);
        QFile file(log);
        connected = file.open(QIODevice::ReadOnly) && file.readAll().startsWith("7 0 0");
    }
    // Not fatal, so the process is still ended below when the handshake never came.
    EXPECT_TRUE(connected);
    scope.terminate();
    if (!scope.waitForFinished(5000)) {
        scope.kill();
        scope.waitForFinished(3000);
    }
}
