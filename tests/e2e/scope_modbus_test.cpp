// The communication page's Modbus TCP server against the simulator, read by
// mbpoll on 127.0.0.1: before GO the unit has no frame yet, after GO its
// registers hold the last frame the simulator sent and the fault that ended
// GO; the setting is off by default, kept in the settings file and told on
// the foot line, an address in use in red with the reason in the tooltip.
#include "app/ui/state_indicator.h"
#include "publish/modbus_registers.h"
#include "record/ui/recorder_page_controller.h"
#include "session/frame_serving.h"
#include "sim/orders.h"
#include "support/modbus_client.h"
#include "support/mqtt_broker.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

class ScopeModbus : public ::testing::Test {
protected:
    void StartShell(std::optional<quint16> simPort) {
        shell = std::make_unique<app::Shell>(dialogs, testsupport::ScopeOptions(dir, simPort));
        shell->InitProgram();
    }
    void TearDown() override {
        if (shell)
            shell->Shutdown();
        QCoreApplication::processEvents();
    }
    app::CommunicationPage& Page() { return shell->page<app::CommunicationController>().view(); }
    session::FrameServing& Serving() { return shell->session().serving(); }
    app::StateIndicator& Indicator() {
        return *shell->mainPanel().findChild<app::StateIndicator*>(
            QStringLiteral("stateIndicator"));
    }
    QString FootLine() { return Indicator().plainText(); }
    void ShowTab(int tab) { shell->mainPanel().tabs->setCurrentIndex(tab); }
    // As the operator does it: the address typed into the page, then the box
    // ticked.
    void TurnOnServing(const QString& host, quint16 port) {
        ShowTab(shell->TabOf<app::CommunicationController>());
        app::CommunicationPage& page = Page();
        page.modbus.host->clear();
        QTest::keyClicks(page.modbus.host, host);
        page.modbus.port->setValue(port);
        QTest::mouseClick(page.modbus.serve, Qt::LeftButton);
        ASSERT_TRUE(page.modbus.serve->isChecked());
        ShowTab(shell->TabOf<config::ParameterPageController>()); // the COM page ends GO
    }
    // The port taken for port 0, from "HOST:PORT".
    quint16 ServedPort() {
        return static_cast<quint16>(Serving().addressText().section(QLatin1Char(':'), -1).toUInt());
    }

    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
};

} // namespace

