// The communication page's MQTT publishing against the simulator and a real
// mosquitto on 127.0.0.1: during GO every frame reaches the broker as the
// simulator sent it, numbered, with the PANEL ID as the sensor, and the fault
// that ends GO reaches the retained state topic; the setting is off by
// default and is kept in the settings file; a broker that cannot be reached
// leaves GO running, its frames queued for it on the foot line.
#include "app/ui/state_indicator.h"
#include "link/link_messages.h"
#include "session/frame_publishing.h"
#include "sim/orders.h"
#include "support/mqtt_broker.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"
#include "support/when_running.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A port on 127.0.0.1 where nothing listens (found free, then let go).
quint16 ScopeMqttClosedPort() {
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    return server.serverPort();
}

// The frames a fresh simulator with this seed sends, as the JSON fields of a
// published frame (delta C is the one signed word).
QJsonObject ScopeMqttSimFrame(sim::OrderHandler& handler) {
    const std::vector<std::uint16_t> w = sim::BytesToWords(handler.MeasurementData());
    const char* names[] = {"red",   "green", "blue",    "x",    "y",      "intensity", "deltaC",
                           "color", "group", "trigger", "temp", "rawRed", "rawGreen",  "rawBlue"};
    QJsonObject object;
    for (std::size_t i = 0; i < w.size(); ++i)
        object.insert(QLatin1String(names[i]),
                      i == 6 ? static_cast<int>(static_cast<std::int16_t>(w[i])) : int{w[i]});
    return object;
}

class ScopeMqtt : public ::testing::Test {
protected:
    void StartShell(std::optional<quint16> simPort) {
        shell = std::make_unique<app::Shell>(dialogs, testsupport::ScopeOptions(dir, simPort));
        shell->InitProgram();
    }
    void StartWithSim(QStringList simOptions = {}) {
        sim = std::make_unique<testsupport::SimProcess>(simOptions);
        ASSERT_TRUE(sim->ok());
        StartShell(sim->tcpPort());
        ASSERT_TRUE(shell->session().flags().LinkOk);
    }
    void TearDown() override {
        if (shell)
            shell->Shutdown();
        QCoreApplication::processEvents();
    }
    app::CommunicationPage& Page() { return shell->page<app::CommunicationController>().view(); }
    session::FramePublishing& Publishing() { return shell->session().publishing(); }
    QString FootLine() {
        return shell->mainPanel()
            .findChild<app::StateIndicator*>(QStringLiteral("stateIndicator"))
            ->plainText();
    }
    void ShowTab(int tab) { shell->mainPanel().tabs->setCurrentIndex(tab); }
    // As the operator does it: the broker typed into the page, then the box
    // ticked.
    void TurnOnPublishing(const QString& host, quint16 port, const QString& topic) {
        ShowTab(shell->TabOf<app::CommunicationController>());
        app::CommunicationPage& page = Page();
        page.mqttHost->clear();
        QTest::keyClicks(page.mqttHost, host);
        page.mqttPort->setValue(port);
        page.mqttTopic->clear();
        QTest::keyClicks(page.mqttTopic, topic);
        QTest::mouseClick(page.mqttPublish, Qt::LeftButton);
        ASSERT_TRUE(page.mqttPublish->isChecked());
        ShowTab(shell->TabOf<config::ParameterPageController>()); // the COM page ends GO
    }
    // GO until the frames counted reach count and ready() holds; then
    // during() runs inside GO and STOP ends it.
    void GoUntil(const int& frames, int count, std::function<bool()> ready,
                 std::function<void()> during) {
        testsupport::WhenRunning(
            shell.get(), [&frames, count, ready] { return frames >= count && ready(); },
            [this, during] {
                during();
                shell->commands().CBF_ButtonStop();
            });
        QTest::mouseClick(shell->mainPanel().go, Qt::LeftButton);
    }

    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
};

} // namespace

