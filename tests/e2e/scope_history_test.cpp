// kalvoro3-scope's HISTORY page against the simulator: a SEND keeps the set
// it replaces with the reason typed, the page lists the entry with its
// differences, RESTORE writes the kept set back after the confirmation
// (declined: nothing written), and a set kept from another firmware needs a
// second confirmation.
#include "app/ui/communication_page.h"
#include "config/checked_write.h"
#include "config/ui/parameter_page.h"
#include "history/ui/history_page_controller.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The POWER the sensor holds in set 0 of its RAM, read over the program's
// own link (the simulator serves one connection: a second program would
// take it).
int SensorPower(app::Shell& shell) {
    config::ConfigurationModel held;
    EXPECT_TRUE(config::ReadSet(shell.session().link(), 0, held));
    return held.word(config::Word::Power);
}

QStringList Column(const QTreeWidget& list, int column) {
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

} // namespace

TEST(ScopeHistory, SendIsKeptAndRestoreWritesTheKeptSetBack) {
    QTemporaryDir dir;
    testsupport::SimProcess sim;
    ASSERT_TRUE(sim.ok());
    testsupport::ScriptedDialogs dialogs;
    app::Shell shell(dialogs, testsupport::ScopeOptions(dir, sim.tcpPort()));
    shell.InitProgram();
    ASSERT_TRUE(shell.session().flags().LinkOk);

    auto& history = shell.page<history::HistoryPageController>();
    const auto& c = history.controls();
    EXPECT_TRUE(c.keep->isChecked()) << "kept by default";
    const QString root = dir.filePath(QStringLiteral("history"));
    c.folder->setText(root);
    QTest::keyClick(c.folder, Qt::Key_Return);
    QTest::keyClicks(shell.page<app::CommunicationController>().view().panelId,
                     QStringLiteral("oven"));
    QTest::keyClicks(c.reason, QStringLiteral("batch 12"));

    shell.page<config::ParameterPageController>().view().power->setValue(777);
    QTest::mouseClick(shell.mainPanel().send, Qt::LeftButton);
    ASSERT_TRUE(dialogs.popups.empty());
    EXPECT_EQ(shell.session().model().word(config::Word::Power), 777);

    QTest::mouseClick(c.refresh, Qt::LeftButton);
    ASSERT_EQ(c.entries->topLevelItemCount(), 1);
    EXPECT_EQ(Column(*c.entries, 1), QStringList{QStringLiteral("WRITTEN")});
    EXPECT_EQ(Column(*c.entries, 2), QStringList{QStringLiteral("1")});
    const QString details = c.details->toPlainText();
    EXPECT_TRUE(details.contains(QStringLiteral("\nPOWER: 500 -> 777\n"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("REASON: batch 12"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("SENT TO RAM, READ BACK EQUAL")));

    // Declined: nothing is written, nothing logged.
    dialogs.confirmAnswers = {0};
    QTest::mouseClick(c.restore, Qt::LeftButton);
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("RESTORE"));
    EXPECT_TRUE(dialogs.popups[0].text.startsWith(QStringLiteral("Write the set kept at ")))
        << dialogs.popups[0].text.toStdString();
    EXPECT_TRUE(
        dialogs.popups[0].text.endsWith(QStringLiteral("back into the sensor's RAM, SET 0?")));
    EXPECT_EQ(SensorPower(shell), 777);
    EXPECT_EQ(c.entries->topLevelItemCount(), 1);

    // Confirmed: the kept set goes back, read back equal, and is logged.
    dialogs.popups.clear();
    dialogs.confirmAnswers = {1};
    QTest::mouseClick(c.restore, Qt::LeftButton);
    ASSERT_EQ(dialogs.popups.size(), 2u);
    EXPECT_EQ(dialogs.popups[1].kind, QStringLiteral("message"));
    EXPECT_EQ(dialogs.popups[1].text, QStringLiteral("SENT TO RAM, READ BACK EQUAL"))
        << dialogs.popups[1].text.toStdString();
    EXPECT_EQ(SensorPower(shell), 500);
    EXPECT_EQ(shell.page<config::ParameterPageController>().view().power->value(), 500);
    ASSERT_EQ(c.entries->topLevelItemCount(), 2);
    const QString restored = c.details->toPlainText();
    EXPECT_TRUE(restored.contains(QStringLiteral("\nkalvoro3-scope RESTORE\n")))
        << restored.toStdString();
    EXPECT_TRUE(restored.contains(QStringLiteral("\nPOWER: 777 -> 500\n")));

    // A set kept from the same sensor under another firmware text.
    testsupport::SimProcess other({QStringLiteral("--firmware"), QStringLiteral("OTHER FW 9")});
    ASSERT_TRUE(other.ok());
    const QString file = dir.filePath(QStringLiteral("other.ini"));
    ASSERT_EQ(testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                      {QStringLiteral("get"), QStringLiteral("--out"), file,
                                       QStringLiteral("--tcp"), other.tcpTarget()})
                  .exitCode,
              0);
    ASSERT_EQ(
        testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                {QStringLiteral("send"), file, QStringLiteral("--history"), root,
                                 QStringLiteral("--sensor-name"), QStringLiteral("oven"),
                                 QStringLiteral("--tcp"), other.tcpTarget()})
            .exitCode,
        0);
    QTest::mouseClick(c.refresh, Qt::LeftButton);
    ASSERT_EQ(c.entries->topLevelItemCount(), 3);
    EXPECT_TRUE(c.details->toPlainText().contains(QStringLiteral("FIRMWARE OTHER FW 9")));
    shell.page<config::ParameterPageController>().view().power->setValue(600);
    QTest::mouseClick(shell.mainPanel().send, Qt::LeftButton);
    QTest::mouseClick(c.refresh, Qt::LeftButton);
    c.entries->setCurrentItem(c.entries->topLevelItem(1)); // the other firmware's
    dialogs.popups.clear();
    dialogs.confirmAnswers = {1, 0};
    QTest::mouseClick(c.restore, Qt::LeftButton);
    ASSERT_EQ(dialogs.popups.size(), 2u);
    EXPECT_EQ(dialogs.popups[1].title, QStringLiteral("ATTENTION!"));
    EXPECT_TRUE(dialogs.popups[1].text.contains(QStringLiteral("\"OTHER FW 9\"")))
        << dialogs.popups[1].text.toStdString();
    EXPECT_EQ(SensorPower(shell), 600) << "declined: nothing written";
    EXPECT_EQ(c.entries->topLevelItemCount(), 4);
    shell.Shutdown();
}

