// kalvoro3-scope's configuration against the simulator: the parameters
// arrive after the connect, a change sent to EEPROM survives a restart of the
// simulator, and the parameter file round trip through FILE.
#include "app/ui/communication_page.h"
#include "config/parameter_file.h"
#include "config/ui/parameter_page.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"
#include "toolkit/unsent_question.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Follows one value, POWER, from the control through SEND into the simulator's EEPROM file, then
// back through a new connect to a second simulator process that shares only that file with the
// first.
TEST(ScopeParameters, ChangeSentToEepromComesBackAfterASimulatorRestart) {
    QTemporaryDir dir;
    const QString eeprom = dir.filePath(QStringLiteral("eeprom.txt"));
    auto sim =
        std::make_unique<testsupport::SimProcess>(QStringList{QStringLiteral("--eeprom"), eeprom});
    ASSERT_TRUE(sim->ok());
    testsupport::ScriptedDialogs dialogs;
    app::Shell shell(dialogs, testsupport::ScopeOptions(dir, sim->tcpPort()));
    shell.InitProgram();
    ASSERT_TRUE(shell.session().flags().LinkOk)
        << shell.page<app::CommunicationController>().view().statusBox->toPlainText().toStdString();

    // The simulator's parameters are on the controls: its factory set checks five rows.
    auto& page = shell.page<config::ParameterPageController>().view();
    EXPECT_EQ(page.maxVecNo->value(), 5);
    EXPECT_EQ(page.power->value(), 500);
    EXPECT_GT(shell.page<teach::TeachPageController>().grid().Word(0, 0), 10)
        << "the simulator's taught row 0";
    // The spare word of row 3 is expected as 0x7003, the base 0x7000 plus the row number, so a row
    // read into the wrong place would show.
    EXPECT_EQ(shell.session().model().teach(3, config::TeachWord::Spare), 0x7000 + 3);

    page.power->setValue(777);
    // Chooses the EEPROM as the target, so it has to come before SEND.
    QTest::mouseClick(shell.mainPanel().eeprom, Qt::LeftButton);
    QTest::mouseClick(shell.mainPanel().send, Qt::LeftButton);
    EXPECT_TRUE(shell.session().flags().LinkOk);
    EXPECT_TRUE(dialogs.popups.empty());

    // A new simulator from the same EEPROM file, on another port.
    sim.reset();
    // The old process is ended first on purpose: a plain assignment would start the new simulator
    // before destroying the old one, and both would have the EEPROM file in use.
    sim =
        std::make_unique<testsupport::SimProcess>(QStringList{QStringLiteral("--eeprom"), eeprom});
    ASSERT_TRUE(sim->ok());
    // Moves the control away from 777; otherwise it would still show the sent value and the check
    // after the connect would prove nothing.
    page.power->setValue(100);
    shell.page<app::CommunicationController>().view().portNumber->setText(
        QString::number(sim->tcpPort()));
    // The parameters are read within the click, so the checks below need no waiting.
    QTest::mouseClick(shell.page<app::CommunicationController>().view().connectButton,
                      Qt::LeftButton);
    EXPECT_EQ(page.power->value(), 777);
    EXPECT_EQ(shell.session().model().word(config::Word::Power), 777);
    EXPECT_TRUE(shell.page<app::CommunicationController>().view().accept->isEnabled());
    shell.Shutdown();
}