// GO ends by the sensor's fault after 20 frames: the broker got those 20 as
// the simulator sent them, seq 1 to 20, under the PANEL ID, then the fault as
// the state, kept as the last fault when GO has ended.
TEST_F(ScopeMqtt, TheScopeSettingPublishesDuringGo) {
    testsupport::MqttBroker broker;
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    StartWithSim({QStringLiteral("--seed"), QStringLiteral("11"), QStringLiteral("--fault"),
                  QStringLiteral("error1"), QStringLiteral("--fault-order"), QStringLiteral("8"),
                  QStringLiteral("--fault-after"), QStringLiteral("20")});
    ShowTab(shell->TabOf<app::CommunicationController>());
    QTest::keyClicks(Page().panelId, QStringLiteral("Line 3/B"));
    testsupport::MqttSubscriber subscriber(broker, QStringLiteral("plant/#"));
    ASSERT_TRUE(subscriber.ready());

    TurnOnPublishing(QStringLiteral("127.0.0.1"), broker.port(), QStringLiteral("plant"));
    const QString connected = QStringLiteral("MQTT: connected 127.0.0.1:%1").arg(broker.port());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return FootLine().contains(connected); }))
        << FootLine().toStdString();

    QTest::mouseClick(shell->mainPanel().go, Qt::LeftButton); // ends by the fault
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_TRUE(FootLine().contains(connected)) << FootLine().toStdString();

    const QString frameTopic = QStringLiteral("plant/Line_3_B/frame");
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return subscriber.payloads(frameTopic).size() >= 20;
    })) << subscriber.payloads(frameTopic).size();
    const QStringList frames = subscriber.payloads(frameTopic);
    ASSERT_EQ(frames.size(), 20);
    sim::OrderHandler sensor({"", 0, 11}, sim::FactoryMemory(), sim::Scenario(11));
    const QRegularExpression utcUs(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{6}Z$"));
    for (int i = 0; i < frames.size(); ++i) {
        QJsonObject frame = QJsonDocument::fromJson(frames[i].toUtf8()).object();
        EXPECT_EQ(frame.take(QStringLiteral("sensor")).toString(), QStringLiteral("Line 3/B"));
        EXPECT_TRUE(utcUs.match(frame.take(QStringLiteral("time")).toString()).hasMatch());
        EXPECT_EQ(frame.take(QStringLiteral("schema")).toInt(), 3);
        EXPECT_EQ(frame.take(QStringLiteral("seq")).toInteger(), i + 1);
        EXPECT_EQ(frame, ScopeMqttSimFrame(sensor)) << "frame " << i;
    }
    EXPECT_EQ(Publishing().published(), 20);
    EXPECT_EQ(Publishing().notPublished(), 0);

    const QString stateTopic = QStringLiteral("plant/Line_3_B/state");
    ASSERT_TRUE(
        testsupport::WaitUntil([&] { return subscriber.payloads(stateTopic).size() >= 4; }));
    const QString text =
        QString::fromUtf8(QJsonDocument(QJsonArray{QLatin1String(com232::Text::InvalidOrder)})
                              .toJson(QJsonDocument::Compact)
                              .chopped(1)
                              .mid(1));
    EXPECT_EQ(subscriber.payloads(stateTopic),
              (QStringList{QStringLiteral("{\"state\":\"no frame\"}"),
                           QStringLiteral("{\"state\":\"live\"}"),
                           QStringLiteral("{\"state\":\"fault\",\"text\":%1}").arg(text),
                           QStringLiteral("{\"state\":\"no frame\",\"lastFault\":%1}").arg(text)}));
    EXPECT_EQ(subscriber.payloads(QStringLiteral("plant/Line_3_B/availability")),
              QStringList{QStringLiteral("online")});
}

