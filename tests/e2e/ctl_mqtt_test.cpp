// kalvoro3ctl --mqtt against a real mosquitto broker on 127.0.0.1: every frame
// arrives as the object measure --json prints, with the sensor's name and the
// time; the link state is retained, with the last will when the publisher
// dies; a broker restarted in the middle of a run gets the frames again, and
// the frames the run counts as not published are exactly those that never
// arrived; bad options and an unreachable broker end with their exit codes.
#include "support/mqtt_broker.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using testsupport::MqttBroker;
using testsupport::MqttSubscriber;
using testsupport::ProgramPath;
using testsupport::RunProgram;
using testsupport::SimProcess;
using testsupport::WaitUntil;

namespace {

QJsonObject Parse(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QList<QJsonObject> ParseAll(const QStringList& lines) {
    QList<QJsonObject> objects;
    for (const QString& line : lines)
        objects.append(Parse(line));
    return objects;
}

const QRegularExpression
    kUtcMs(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"));

// "P frames published to HOST:PORT, N not published." from stderr.
std::pair<long long, long long> PublishedSummary(const QString& err) {
    const QRegularExpression summary(
        QStringLiteral("(\\d+) frames published to \\S+, (\\d+) not published\\."));
    const QRegularExpressionMatch m = summary.match(err);
    if (!m.hasMatch())
        return {-1, -1};
    return {m.captured(1).toLongLong(), m.captured(2).toLongLong()};
}

class CtlMqtt : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
        ASSERT_TRUE(sim->ok());
    }
    MqttBroker broker;
    std::unique_ptr<SimProcess> sim =
        std::make_unique<SimProcess>(QStringList{QStringLiteral("--seed"), QStringLiteral("7")});
};

// The frames on the broker are those measure --json printed in the same run,
// plus the sensor's name and the time; the state went connected, then offline.
TEST_P(CtlMqtt, FramesArriveAsTheMeasureJsonObjects) {
    MqttSubscriber subscriber(broker, QStringLiteral("plant/#"));
    ASSERT_TRUE(subscriber.ready());
    const int qos = GetParam();
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("25"),
                    QStringLiteral("--json"), QStringLiteral("--tcp"), sim->tcpTarget(),
                    QStringLiteral("--mqtt"), broker.address(), QStringLiteral("--topic"),
                    QStringLiteral("plant"), QStringLiteral("--sensor-name"),
                    QStringLiteral("line-1"), QStringLiteral("--qos"), QString::number(qos)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QJsonObject> printed = ParseAll(run.out.split('\n', Qt::SkipEmptyParts));
    ASSERT_EQ(printed.size(), 25);
    const QString frameTopic = QStringLiteral("plant/line-1/frame");
    ASSERT_TRUE(WaitUntil([&] { return subscriber.payloads(frameTopic).size() >= 25; }));
    const QList<QJsonObject> received = ParseAll(subscriber.payloads(frameTopic));
    ASSERT_EQ(received.size(), 25);
    for (int i = 0; i < 25; ++i) {
        QJsonObject frame = received[i];
        EXPECT_EQ(frame.take(QStringLiteral("sensor")).toString(), QStringLiteral("line-1"));
        const QString time = frame.take(QStringLiteral("time")).toString();
        EXPECT_TRUE(kUtcMs.match(time).hasMatch()) << time.toStdString();
        EXPECT_EQ(frame, printed[i]) << i;
    }
    ASSERT_TRUE(WaitUntil(
        [&] { return subscriber.payloads(QStringLiteral("plant/line-1/state")).size() >= 2; }));
    EXPECT_EQ(subscriber.payloads(QStringLiteral("plant/line-1/state")),
              (QStringList{QStringLiteral("{\"state\":\"connected\"}"),
                           QStringLiteral("{\"state\":\"offline\"}")}));
    EXPECT_EQ(PublishedSummary(run.err), std::make_pair(25LL, 0LL)) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Qos, CtlMqtt, ::testing::Values(0, 1));

// record publishes the frames it records under its PANEL ID; the summary
// counts them.
TEST_F(CtlMqtt, RecordPublishesUnderThePanelId) {
    MqttSubscriber subscriber(broker, QStringLiteral("kalvoro3/#"));
    ASSERT_TRUE(subscriber.ready());
    QTemporaryDir dir;
    const auto run = RunProgram(
        QStringLiteral("kalvoro3ctl"),
        {QStringLiteral("record"), QStringLiteral("--count"), QStringLiteral("4"),
         QStringLiteral("--out"), dir.filePath(QStringLiteral("r.txt")),
         QStringLiteral("--panel-id"), QStringLiteral("Line 2/A"), QStringLiteral("--json"),
         QStringLiteral("--tcp"), sim->tcpTarget(), QStringLiteral("--mqtt"), broker.address()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject summary = Parse(run.out.split('\n', Qt::SkipEmptyParts).last());
    EXPECT_EQ(summary.value(QStringLiteral("published")).toInteger(), 4);
    EXPECT_EQ(summary.value(QStringLiteral("notPublished")).toInteger(), 0);
    const QString topic = QStringLiteral("kalvoro3/Line_2_A/frame");
    ASSERT_TRUE(WaitUntil([&] { return subscriber.payloads(topic).size() >= 4; }));
    const QList<QJsonObject> frames = ParseAll(subscriber.payloads(topic));
    ASSERT_EQ(frames.size(), 4);
    for (const QJsonObject& frame : frames) {
        EXPECT_EQ(frame.value(QStringLiteral("sensor")).toString(), QStringLiteral("Line 2/A"));
        EXPECT_TRUE(frame.contains(QStringLiteral("rawBlue")));
    }
}

// A publisher killed with SIGKILL leaves "offline" retained through its will:
// a subscriber that comes afterwards sees it.
TEST_F(CtlMqtt, KilledPublisherLeavesOfflineRetained) {
    QProcess ctl;
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
              {QStringLiteral("measure"), QStringLiteral("--interval"), QStringLiteral("20"),
               QStringLiteral("--tcp"), sim->tcpTarget(), QStringLiteral("--mqtt"),
               broker.address(), QStringLiteral("--sensor-name"), QStringLiteral("s9")});
    {
        MqttSubscriber watching(broker, QStringLiteral("kalvoro3/s9/#"));
        ASSERT_TRUE(watching.ready());
        ASSERT_TRUE(WaitUntil(
            [&] { return watching.payloads(QStringLiteral("kalvoro3/s9/frame")).size() >= 3; }));
        EXPECT_EQ(watching.payloads(QStringLiteral("kalvoro3/s9/state")).value(0),
                  QStringLiteral("{\"state\":\"connected\"}"));
    }
    ctl.kill();
    ASSERT_TRUE(ctl.waitForFinished(5000));
    // The will is sent once the broker sees the connection end.
    QString state;
    ASSERT_TRUE(WaitUntil([&] {
        MqttSubscriber fresh(broker, QStringLiteral("kalvoro3/s9/state"));
        WaitUntil([&] { return !fresh.payloads(QStringLiteral("kalvoro3/s9/state")).isEmpty(); },
                  1000);
        state = fresh.payloads(QStringLiteral("kalvoro3/s9/state")).value(0);
        return state == QStringLiteral("{\"state\":\"offline\"}");
    })) << state.toStdString();
}

// Bad options are usage errors; a password never shows in any output.
TEST_F(CtlMqtt, BadOptionsAreUsageErrors) {
    QTemporaryDir dir;
    const QString passwordFile = dir.filePath(QStringLiteral("pw"));
    QFile file(passwordFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Geheim-42\n");
    file.close();
    const QString missing = dir.filePath(QStringLiteral("none"));
    const QString mqtt = broker.address();
    const struct {
        QStringList options;
        const char* said;
    } cases[] = {
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--qos"), QStringLiteral("2")},
         "--qos takes 0 or 1."},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--username"), QStringLiteral("u")},
         "--username needs --password-file"},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--username"), QStringLiteral("u"),
          QStringLiteral("--password-file"), missing},
         "Cannot read the password file"},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--password-file"), passwordFile},
         "--password-file goes with --username"},
        {{QStringLiteral("--qos"), QStringLiteral("1")}, "--qos goes with --mqtt"},
        {{QStringLiteral("--mqtt"), QStringLiteral("127.0.0.1:99999")}, "the port is a number"},
    };
    for (const auto& c : cases) {
        for (const QString& command : {QStringLiteral("measure"), QStringLiteral("record")}) {
            QStringList arguments{command, QStringLiteral("--tcp"), sim->tcpTarget(),
                                  QStringLiteral("--out"), dir.filePath(QStringLiteral("r.txt"))};
            if (command == QLatin1String("measure"))
                arguments = QStringList{command, QStringLiteral("--tcp"), sim->tcpTarget()};
            const auto run = RunProgram(QStringLiteral("kalvoro3ctl"), arguments + c.options);
            EXPECT_EQ(run.exitCode, 2) << c.said << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
            EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("Geheim")));
        }
    }
}