// A SEND that fails past its first write is logged as failed, and the
// rollback the operator asks for is an entry of its own.
TEST(ScopeHistory, AFailedSendAndItsRollbackAreBothLogged) {
    QTemporaryDir dir;
    // The second write order of the SEND (the teach table) is refused.
    testsupport::SimProcess sim({QStringLiteral("--fault"), QStringLiteral("error1"),
                                 QStringLiteral("--fault-order"), QStringLiteral("1"),
                                 QStringLiteral("--fault-after"), QStringLiteral("1")});
    ASSERT_TRUE(sim.ok());
    testsupport::ScriptedDialogs dialogs;
    app::Shell shell(dialogs, testsupport::ScopeOptions(dir, sim.tcpPort()));
    shell.InitProgram();
    ASSERT_TRUE(shell.session().flags().LinkOk);
    auto& history = shell.page<history::HistoryPageController>();
    const auto& c = history.controls();
    c.folder->setText(dir.filePath(QStringLiteral("history")));
    QTest::keyClick(c.folder, Qt::Key_Return);

    shell.page<config::ParameterPageController>().view().power->setValue(777);
    dialogs.confirmAnswers = {1}; // put the earlier set back
    QTest::mouseClick(shell.mainPanel().send, Qt::LeftButton);
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_TRUE(dialogs.popups[0].text.endsWith(QStringLiteral("put the earlier set back?")));

    QTest::mouseClick(c.refresh, Qt::LeftButton);
    EXPECT_EQ(Column(*c.entries, 1),
              (QStringList{QStringLiteral("ROLLED BACK"), QStringLiteral("FAILED")}));
    EXPECT_TRUE(c.details->toPlainText().contains(QStringLiteral("\nPOWER: 777 -> 500\n")))
        << c.details->toPlainText().toStdString();
    EXPECT_EQ(SensorPower(shell), 500);
    shell.Shutdown();
}