// Off in a fresh settings folder, nothing about MQTT on the foot line; the
// operator's choice is in the settings file and comes back at the next
// start, where it waits for GO instead of connecting.
TEST_F(ScopeMqtt, TheSettingIsOffByDefaultAndPersists) {
    StartShell(std::nullopt);
    EXPECT_FALSE(Page().mqttPublish->isChecked());
    EXPECT_EQ(Page().mqttHost->text(), QString());
    EXPECT_EQ(Page().mqttPort->value(), 1883);
    EXPECT_EQ(Page().mqttTopic->text(), QStringLiteral("kalvoro3"));
    EXPECT_EQ(Publishing().state(), session::FramePublishing::State::Off);
    EXPECT_FALSE(FootLine().contains(QStringLiteral("MQTT"))) << FootLine().toStdString();

    const quint16 port = ScopeMqttClosedPort();
    TurnOnPublishing(QStringLiteral("127.0.0.1"), port, QStringLiteral("plant/east"));
    EXPECT_TRUE(FootLine().contains(QStringLiteral("MQTT: "))) << FootLine().toStdString();
    shell->SavePanelSettings(); // as ACCEPT and the close box do
    shell->Shutdown();
    shell.reset();

    StartShell(std::nullopt);
    EXPECT_TRUE(Page().mqttPublish->isChecked());
    EXPECT_EQ(Page().mqttHost->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Page().mqttPort->value(), port);
    EXPECT_EQ(Page().mqttTopic->text(), QStringLiteral("plant/east"));
    EXPECT_EQ(Publishing().state(), session::FramePublishing::State::Waiting);
    EXPECT_TRUE(FootLine().contains(QStringLiteral("MQTT: 127.0.0.1:%1 at next GO").arg(port)))
        << FootLine().toStdString();

    // Turned off, the foot line says nothing about MQTT again.
    ShowTab(shell->TabOf<app::CommunicationController>());
    QTest::mouseClick(Page().mqttPublish, Qt::LeftButton);
    EXPECT_EQ(Publishing().state(), session::FramePublishing::State::Off);
    EXPECT_FALSE(FootLine().contains(QStringLiteral("MQTT"))) << FootLine().toStdString();
}

// Nothing listens at the broker's port: GO runs on, the foot line says the
// broker is retried and counts the frames queued for it (its tooltip says
// why), and every frame taken waits so, none dropped.
TEST_F(ScopeMqtt, AnUnreachableBrokerLeavesGoRunningWithTheFaultOnTheFootLine) {
    StartWithSim();
    const quint16 port = ScopeMqttClosedPort();
    // Room for every frame a loaded machine takes before the checks end.
    Page().mqttQueue->setValue(1000000);
    TurnOnPublishing(QStringLiteral("127.0.0.1"), port, QStringLiteral("kalvoro3"));
    const QString retrying = QStringLiteral("MQTT: no broker, retrying (");
    ASSERT_TRUE(testsupport::WaitUntil([&] { return FootLine().contains(retrying); }))
        << FootLine().toStdString();
    // Why, in the line's tooltip.
    const QString tip = shell->mainPanel()
                            .findChild<app::StateIndicator*>(QStringLiteral("stateIndicator"))
                            ->toolTip();
    const QRegularExpression why(
        QRegularExpression::escape(QStringLiteral("\nMQTT broker 127.0.0.1:%1: ").arg(port)) +
        QStringLiteral("\\S"));
    EXPECT_TRUE(why.match(tip).hasMatch()) << tip.toStdString();

    int frames = 0;
    QObject::connect(&shell->session(), &session::Session::frameTaken, shell.get(),
                     [&frames] { ++frames; });
    QString lineDuringGo;
    bool goRunning = false;
    GoUntil(
        frames, 30,
        [&] { return Publishing().queued() > 0 && !FootLine().contains(retrying + "0 "); },
        [&] {
            lineDuringGo = FootLine();
            goRunning = shell->session().flags().GoRunning;
        });
    EXPECT_TRUE(goRunning);
    EXPECT_GE(frames, 30);
    EXPECT_TRUE(lineDuringGo.contains(QStringLiteral("\u25B6 GO RUNNING")))
        << lineDuringGo.toStdString();
    const QRegularExpression counted(QRegularExpression::escape(retrying) +
                                     QStringLiteral("([1-9]\\d*) queued\\)"));
    EXPECT_TRUE(counted.match(lineDuringGo).hasMatch()) << lineDuringGo.toStdString();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Publishing().queued() == frames; }, 5000))
        << Publishing().queued() << " of " << frames;
    EXPECT_EQ(Publishing().published(), 0);
    EXPECT_EQ(Publishing().notPublished(), 0);
}
