// kalvoro3ctl --mqtt's client ids, discovery and broker faults against a real
// mosquitto on 127.0.0.1: Home Assistant's discovery messages stay retained
// for a subscriber that comes later; a client id taken over by another
// connection is told as such; under --sensors every sensor has a client id
// of its own, and a broker that cannot be reached is told as a broker fault
// in every row, not as a sensor's.
#include "support/mqtt_broker.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testsupport::MqttBroker;
using testsupport::MqttSubscriber;
using testsupport::ProgramPath;
using testsupport::RunProgram;
using testsupport::SimProcess;
using testsupport::WaitUntil;

namespace {

QJsonObject ParseObject(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Discovery's configs are retained: a subscriber that comes after the run
// finds one per entity, pointing at the run's topics and its availability.
TEST(CtlMqttDiscovery, RetainedConfigsForEachEntity) {
    MqttBroker broker;
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    SimProcess sim;
    ASSERT_TRUE(sim.ok());
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("3"),
                    QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--mqtt"),
                    broker.address(), QStringLiteral("--sensor-name"), QStringLiteral("ofen-1"),
                    QStringLiteral("--ha-discovery")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    MqttSubscriber later(broker, QStringLiteral("homeassistant/#"));
    ASSERT_TRUE(later.ready());
    const QString node = QStringLiteral("homeassistant/sensor/kalvoro3_ofen-1/");
    for (const char* object : {"x", "y", "intensity", "color", "state"}) {
        const QString topic = node + QLatin1String(object) + QStringLiteral("/config");
        ASSERT_TRUE(WaitUntil([&] { return !later.payloads(topic).isEmpty(); })) << object;
        const QJsonObject config = ParseObject(later.payloads(topic).constFirst());
        const bool state = QLatin1String(object) == QLatin1String("state");
        EXPECT_EQ(config.value(QStringLiteral("state_topic")).toString(),
                  state ? QStringLiteral("kalvoro3/ofen-1/state")
                        : QStringLiteral("kalvoro3/ofen-1/frame"));
        EXPECT_EQ(config.value(QStringLiteral("availability_topic")).toString(),
                  QStringLiteral("kalvoro3/ofen-1/availability"));
        EXPECT_EQ(config.value(QStringLiteral("unique_id")).toString(),
                  QStringLiteral("kalvoro3_ofen-1_") + QLatin1String(object));
    }
}

// A second connection with the same client id: the broker hands the id to
// it, and the first run says so (mosquitto 2.0 only closes the connection;
// a broker that tells the reason is told as "session taken over").
TEST(CtlMqttClientId, ATakenOverClientIdIsTold) {
    MqttBroker broker;
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    SimProcess first;
    SimProcess second;
    ASSERT_TRUE(first.ok() && second.ok());
    MqttSubscriber subscriber(broker, QStringLiteral("kalvoro3/#"));
    ASSERT_TRUE(subscriber.ready());
    QProcess running;
    running.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
                  {QStringLiteral("measure"), QStringLiteral("--interval"), QStringLiteral("20"),
                   QStringLiteral("--tcp"), first.tcpTarget(), QStringLiteral("--mqtt"),
                   broker.address(), QStringLiteral("--client-id"), QStringLiteral("station-7"),
                   QStringLiteral("--sensor-name"), QStringLiteral("a")});
    ASSERT_TRUE(WaitUntil(
        [&] { return subscriber.payloads(QStringLiteral("kalvoro3/a/frame")).size() >= 3; }));
    const auto other =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("3"),
                    QStringLiteral("--tcp"), second.tcpTarget(), QStringLiteral("--mqtt"),
                    broker.address(), QStringLiteral("--client-id"), QStringLiteral("station-7"),
                    QStringLiteral("--sensor-name"), QStringLiteral("b")});
    EXPECT_TRUE(other.err.contains(QStringLiteral("frames published to")))
        << other.err.toStdString();
    QString err;
    EXPECT_TRUE(WaitUntil([&] {
        err += QString::fromLocal8Bit(running.readAllStandardError());
        return err.contains(QStringLiteral("The broker closed the connection (as it does when "
                                           "another connection takes the client id station-7)."));
    })) << err.toStdString();
    running.terminate();
    ASSERT_TRUE(running.waitForFinished(15000));
}