// A broker that cannot be reached at the start is exit code 3 with its
// address and the reason; the password in use shows nowhere.
TEST_F(CtlMqtt, UnreachableBrokerIsExitThree) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("pw")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Geheim-42\n");
    file.close();
    const quint16 port = testsupport::FreeLoopbackPort();
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("1"),
                    QStringLiteral("--tcp"), sim->tcpTarget(), QStringLiteral("--mqtt"),
                    QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--username"),
                    QStringLiteral("u"), QStringLiteral("--password-file"), file.fileName()});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("Cannot connect to the MQTT broker 127.0.0.1:%1: "
                                                "Connection refused")
                                     .arg(port));
    EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("Geheim")));
}

// A link fault of the sensor shows on the state topic with the link's
// report, between "connected" and the "offline" of the end.
TEST(CtlMqttState, LinkFaultOnTheStateTopic) {
    MqttBroker broker;
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    SimProcess sim({QStringLiteral("--fault"), QStringLiteral("data-crc"),
                    QStringLiteral("--fault-after"), QStringLiteral("5"),
                    QStringLiteral("--fault-count"), QStringLiteral("1"),
                    QStringLiteral("--fault-order"), QStringLiteral("8")});
    ASSERT_TRUE(sim.ok());
    MqttSubscriber subscriber(broker, QStringLiteral("kalvoro3/#"));
    ASSERT_TRUE(subscriber.ready());
    const auto run = RunProgram(QStringLiteral("kalvoro3ctl"),
                                {QStringLiteral("measure"), QStringLiteral("--count"),
                                 QStringLiteral("10"), QStringLiteral("--tcp"), sim.tcpTarget(),
                                 QStringLiteral("--mqtt"), broker.address()});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QString topic = QStringLiteral("kalvoro3/kalvoro3/state");
    ASSERT_TRUE(WaitUntil([&] { return subscriber.payloads(topic).size() >= 3; }));
    const QList<QJsonObject> states = ParseAll(subscriber.payloads(topic));
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(states[0], Parse(QStringLiteral("{\"state\":\"connected\"}")));
    EXPECT_EQ(states[1].value(QStringLiteral("state")).toString(), QStringLiteral("fault"));
    // The same report the operator reads on stderr.
    const QString text = states[1].value(QStringLiteral("text")).toString();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(run.err.contains(text)) << text.toStdString() << run.err.toStdString();
    EXPECT_EQ(states[2], Parse(QStringLiteral("{\"state\":\"offline\"}")));
    const auto [published, notPublished] = PublishedSummary(run.err);
    EXPECT_EQ(notPublished, 0);
    EXPECT_EQ(subscriber.payloads(QStringLiteral("kalvoro3/kalvoro3/frame")).size(), published);
}

