// The recorder page in the shell: on its tab page, showing the record file
// and the panel ID of the panel settings file, a newly chosen file kept in
// that file when the program closes, the main STOP ending a recording.
#include "app_ui/shell_fixture.h"

#include "app/ui/main_panel.h"
#include "record/answering_line.h"
#include "record/record_file.h"
#include "record/ui/recorder_page_controller.h"
#include "session/panel_settings.h"
#include "support/when_running.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

TEST_F(ShellTest, TheRecorderPageTakesItsFileAndPanelIdFromThePanelSettings) {
    session::PanelSettings stored = session::DefaultPanelSettings(dir.path());
    stored.recordFile = dir.filePath(QStringLiteral("Line3.dat"));
    stored.PanelId = QStringLiteral("LINE 3");
    ASSERT_TRUE(
        session::WritePanelSettings(dir.filePath(QStringLiteral("PanelSettings.cfg")), stored));
    StartShell();
    record::RecorderPageController& recorder = shell->page<record::RecorderPageController>();
    EXPECT_EQ(&recorder.page(),
              shell->mainPanel().tabs->widget(shell->TabOf<record::RecorderPageController>()));
    EXPECT_EQ(recorder.view().recordFile->text(), stored.recordFile);
    EXPECT_EQ(recorder.view().panelId->text(), QStringLiteral("LINE 3"));

    // The panel ID typed on the communication page reaches the recorder.
    QLineEdit* panelId = shell->page<app::CommunicationController>().view().panelId;
    panelId->selectAll();
    QTest::keyClicks(panelId, QStringLiteral("LINE 4"));
    EXPECT_EQ(recorder.view().panelId->text(), QStringLiteral("LINE 4"));

    // A new file chosen gets the header with the panel ID and is remembered.
    const QString chosen = dir.filePath(QStringLiteral("Chosen.dat"));
    dialogs.fileAnswers.push_back({2, chosen});
    QTest::mouseClick(recorder.view().fileButton, Qt::LeftButton);
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), record::HeaderBlock(QStringLiteral("LINE 4")));
    shell->SavePanelSettings();
    EXPECT_EQ(
        session::ReadPanelSettings(shell->panelSettingsPath(), dir.path()).settings.recordFile,
        chosen);
}

TEST_F(ShellTest, TheMainStopEndsARecordingAndGoWaitsForIt) {
    StartShell();
    recordtest::AnsweringLine peer(shell->session().link());
    record::RecorderPageController& recorder = shell->page<record::RecorderPageController>();
    recorder.SetRecordFile(QString());
    bool goDimmed = false;
    testsupport::WhenRunning(
        &recorder, [&] { return shell->session().flags().GoRunning; },
        [&] {
            goDimmed = !shell->mainPanel().go->isEnabled();
            QTest::mouseClick(shell->mainPanel().stop, Qt::LeftButton);
        });
    recorder.view().interval->setValue(3600);
    QTest::mouseClick(recorder.view().start, Qt::LeftButton);
    EXPECT_TRUE(goDimmed);
    EXPECT_EQ(peer.orders, QStringList{"8 0"});
    EXPECT_TRUE(shell->mainPanel().go->isEnabled());
}