// A broker that admits client ids by their prefix: another is refused, and
// the refusal names the client id; exit code 3.
TEST(CtlMqttClientId, ARefusedClientIdIsNamed) {
    MqttBroker broker(false, {}, "clientid_prefixes plant-\n");
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    SimProcess sim;
    ASSERT_TRUE(sim.ok());
    const struct {
        const char* id;
        int exitCode;
        const char* said;
    } cases[] = {
        {"station-1", 3,
         "The broker refused the connection of the client id station-1: Not authorized."},
        {"plant-1", 0, "2 frames published to"},
    };
    for (const auto& c : cases) {
        const auto run =
            RunProgram(QStringLiteral("kalvoro3ctl"),
                       {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("2"),
                        QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--mqtt"),
                        broker.address(), QStringLiteral("--client-id"), QLatin1String(c.id)});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
    }
}

class CtlMqttSensors : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            sims.push_back(std::make_unique<SimProcess>());
            ASSERT_TRUE(sims.back()->ok());
        }
        sensorsFile = dir.filePath(QStringLiteral("sensors.txt"));
        QFile file(sensorsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("st-1 tcp %1\nst-2 tcp %2\n")
                       .arg(sims[0]->tcpTarget(), sims[1]->tcpTarget())
                       .toUtf8());
    }
    QTemporaryDir dir;
    std::vector<std::unique_ptr<SimProcess>> sims;
    QString sensorsFile;
};

// One --client-id for the whole line: each sensor connects under the id
// with its name appended, so neither throws the other out and every frame
// of both arrives.
TEST_F(CtlMqttSensors, EachSensorHasItsOwnClientId) {
    MqttBroker broker;
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    MqttSubscriber subscriber(broker, QStringLiteral("line/#"));
    ASSERT_TRUE(subscriber.ready());
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("measure"), QStringLiteral("--sensors"), sensorsFile,
                    QStringLiteral("--count"), QStringLiteral("40"), QStringLiteral("--mqtt"),
                    broker.address(), QStringLiteral("--topic"), QStringLiteral("line"),
                    QStringLiteral("--client-id"), QStringLiteral("station-9")});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    for (const QString& name : {QStringLiteral("st-1"), QStringLiteral("st-2")}) {
        const QString topic = QStringLiteral("line/%1/frame").arg(name);
        ASSERT_TRUE(WaitUntil([&] { return subscriber.payloads(topic).size() >= 40; }));
        EXPECT_EQ(subscriber.payloads(topic).size(), 40);
        EXPECT_TRUE(broker.log().contains(QStringLiteral(" as station-9-%1 ").arg(name)))
            << broker.log().toStdString();
    }
    EXPECT_FALSE(broker.log().contains(QStringLiteral("already connected")))
        << broker.log().toStdString();
}

// No broker where --mqtt points: every row says the broker failed, with the
// broker's address, and the sensors are not blamed.
TEST_F(CtlMqttSensors, AnUnreachableBrokerIsABrokerFaultInEveryRow) {
    const quint16 port = testsupport::FreeLoopbackPort();
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("measure"), QStringLiteral("--sensors"), sensorsFile,
                    QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--json"),
                    QStringLiteral("--mqtt"), QStringLiteral("127.0.0.1:%1").arg(port)});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    const QJsonObject results =
        ParseObject(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0));
    const QJsonArray rows = results.value(QStringLiteral("sensors")).toArray();
    ASSERT_EQ(rows.size(), 2) << run.out.toStdString();
    for (const QJsonValue& row : rows) {
        EXPECT_EQ(row[QStringLiteral("result")].toString(), QStringLiteral("broker failed"));
        EXPECT_TRUE(row[QStringLiteral("detail")].toString().startsWith(
            QStringLiteral("Cannot connect to the MQTT broker 127.0.0.1:%1: ").arg(port)))
            << row[QStringLiteral("detail")].toString().toStdString();
    }
}

} // namespace