// Runs without a simulator, so the values can only travel through the file. POWER makes the round
// trip, while the spare word, which the file does not hold, has to keep its value in the model.
TEST(ScopeParameters, SendAndGetThroughAParameterFile) {
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    app::Shell shell(dialogs, testsupport::ScopeOptions(dir, std::nullopt));
    shell.InitProgram();
    // Written straight into the model as a marker: a load that cleared or rebuilt the whole teach
    // table would lose it.
    shell.session().model().teach(4, config::TeachWord::Spare) = 0x1234;

    const QString file = dir.filePath(QStringLiteral("p.ini"));
    QTest::mouseClick(shell.mainPanel().file, Qt::LeftButton);
    shell.page<config::ParameterPageController>().view().power->setValue(321);
    // The answer is queued before the click because the file dialog is asked for inside it. The
    // number 2 goes with saving by SEND, 1 with loading by GET.
    dialogs.fileAnswers.push_back({2, file});
    QTest::mouseClick(shell.mainPanel().send, Qt::LeftButton);
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("Parameter"));
    EXPECT_EQ(shell.session().settings().parameterFile, file) << "the chosen path is remembered";

    // A value that differs from the saved one, so 321 can only come back from the file.
    shell.page<config::ParameterPageController>().view().power->setValue(5);
    dialogs.fileAnswers.push_back({1, file});
    QTest::mouseClick(shell.mainPanel().get, Qt::LeftButton);
    EXPECT_EQ(shell.page<config::ParameterPageController>().view().power->value(), 321);
    EXPECT_EQ(shell.session().model().teach(4, config::TeachWord::Spare), 0x1234)
        << "word 7 is not in the file";

    // Cancelled: model and controls stay. The loaded file differs from
    // what the program started with, so GET first asks whether to discard it.
    dialogs.popups.clear();
    // No file answer is queued this time, which acts as cancelling. The popups were cleared just
    // before, so the three counted belong to this GET alone: the question first, the message about
    // the missing file last.
    QTest::mouseClick(shell.mainPanel().get, Qt::LeftButton);
    ASSERT_EQ(dialogs.popups.size(), 3u);
    EXPECT_EQ(dialogs.popups[0].text,
              toolkit::UnsentChangesQuestion(toolkit::Discarding::FileLoad));
    EXPECT_EQ(dialogs.popups[2].text, QStringLiteral("No file was selected!"));
    EXPECT_EQ(shell.page<config::ParameterPageController>().view().power->value(), 321);
    shell.Shutdown();
}

// Takes a file each way between the two programs: one written by kalvoro3ctl is loaded by the
// shell, and one saved by the shell is sent by kalvoro3ctl. A single simulator serves all three
// kalvoro3ctl runs, so the last one reads back what the second has sent.
TEST(ScopeParameters, FilesOfKalvoro3ctlAndTheDesktopProgramAreInterchangeable) {
    QTemporaryDir dir;
    testsupport::SimProcess sim;
    ASSERT_TRUE(sim.ok());
    const QString fromCtl = dir.filePath(QStringLiteral("ctl.ini"));
    const auto run = testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                             {QStringLiteral("get"), QStringLiteral("--tcp"),
                                              sim.tcpTarget(), QStringLiteral("--out"), fromCtl});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    testsupport::ScriptedDialogs dialogs;
    // The shell has no link of its own, so the parameters it shows after GET come from the file
    // and not from the simulator.
    app::Shell shell(dialogs, testsupport::ScopeOptions(dir, std::nullopt));
    shell.InitProgram();
    QTest::mouseClick(shell.mainPanel().file, Qt::LeftButton);
    dialogs.fileAnswers.push_back({1, fromCtl});
    QTest::mouseClick(shell.mainPanel().get, Qt::LeftButton);
    ASSERT_EQ(dialogs.popups.size(), 1u) << "only the file dialog, no question or report";
    // The simulator's factory set checks five rows, and that number has now passed through the
    // file.
    EXPECT_EQ(shell.page<config::ParameterPageController>().view().maxVecNo->value(), 5);

    // Saved by the desktop program, sent by kalvoro3ctl without a question.
    const QString fromScope = dir.filePath(QStringLiteral("scope.ini"));
    // Differs from the factory value of 500, so finding 640 in the simulator later proves that the
    // saved file was sent.
    shell.page<config::ParameterPageController>().view().power->setValue(640);
    dialogs.fileAnswers.push_back({2, fromScope});
    QTest::mouseClick(shell.mainPanel().send, Qt::LeftButton);
    shell.Shutdown();
    const auto sent = testsupport::RunProgram(
        QStringLiteral("kalvoro3ctl"),
        {QStringLiteral("send"), QStringLiteral("--tcp"), sim.tcpTarget(), fromScope});
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // Anything kalvoro3ctl had to ask or complain about would show on its error output, even with
    // exit code 0.
    EXPECT_TRUE(sent.err.isEmpty()) << sent.err.toStdString();
    // Without --out the parameters go to standard output, where lines end in CR LF; matching the
    // line end keeps a longer number such as 6400 from passing.
    const auto back =
        testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                {QStringLiteral("get"), QStringLiteral("--tcp"), sim.tcpTarget()});
    EXPECT_TRUE(back.out.contains(QStringLiteral("POWER = 640\r\n")));
}