// GO ends by the sensor's fault after 20 frames: unit 1 then holds frame 20
// as the simulator sent it, 20 frames taken and the fault; before GO it had
// no frame yet.
TEST_F(ScopeModbus, TheSettingServesTheConnectedSensorDuringGo) {
    sim = std::make_unique<testsupport::SimProcess>(
        QStringList{QStringLiteral("--seed"), QStringLiteral("11"), QStringLiteral("--fault"),
                    QStringLiteral("error1"), QStringLiteral("--fault-order"), QStringLiteral("8"),
                    QStringLiteral("--fault-after"), QStringLiteral("20")});
    ASSERT_TRUE(sim->ok());
    StartShell(sim->tcpPort());
    ASSERT_TRUE(shell->session().flags().LinkOk);
    TurnOnServing(QStringLiteral("127.0.0.1"), 0);
    ASSERT_EQ(Serving().state(), session::FrameServing::State::Listening);
    const quint16 port = ServedPort();
    ASSERT_NE(port, 0);
    EXPECT_TRUE(FootLine().contains(QStringLiteral("MODBUS: serving 127.0.0.1:%1").arg(port)))
        << FootLine().toStdString();

    auto before = testsupport::ReadInputRegisters(port, 1, 0, publish::kModbusRegisterCount);
    ASSERT_EQ(before.registers.size(), publish::kModbusRegisterCount) << before.err.toStdString();
    EXPECT_EQ(before.registers[publish::kModbusLinkStateRegister], 2); // no frame yet
    EXPECT_EQ(before.registers[publish::kModbusFrameAgeRegister], 65535);

    QTest::mouseClick(shell->mainPanel().go, Qt::LeftButton); // ends by the fault
    EXPECT_FALSE(shell->session().flags().GoRunning);

    const auto after = testsupport::ReadInputRegisters(port, 1, 0, publish::kModbusRegisterCount);
    ASSERT_EQ(after.registers.size(), publish::kModbusRegisterCount) << after.err.toStdString();
    sim::OrderHandler sensor({"", 0, 11}, sim::FactoryMemory(), sim::Scenario(11));
    std::vector<std::uint8_t> last;
    for (int i = 0; i < 20; ++i)
        last = sensor.MeasurementData();
    const std::vector<std::uint16_t> words = sim::BytesToWords(last);
    for (int i = 0; i < measure::kFrameWordCount; ++i)
        EXPECT_EQ(after.registers[i], words[static_cast<std::size_t>(i)]) << "register " << i;
    EXPECT_EQ(after.registers[publish::kModbusLinkStateRegister], 1); // the fault
    EXPECT_EQ(after.registers[publish::kModbusFramesTakenRegister], 0);
    EXPECT_EQ(after.registers[publish::kModbusFramesTakenRegister + 1], 20);
    // A write is refused.
    const auto write = testsupport::RunMbPoll(
        port, 1, {QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-0")},
        {QStringLiteral("5")});
    EXPECT_TRUE(write.err.contains(QStringLiteral("Illegal function"))) << write.err.toStdString();
}

// A counted recording's frames are served as GO's are: after three, unit 1
// holds the simulator's third frame and is live.
TEST_F(ScopeModbus, ARecordingsFramesAreServed) {
    sim = std::make_unique<testsupport::SimProcess>(
        QStringList{QStringLiteral("--seed"), QStringLiteral("5")});
    ASSERT_TRUE(sim->ok());
    StartShell(sim->tcpPort());
    ASSERT_TRUE(shell->session().flags().LinkOk);
    TurnOnServing(QStringLiteral("127.0.0.1"), 0);
    ASSERT_EQ(Serving().state(), session::FrameServing::State::Listening);
    shell->page<record::RecorderPageController>().RecordFromCommandLine(
        dir.filePath(QStringLiteral("rec.dat")), 3, 0.25);

    const auto reply =
        testsupport::ReadInputRegisters(ServedPort(), 1, 0, publish::kModbusRegisterCount);
    ASSERT_EQ(reply.registers.size(), publish::kModbusRegisterCount) << reply.err.toStdString();
    sim::OrderHandler sensor({"", 0, 5}, sim::FactoryMemory(), sim::Scenario(5));
    std::vector<std::uint8_t> last;
    for (int i = 0; i < 3; ++i)
        last = sensor.MeasurementData();
    const std::vector<std::uint16_t> words = sim::BytesToWords(last);
    for (int i = 0; i < measure::kFrameWordCount; ++i)
        EXPECT_EQ(reply.registers[i], words[static_cast<std::size_t>(i)]) << "register " << i;
    EXPECT_EQ(reply.registers[publish::kModbusLinkStateRegister], 0);
    EXPECT_EQ(reply.registers[publish::kModbusFramesTakenRegister + 1], 3);
}

// Off in a fresh settings folder, nothing about Modbus on the foot line; the
// choice is kept in the settings file and serves at once at the next start;
// a connected client is counted; turned off, the port is let go.
TEST_F(ScopeModbus, TheSettingIsOffByDefaultAndPersists) {
    StartShell(std::nullopt);
    EXPECT_FALSE(Page().modbus.serve->isChecked());
    EXPECT_EQ(Page().modbus.host->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Page().modbus.port->value(), 502);
    EXPECT_EQ(Serving().state(), session::FrameServing::State::Off);
    EXPECT_FALSE(FootLine().contains(QStringLiteral("MODBUS"))) << FootLine().toStdString();

    quint16 port = 0;
    {
        QTcpServer probe; // a free port, let go again
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    TurnOnServing(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(FootLine().count(QStringLiteral("MODBUS: serving 127.0.0.1:%1").arg(port)), 1)
        << FootLine().toStdString();
    shell->SavePanelSettings(); // as ACCEPT and the close box do
    shell->Shutdown();
    shell.reset();

    StartShell(std::nullopt);
    EXPECT_TRUE(Page().modbus.serve->isChecked());
    EXPECT_EQ(Page().modbus.port->value(), port);
    ASSERT_EQ(Serving().state(), session::FrameServing::State::Listening);
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Serving().clients() == 1; }));
    EXPECT_TRUE(
        FootLine().contains(QStringLiteral("MODBUS: serving 127.0.0.1:%1 (1 client)").arg(port)))
        << FootLine().toStdString();
    client.disconnectFromHost();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Serving().clients() == 0; }));

    ShowTab(shell->TabOf<app::CommunicationController>());
    QTest::mouseClick(Page().modbus.serve, Qt::LeftButton);
    EXPECT_EQ(Serving().state(), session::FrameServing::State::Off);
    EXPECT_FALSE(FootLine().contains(QStringLiteral("MODBUS"))) << FootLine().toStdString();
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::LocalHost, port)) << again.errorString().toStdString();
}

// An address another program listens on: the foot line says so in red, the
// reason in its tooltip; freed and ticked again, it serves.
TEST_F(ScopeModbus, AnAddressInUseIsToldOnTheFootLine) {
    StartShell(std::nullopt);
    auto taken = std::make_unique<QTcpServer>();
    ASSERT_TRUE(taken->listen(QHostAddress::LocalHost, 0));
    const quint16 port = taken->serverPort();
    TurnOnServing(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(Serving().state(), session::FrameServing::State::Failed);
    EXPECT_TRUE(
        FootLine().contains(QStringLiteral("MODBUS: cannot listen on 127.0.0.1:%1").arg(port)))
        << FootLine().toStdString();
    EXPECT_TRUE(Indicator().toolTip().contains(
        QStringLiteral("\nModbus TCP server 127.0.0.1:%1: The bound address is already in use")
            .arg(port)))
        << Indicator().toolTip().toStdString();

    taken.reset();
    ShowTab(shell->TabOf<app::CommunicationController>());
    QTest::mouseClick(Page().modbus.serve, Qt::LeftButton); // off
    QTest::mouseClick(Page().modbus.serve, Qt::LeftButton); // on again
    EXPECT_EQ(Serving().state(), session::FrameServing::State::Listening);
    EXPECT_TRUE(FootLine().contains(QStringLiteral("MODBUS: serving 127.0.0.1:%1").arg(port)))
        << FootLine().toStdString();
}
