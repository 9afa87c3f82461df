// The live statistics of kalvoro3-scope against the simulator: during GO a
// drifting colour raises the drift alarm, told on the foot line, in the status
// box and on the QUALITY child panel with its colour and signals, and with
// publishing on, on the retained alarm topic of a real mosquitto; a steady
// one does not. The panel's settings reach the next run and the settings file.
#include "app/ui/state_indicator.h"
#include "measure/ui/repaint_throttle.h"
#include "quality/ui/live_quality_panel.h"
#include "support/mqtt_broker.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kFrames = 3000;

class ScopeQuality : public ::testing::Test {
protected:
    void Start(const QStringList& changes) {
        sim = std::make_unique<testsupport::SimProcess>(
            QStringList{"--seed", "7", "--hold-frames", "1000000"} + changes);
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
    // GO for kFrames frames: STOP from the frame that makes them full.
    void GoFor() {
        int frames = 0;
        auto stopper =
            QObject::connect(&shell->session(), &session::Session::frameTaken, shell.get(), [&] {
                if (++frames == kFrames)
                    shell->session().Stop();
            });
        QTest::mouseClick(shell->mainPanel().go, Qt::LeftButton);
        QObject::disconnect(stopper);
        ASSERT_EQ(frames, kFrames);
    }
    quality::LiveQualityPanel& Panel() {
        return shell->page<quality::LiveQualityController>().view();
    }
    QString FootLine() {
        return shell->mainPanel()
            .findChild<app::StateIndicator*>(QStringLiteral("stateIndicator"))
            ->plainText();
    }
    QString StatusBox() {
        return shell->page<app::CommunicationController>().view().statusBox->toPlainText();
    }

    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
};

TEST_F(ScopeQuality, ADriftingColourRaisesTheAlarmASteadyOneDoesNot) {
    struct Case {
        const char* name;
        QStringList changes;
        bool alarm;
    };
    const Case cases[] = {{"steady", {}, false}, {"drifting", {"--drift", "0:40@500"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.changes);
        // QUALITY on the data panel shows the child panel.
        QTest::mouseClick(shell->page<measure::DataPanelController>().view().showQuality,
                          Qt::LeftButton);
        ASSERT_TRUE(shell->pages().ChildPanel(pages::ChildPanel::Quality).isVisible());
        GoFor();
        shell->context().throttle.Flush();

        quality::LiveQualityPanel& panel = Panel();
        ASSERT_EQ(panel.table->rowCount(), 1);
        EXPECT_EQ(panel.table->item(0, quality::ColColour)->text(), QStringLiteral("0"));
        EXPECT_EQ(panel.table->item(0, quality::ColFrames)->text(), QStringLiteral("1000"));
        EXPECT_TRUE(panel.framesLabel->text().startsWith(QStringLiteral("3000 frames in the run")));
        const QString alarmCell = panel.table->item(0, quality::ColAlarm)->text();
        if (c.alarm) {
            EXPECT_TRUE(alarmCell.contains(QStringLiteral("X"))) << alarmCell.toStdString();
            EXPECT_TRUE(
                panel.alarmLabel->text().startsWith(QStringLiteral("DRIFT ALARM: colour 0 ")));
            EXPECT_TRUE(FootLine().contains(QStringLiteral("DRIFT ALARM: colour 0 ")))
                << FootLine().toStdString();
            EXPECT_TRUE(StatusBox().contains(QStringLiteral("Drift alarm: colour 0 ")))
                << StatusBox().toStdString();
            EXPECT_TRUE(StatusBox().contains(
                QStringLiteral("beyond the control limits on 5 frames in a row.")));
        } else {
            EXPECT_TRUE(alarmCell.isEmpty());
            EXPECT_EQ(panel.alarmLabel->text(), QStringLiteral("No drift alarm"));
            EXPECT_FALSE(FootLine().contains(QStringLiteral("DRIFT")));
            EXPECT_FALSE(StatusBox().contains(QStringLiteral("Drift alarm")));
        }
        shell->Shutdown();
        shell.reset();
    }
}

// The spin boxes are the panel settings: a new window and alarm run count
// from the next GO, and the settings file keeps them. KEEP BASELINE judges
// the next runs against this one: the red target's noise, three times as wide
// from frame 3000 on, breaks the kept limits, and with FIRST FRAMES again the
// wider noise is the next run's own baseline.
TEST_F(ScopeQuality, TheSettingsAndAKeptBaselineTakeEffectAtTheNextRun) {
    Start({"--noise", "0:3@3000"});
    QTest::mouseClick(shell->page<measure::DataPanelController>().view().showQuality,
                      Qt::LeftButton);
    quality::LiveQualityPanel& panel = Panel();
    EXPECT_EQ(panel.alarmFrames->value(), 5);
    EXPECT_EQ(panel.windowFrames->value(), 1000);
    panel.alarmFrames->setValue(8);
    panel.windowFrames->setValue(400);
    EXPECT_EQ(panel.baselineLabel->text(),
              QStringLiteral("Baseline: the first 100 frames of each colour"));
    EXPECT_FALSE(panel.firstFrames->isEnabled());

    GoFor(); // frames 0 to 2999: steady
    shell->context().throttle.Flush();
    EXPECT_EQ(panel.table->item(0, quality::ColFrames)->text(), QStringLiteral("400"));
    EXPECT_TRUE(panel.table->item(0, quality::ColAlarm)->text().isEmpty());
    QTest::mouseClick(panel.keepBaseline, Qt::LeftButton);
    EXPECT_EQ(panel.baselineLabel->text(),
              QStringLiteral("Baseline: kept for colour 0, others their first 100"));
    EXPECT_TRUE(panel.firstFrames->isEnabled());

    GoFor(); // frames 3000 to 5999: the wider noise against the kept limits
    shell->context().throttle.Flush();
    EXPECT_FALSE(panel.table->item(0, quality::ColAlarm)->text().isEmpty());
    EXPECT_TRUE(StatusBox().contains(QStringLiteral("on 8 frames in a row.")));

    QTest::mouseClick(panel.firstFrames, Qt::LeftButton);
    EXPECT_FALSE(panel.firstFrames->isEnabled());
    GoFor(); // frames 6000 to 8999: the wider noise is its own baseline
    shell->context().throttle.Flush();
    EXPECT_TRUE(panel.table->item(0, quality::ColAlarm)->text().isEmpty());

    shell->SavePanelSettings(); // as ACCEPT and the close box do
    QFile file(dir.filePath(QStringLiteral("PanelSettings.cfg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.contains("WINDOW FRAMES = 400\r\n"));
    EXPECT_TRUE(saved.contains("ALARM FRAMES = 8\r\n"));
}

// "Publish frames to MQTT" ticked on the communication page: the alarm's
// state reaches the retained PREFIX/SENSOR/alarm.
TEST_F(ScopeQuality, WithPublishingTheAlarmGoesToTheRetainedTopic) {
    testsupport::MqttBroker broker;
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    Start({"--drift", "0:40@500"});
    shell->mainPanel().tabs->setCurrentIndex(shell->TabOf<app::CommunicationController>());
    app::CommunicationPage& page = shell->page<app::CommunicationController>().view();
    page.mqttHost->clear();
    QTest::keyClicks(page.mqttHost, QStringLiteral("127.0.0.1"));
    page.mqttPort->setValue(broker.port());
    page.mqttTopic->clear();
    QTest::keyClicks(page.mqttTopic, QStringLiteral("plant"));
    QTest::mouseClick(page.mqttPublish, Qt::LeftButton);
    ASSERT_TRUE(page.mqttPublish->isChecked());
    shell->mainPanel().tabs->setCurrentIndex(shell->TabOf<config::ParameterPageController>());
    GoFor();

    testsupport::MqttSubscriber subscriber(broker, QStringLiteral("plant/kalvoro3/alarm"));
    const QString topic = QStringLiteral("plant/kalvoro3/alarm");
    QJsonObject last;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        const QStringList payloads = subscriber.payloads(topic);
        if (payloads.isEmpty())
            return false;
        last = QJsonDocument::fromJson(payloads.back().toUtf8()).object();
        return true;
    })) << "no retained alarm state";
    EXPECT_EQ(last.value(QStringLiteral("state")).toString(), QStringLiteral("active"));
    EXPECT_EQ(last.value(QStringLiteral("sensor")).toString(), QStringLiteral("kalvoro3"));
    const QJsonArray alarms = last.value(QStringLiteral("alarms")).toArray();
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_EQ(alarms[0].toObject().value(QStringLiteral("colour")).toInt(), 0);
}

} // namespace
