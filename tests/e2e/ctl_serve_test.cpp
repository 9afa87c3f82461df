// kalvoro3ctl serve against the simulator over TCP, read by mbpoll (Debian's
// Modbus client) on 127.0.0.1: the registers of one sensor and of several
// (units by their place in the sensors file) hold the frames the simulators
// sent, writes and functions without a table are refused with exception 01,
// a sensor's fault shows in register 14, it listens only on the address
// given, publishes to MQTT beside, and ends cleanly on SIGTERM.
#include "link/link_messages.h"
#include "publish/modbus_registers.h"
#include "sim/orders.h"
#include "support/modbus_client.h"
#include "support/mqtt_broker.h"
#include "support/sim_process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

using testsupport::ReadInputRegisters;
using testsupport::RunMbPoll;
using testsupport::ServeProcess;
using testsupport::SimProcess;
using testsupport::WaitUntil;

namespace {

// Frame n (1 for the first) of a simulator started with this seed, as the
// server's 14 frame registers.
std::vector<std::uint16_t> SimFrameRegisters(std::uint32_t seed, std::uint32_t n) {
    sim::OrderHandler sensor({"", 0, seed}, sim::FactoryMemory(), sim::Scenario(seed));
    std::vector<std::uint8_t> data;
    for (std::uint32_t i = 0; i < n; ++i)
        data = sensor.MeasurementData();
    const std::vector<std::uint16_t> words = sim::BytesToWords(data);
    return {words.begin(), words.begin() + measure::kFrameWordCount};
}

std::uint32_t FramesTaken(const QList<std::uint16_t>& registers) {
    return (std::uint32_t{registers[publish::kModbusFramesTakenRegister]} << 16) |
           registers[publish::kModbusFramesTakenRegister + 1];
}

// All 18 registers of a unit once it has taken a few frames.
QList<std::uint16_t> LiveRegisters(quint16 port, int unit) {
    QList<std::uint16_t> registers;
    WaitUntil([&] {
        registers = ReadInputRegisters(port, unit, 0, publish::kModbusRegisterCount).registers;
        return registers.size() == publish::kModbusRegisterCount && FramesTaken(registers) >= 3;
    });
    return registers;
}

// The registers hold frame N of the simulator, N their own count of frames.
void ExpectSimFrame(const QList<std::uint16_t>& registers, std::uint32_t seed) {
    ASSERT_EQ(registers.size(), publish::kModbusRegisterCount);
    const std::uint32_t taken = FramesTaken(registers);
    ASSERT_GE(taken, 3u);
    const std::vector<std::uint16_t> expected = SimFrameRegisters(seed, taken);
    EXPECT_EQ(
        std::vector<std::uint16_t>(registers.begin(), registers.begin() + measure::kFrameWordCount),
        expected)
        << "frame " << taken << " of seed " << seed;
    EXPECT_EQ(registers[publish::kModbusLinkStateRegister], 0); // live
    EXPECT_LT(registers[publish::kModbusFrameAgeRegister], 65535);
}

QStringList SimSeed(int seed) {
    return {QStringLiteral("--seed"), QString::number(seed)};
}

} // namespace

// One sensor is unit 1; its registers are the frame the simulator sent as the
// count of frames says.
TEST(CtlServe, OneSensorServesTheSimulatorsLatestFrame) {
    SimProcess sim(SimSeed(7));
    ASSERT_TRUE(sim.ok());
    ServeProcess serve({QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--interval"),
                        QStringLiteral("5")});
    ASSERT_TRUE(serve.port()) << serve.errorOutput().toStdString();
    EXPECT_TRUE(serve.output().contains(QStringLiteral("unit 1  tcp %1\n").arg(sim.tcpTarget())))
        << serve.output().toStdString();
    ExpectSimFrame(LiveRegisters(*serve.port(), 1), 7);
    // Unit 2 is no sensor here.
    const auto other = ReadInputRegisters(*serve.port(), 2, 0, 1);
    EXPECT_TRUE(other.registers.isEmpty());
    EXPECT_TRUE(other.err.contains(QStringLiteral("Target device failed to respond")))
        << other.err.toStdString();
    EXPECT_EQ(serve.Stop(), 0) << serve.errorOutput().toStdString();
}