// A broker that admits only known users: the password from the file lets
// the frames through; a wrong one is refused with the broker's reason and exit
// code 3. Neither password shows in any output.
TEST(CtlMqttLogin, PasswordFromTheFile) {
    MqttBroker broker(false, {{QStringLiteral("station"), QStringLiteral("Richtig-7")}});
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    SimProcess sim;
    ASSERT_TRUE(sim.ok());
    QTemporaryDir dir;
    const struct {
        const char* password;
        int exitCode;
        const char* said;
    } cases[] = {
        {"Richtig-7", 0, "2 frames published to"},
        {"Falsch-8", 3, "Cannot connect to the MQTT broker"},
    };
    for (const auto& c : cases) {
        QFile file(dir.filePath(QStringLiteral("pw")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(c.password) + '\n');
        file.close();
        const auto run =
            RunProgram(QStringLiteral("kalvoro3ctl"),
                       {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("2"),
                        QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--mqtt"),
                        broker.address(), QStringLiteral("--username"), QStringLiteral("station"),
                        QStringLiteral("--password-file"), file.fileName()});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
        EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("Richtig")));
        EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("Falsch")));
    }
}

// The broker stops and starts again in the middle of a run at QoS 1: the run
// goes on, says so on stderr and on the state topic, and the frames it
// counts as published are exactly the distinct frames a subscriber with a
// persistent session received (the broker keeps its messages across the
// restart); published plus not published are all frames taken (the lines
// measure printed). Without --json, whose object on stderr comes only at the
// end, the lost and regained broker show on stderr as they happen.
TEST(CtlMqttRestart, BrokerRestartLosesNoUncountedFrame) {
    MqttBroker broker(true);
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    SimProcess sim;
    ASSERT_TRUE(sim.ok());
    auto subscriber = std::make_unique<MqttSubscriber>(broker, QStringLiteral("kalvoro3/#"),
                                                       QStringLiteral("keeper"));
    ASSERT_TRUE(subscriber->ready());
    QProcess ctl;
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
              {QStringLiteral("measure"), QStringLiteral("--interval"), QStringLiteral("20"),
               QStringLiteral("--qos"), QStringLiteral("1"), QStringLiteral("--tcp"),
               sim.tcpTarget(), QStringLiteral("--mqtt"), broker.address()});
    const QString frames = QStringLiteral("kalvoro3/kalvoro3/frame");
    QString err;
    QByteArray out;
    const auto collect = [&] {
        err += QString::fromLocal8Bit(ctl.readAllStandardError());
        out += ctl.readAllStandardOutput();
    };
    ASSERT_TRUE(WaitUntil([&] { return subscriber->payloads(frames).size() >= 10; }));
    broker.stop();
    ASSERT_TRUE(WaitUntil([&] {
        collect();
        return err.contains(QStringLiteral("Lost the MQTT broker"));
    }));
    const qsizetype takenWhenLost = out.count('\n');
    ASSERT_TRUE(WaitUntil([&] {
        collect();
        return out.count('\n') >= takenWhenLost + 10;
    }));
    ASSERT_TRUE(broker.start());
    ASSERT_TRUE(WaitUntil(
        [&] {
            collect();
            return err.contains(QStringLiteral("is back."));
        },
        20000))
        << err.toStdString();
    const qsizetype receivedWhenBack = subscriber->payloads(frames).size();
    ASSERT_TRUE(WaitUntil(
        [&] { return subscriber->payloads(frames).size() >= receivedWhenBack + 10; }, 20000));
    ctl.terminate();
    ASSERT_TRUE(ctl.waitForFinished(15000));
    collect();
    const qsizetype taken = out.count('\n');
    const auto [published, notPublished] = PublishedSummary(err);
    EXPECT_EQ(published + notPublished, taken) << err.toStdString();
    EXPECT_EQ(ctl.exitCode(), notPublished > 0 ? 1 : 0) << err.toStdString();
    // A frame acknowledged late may come twice (QoS 1): count each time once.
    QSet<QString> distinct;
    WaitUntil([&] {
        for (const QString& payload : subscriber->payloads(frames))
            distinct.insert(Parse(payload).value(QStringLiteral("time")).toString());
        return distinct.size() >= published;
    });
    EXPECT_EQ(distinct.size(), published);
    const QStringList states = subscriber->payloads(QStringLiteral("kalvoro3/kalvoro3/state"));
    EXPECT_GE(states.count(QStringLiteral("{\"state\":\"connected\"}")), 2)
        << states.join(' ').toStdString();
}

} // namespace