// With --sensors each sensor is the unit of its place in the file, each
// serving its own simulator's frames; the table at the end counts them.
TEST(CtlServe, SeveralSensorsAreUnitsByTheirPlaceInTheFile) {
    const std::vector<int> seeds{21, 22, 23};
    std::vector<std::unique_ptr<SimProcess>> sims;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("line.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const char* names[] = {"left", "middle", "right"};
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        sims.push_back(std::make_unique<SimProcess>(SimSeed(seeds[i])));
        ASSERT_TRUE(sims.back()->ok());
        file.write(QStringLiteral("%1 tcp %2\n").arg(names[i], sims.back()->tcpTarget()).toUtf8());
    }
    file.close();
    ServeProcess serve({QStringLiteral("--sensors"), file.fileName(), QStringLiteral("--interval"),
                        QStringLiteral("5")});
    ASSERT_TRUE(serve.port()) << serve.errorOutput().toStdString();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(serve.output().contains(
            QStringLiteral("unit %1  %2").arg(i + 1).arg(QString::fromLatin1(names[i]))))
            << serve.output().toStdString();
        ExpectSimFrame(LiveRegisters(*serve.port(), static_cast<int>(i) + 1),
                       static_cast<std::uint32_t>(seeds[i]));
    }
    EXPECT_TRUE(ReadInputRegisters(*serve.port(), 4, 0, 1).registers.isEmpty());
    EXPECT_EQ(serve.Stop(), 0) << serve.errorOutput().toStdString();
    for (const char* name : names)
        EXPECT_TRUE(serve.errorOutput().contains(QStringLiteral("%1 ").arg(QLatin1String(name))))
            << serve.errorOutput().toStdString();
    EXPECT_TRUE(serve.errorOutput().contains(QStringLiteral(" frames\n")))
        << serve.errorOutput().toStdString();
}

// No holding registers, coils or discrete inputs: writes and their reads are
// answered with exception 01, a read past the map with 02; the registers
// are as they were.
TEST(CtlServe, WritesAndOtherTablesAreRefused) {
    SimProcess sim(SimSeed(7));
    ASSERT_TRUE(sim.ok());
    ServeProcess serve({QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--interval"),
                        QStringLiteral("5")});
    ASSERT_TRUE(serve.port()) << serve.errorOutput().toStdString();
    LiveRegisters(*serve.port(), 1);
    struct Case {
        const char* name;
        QStringList options;
        QStringList values;
        const char* reason;
    };
    const Case cases[] = {
        {"write holding register", {"-t", "4", "-0", "-r", "0"}, {"123"}, "Illegal function"},
        {"write holding registers", {"-t", "4", "-0", "-r", "0"}, {"1", "2"}, "Illegal function"},
        {"write coil", {"-t", "0", "-0", "-r", "0"}, {"1"}, "Illegal function"},
        {"read holding registers",
         {"-t", "4", "-0", "-r", "0", "-c", "2", "-1"},
         {},
         "Illegal function"},
        {"read coils", {"-t", "0", "-0", "-r", "0", "-1"}, {}, "Illegal function"},
        {"read discrete inputs", {"-t", "1", "-0", "-r", "0", "-1"}, {}, "Illegal function"},
        {"read past the map",
         {"-t", "3", "-0", "-r", "17", "-c", "2", "-1"},
         {},
         "Illegal data address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = RunMbPoll(*serve.port(), 1, c.options, c.values);
        ASSERT_TRUE(reply.finished);
        EXPECT_TRUE(reply.registers.isEmpty()) << reply.out.toStdString();
        EXPECT_TRUE(reply.err.contains(QLatin1String(c.reason))) << reply.err.toStdString();
    }
    // Still served: the frame words follow the simulator.
    ExpectSimFrame(LiveRegisters(*serve.port(), 1), 7);
    EXPECT_EQ(serve.Stop(), 0) << serve.errorOutput().toStdString();
}

// The simulator answers order 8 with an error after 30 frames: register 14
// reads 1 (fault) and the frame words keep the last frame while serve tries
// again; a sensor whose fault passes is live again, its count going on.
// Either way the run ends with exit code 1 on SIGTERM.
TEST(CtlServe, ASensorFaultShowsInRegister14) {
    struct Case {
        const char* name;
        const char* faults; // --fault-count
        bool passes;
    };
    for (const Case& c : {Case{"lasting", "0", false}, Case{"passing", "1", true}}) {
        SCOPED_TRACE(c.name);
        SimProcess sim(SimSeed(7) << QStringLiteral("--fault") << QStringLiteral("error1")
                                  << QStringLiteral("--fault-order") << QStringLiteral("8")
                                  << QStringLiteral("--fault-after") << QStringLiteral("30")
                                  << QStringLiteral("--fault-count")
                                  << QString::fromLatin1(c.faults));
        ASSERT_TRUE(sim.ok());
        ServeProcess serve({QStringLiteral("--tcp"), sim.tcpTarget()});
        ASSERT_TRUE(serve.port()) << serve.errorOutput().toStdString();
        QList<std::uint16_t> registers;
        const int awaited = c.passes ? 0 : 1;
        ASSERT_TRUE(WaitUntil(
            [&] {
                registers = ReadInputRegisters(*serve.port(), 1, 0, publish::kModbusRegisterCount)
                                .registers;
                return registers.size() == publish::kModbusRegisterCount &&
                       registers[publish::kModbusLinkStateRegister] == awaited &&
                       FramesTaken(registers) >= 30;
            },
            20000))
            << serve.errorOutput().toStdString();
        if (c.passes) {
            EXPECT_GT(FramesTaken(registers), 30u);
        } else {
            EXPECT_EQ(FramesTaken(registers), 30u);
            EXPECT_EQ(std::vector<std::uint16_t>(registers.begin(),
                                                 registers.begin() + measure::kFrameWordCount),
                      SimFrameRegisters(7, 30));
        }
        EXPECT_EQ(serve.Stop(), 1);
        EXPECT_TRUE(serve.errorOutput().contains(QLatin1String(com232::Text::InvalidOrder)))
            << serve.errorOutput().toStdString();
    }
}

// With --json the first line is one object: the address with the port taken
// and the units with their connections and names.
TEST(CtlServe, JsonNamesTheAddressAndTheUnits) {
    SimProcess sim(SimSeed(7));
    ASSERT_TRUE(sim.ok());
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("line.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("oven tcp %1\n").arg(sim.tcpTarget()).toUtf8());
    file.close();
    QProcess serve;
    serve.start(testsupport::ProgramPath(QStringLiteral("kalvoro3ctl")),
                {QStringLiteral("serve"), QStringLiteral("--modbus"), QStringLiteral("127.0.0.1:0"),
                 QStringLiteral("--sensors"), file.fileName(), QStringLiteral("--json")});
    QByteArray line;
    ASSERT_TRUE(WaitUntil([&] {
        line += serve.readAllStandardOutput();
        return line.contains('\n') || serve.state() == QProcess::NotRunning;
    }));
    const QJsonObject start = QJsonDocument::fromJson(line.left(line.indexOf('\n'))).object();
    const QString address = start.value(QStringLiteral("modbus")).toString();
    EXPECT_TRUE(address.startsWith(QStringLiteral("127.0.0.1:"))) << line.toStdString();
    EXPECT_NE(address, QStringLiteral("127.0.0.1:0"));
    EXPECT_EQ(start.value(QStringLiteral("schema")).toInt(), 2);
    const QJsonArray units{
        QJsonObject{{QStringLiteral("unit"), 1},
                    {QStringLiteral("sensor"), QStringLiteral("oven")},
                    {QStringLiteral("connection"), QStringLiteral("tcp %1").arg(sim.tcpTarget())}}};
    EXPECT_EQ(start.value(QStringLiteral("units")).toArray(), units);
    ::kill(static_cast<pid_t>(serve.processId()), SIGTERM);
    ASSERT_TRUE(serve.waitForFinished(15000));
    EXPECT_EQ(serve.exitCode(), 0) << serve.readAllStandardError().toStdString();
    // The run's document follows as the last line.
    const QList<QByteArray> lines = (line + serve.readAllStandardOutput()).trimmed().split('\n');
    const QJsonObject end = QJsonDocument::fromJson(lines.last()).object();
    EXPECT_EQ(end.value(QStringLiteral("command")).toString(), QStringLiteral("serve"));
    EXPECT_EQ(end.value(QStringLiteral("exit")).toInt(), 0);
}

// Bound to 127.0.0.1, the server is not reached on another address of the
// same machine.
TEST(CtlServe, ListensOnlyOnTheAddressGiven) {
    SimProcess sim(SimSeed(7));
    ASSERT_TRUE(sim.ok());
    ServeProcess serve({QStringLiteral("--tcp"), sim.tcpTarget()});
    ASSERT_TRUE(serve.port()) << serve.errorOutput().toStdString();
    EXPECT_EQ(ReadInputRegisters(*serve.port(), 1, 0, 1).registers.size(), 1);
    const auto elsewhere = RunMbPoll(
        *serve.port(), 1, {QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-1")}, {},
        QStringLiteral("127.0.0.2"));
    EXPECT_TRUE(elsewhere.registers.isEmpty());
    EXPECT_NE(elsewhere.exitCode, 0) << elsewhere.out.toStdString();
    EXPECT_EQ(serve.Stop(), 0);
}

// An address in use is exit code 3 with the reason; bad options are usage
// errors (2), nothing listened on.
TEST(CtlServe, AnAddressInUseAndBadOptionsEndAtOnce) {
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(taken.serverPort());
    struct Case {
        const char* name;
        QStringList arguments;
        int exitCode;
        QString message;
    };
    const Case cases[] = {
        {"in use",
         {"--modbus", address, "--tcp", "127.0.0.1:1"},
         3,
         QStringLiteral("Cannot listen for Modbus TCP on %1: The bound address is already in "
                        "use.")
             .arg(address)},
        {"no address", {"--tcp", "127.0.0.1:1"}, 2, QStringLiteral("serve needs --modbus")},
        {"bad port",
         {"--modbus", "127.0.0.1:70000", "--tcp", "127.0.0.1:1"},
         2,
         QStringLiteral("the port is a number from 0")},
        {"no sensor", {"--modbus", "127.0.0.1:0"}, 2, QStringLiteral("Name the sensor")},
        {"both",
         {"--modbus", "127.0.0.1:0", "--sensors", "x", "--tcp", "127.0.0.1:1"},
         2,
         QStringLiteral("--tcp goes instead of --sensors")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = testsupport::RunProgram(
            QStringLiteral("kalvoro3ctl"), QStringList{QStringLiteral("serve")} + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

// --mqtt at the same time: the frames reach the broker too, and the state
// goes offline at the clean end.
TEST(CtlServe, PublishesToMqttBesideServing) {
    testsupport::MqttBroker broker;
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    testsupport::MqttSubscriber subscriber(broker, QStringLiteral("kalvoro3/#"));
    ASSERT_TRUE(subscriber.ready());
    SimProcess sim(SimSeed(7));
    ASSERT_TRUE(sim.ok());
    ServeProcess serve({QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--interval"),
                        QStringLiteral("5"), QStringLiteral("--mqtt"), broker.address(),
                        QStringLiteral("--sensor-name"), QStringLiteral("plc-1")});
    ASSERT_TRUE(serve.port()) << serve.errorOutput().toStdString();
    ExpectSimFrame(LiveRegisters(*serve.port(), 1), 7);
    ASSERT_TRUE(WaitUntil(
        [&] { return !subscriber.payloads(QStringLiteral("kalvoro3/plc-1/frame")).isEmpty(); }));
    EXPECT_EQ(serve.Stop(), 0) << serve.errorOutput().toStdString();
    // A clean end: the publisher offline, every frame published.
    const QString availability = QStringLiteral("kalvoro3/plc-1/availability");
    ASSERT_TRUE(WaitUntil([&] {
        const QStringList said = subscriber.payloads(availability);
        return !said.isEmpty() && said.last() == QLatin1String("offline");
    })) << subscriber.payloads(availability).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(serve.errorOutput().contains(QStringLiteral(", 0 dropped.")))
        << serve.errorOutput().toStdString();
}
