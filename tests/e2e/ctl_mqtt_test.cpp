// kalvoro3ctl --mqtt against a real mosquitto broker on 127.0.0.1: every frame
// arrives as the line measure --json prints, byte for byte, numbered and
// timed; availability and the sensor's state are retained, with the last
// will when the publisher dies; a broker restarted in the middle of a run
// gets the frames again and, shorter than the queue, loses none (the seq
// numbers show it); bad options and an unreachable broker end with their
// exit codes.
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
    kUtcUs(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{6}Z$"));

struct Summary {
    long long published = -1;
    long long late = -1;
    long long dropped = -1;
    friend bool operator==(const Summary&, const Summary&) = default;
};

// "P frames published to HOST:PORT (L of them delivered late), D dropped."
// from stderr.
Summary PublishedSummary(const QString& err) {
    const QRegularExpression summary(QStringLiteral(
        "(\\d+) frames published to \\S+ \\((\\d+) of them delivered late\\), (\\d+) dropped\\."));
    const QRegularExpressionMatch m = summary.match(err);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toLongLong(), m.captured(2).toLongLong(), m.captured(3).toLongLong()};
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

// The frames on the broker are the lines measure --json printed in the same
// run, byte for byte, with the sensor's name added: the frame's fields, seq 1
// to 25, the time with microseconds. The publisher was online, then offline;
// the sensor had no frame, was live, and had no frame again at the end.
TEST_P(CtlMqtt, FramesArriveAsTheMeasureJsonLines) {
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
    const QStringList printed = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(printed.size(), 25);
    const QString frameTopic = QStringLiteral("plant/line-1/frame");
    ASSERT_TRUE(WaitUntil([&] { return subscriber.payloads(frameTopic).size() >= 25; }));
    const QStringList received = subscriber.payloads(frameTopic);
    ASSERT_EQ(received.size(), 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(received[i], printed[i].chopped(1) + QStringLiteral(",\"sensor\":\"line-1\"}"));
        const QJsonObject frame = Parse(received[i]);
        EXPECT_EQ(frame.value(QStringLiteral("schema")).toInt(), 3);
        EXPECT_EQ(frame.value(QStringLiteral("seq")).toInteger(), i + 1);
        const QString time = frame.value(QStringLiteral("time")).toString();
        EXPECT_TRUE(kUtcUs.match(time).hasMatch()) << time.toStdString();
        EXPECT_TRUE(frame.contains(QStringLiteral("rawBlue")));
    }
    const QString state = QStringLiteral("plant/line-1/state");
    const QString availability = QStringLiteral("plant/line-1/availability");
    ASSERT_TRUE(WaitUntil([&] {
        return subscriber.payloads(state).size() >= 3 &&
               subscriber.payloads(availability).size() >= 2;
    }));
    EXPECT_EQ(subscriber.payloads(state),
              (QStringList{QStringLiteral("{\"state\":\"no frame\"}"),
                           QStringLiteral("{\"state\":\"live\"}"),
                           QStringLiteral("{\"state\":\"no frame\"}")}));
    EXPECT_EQ(subscriber.payloads(availability),
              (QStringList{QStringLiteral("online"), QStringLiteral("offline")}));
    EXPECT_EQ(PublishedSummary(run.err), (Summary{25, 0, 0})) << run.err.toStdString();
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
    EXPECT_EQ(summary.value(QStringLiteral("deliveredLate")).toInteger(), 0);
    const QString topic = QStringLiteral("kalvoro3/Line_2_A/frame");
    ASSERT_TRUE(WaitUntil([&] { return subscriber.payloads(topic).size() >= 4; }));
    const QList<QJsonObject> frames = ParseAll(subscriber.payloads(topic));
    ASSERT_EQ(frames.size(), 4);
    for (const QJsonObject& frame : frames) {
        EXPECT_EQ(frame.value(QStringLiteral("sensor")).toString(), QStringLiteral("Line 2/A"));
        EXPECT_TRUE(frame.contains(QStringLiteral("rawBlue")));
    }
}

// A publisher killed with SIGKILL leaves "offline" retained on the
// availability topic through its will, and the sensor's last state, live:
// a subscriber that comes afterwards sees both.
TEST_F(CtlMqtt, KilledPublisherLeavesOfflineRetained) {
    QProcess ctl;
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
              {QStringLiteral("measure"), QStringLiteral("--interval"), QStringLiteral("20"),
               QStringLiteral("--tcp"), sim->tcpTarget(), QStringLiteral("--mqtt"),
               broker.address(), QStringLiteral("--sensor-name"), QStringLiteral("s9")});
    const QString availability = QStringLiteral("kalvoro3/s9/availability");
    {
        MqttSubscriber watching(broker, QStringLiteral("kalvoro3/s9/#"));
        ASSERT_TRUE(watching.ready());
        ASSERT_TRUE(WaitUntil(
            [&] { return watching.payloads(QStringLiteral("kalvoro3/s9/frame")).size() >= 3; }));
        EXPECT_EQ(watching.payloads(availability).value(0), QStringLiteral("online"));
    }
    ctl.kill();
    ASSERT_TRUE(ctl.waitForFinished(5000));
    // The will is sent once the broker sees the connection end.
    QStringList retained;
    ASSERT_TRUE(WaitUntil([&] {
        MqttSubscriber fresh(broker, QStringLiteral("kalvoro3/s9/#"));
        fresh.ready();
        retained =
            fresh.payloads(availability) + fresh.payloads(QStringLiteral("kalvoro3/s9/state"));
        return retained ==
               QStringList{QStringLiteral("offline"), QStringLiteral("{\"state\":\"live\"}")};
    })) << retained.join(' ').toStdString();
}

// Without --password-file the password comes from the environment.
TEST(CtlMqttLogin, PasswordFromTheEnvironment) {
    MqttBroker broker(false, {{QStringLiteral("station"), QStringLiteral("Richtig-7")}});
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    SimProcess sim;
    ASSERT_TRUE(sim.ok());
    const struct {
        const char* password;
        int exitCode;
        const char* said;
    } cases[] = {
        {"Richtig-7", 0, "2 frames published to"},
        {"Falsch-8", 3, "The broker refused the connection: Not authorized."},
    };
    for (const auto& c : cases) {
        qputenv("KALVORO3_MQTT_PASSWORD", c.password);
        const auto run =
            RunProgram(QStringLiteral("kalvoro3ctl"),
                       {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("2"),
                        QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--mqtt"),
                        broker.address(), QStringLiteral("--username"), QStringLiteral("station")});
        qunsetenv("KALVORO3_MQTT_PASSWORD");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
        EXPECT_FALSE((run.out + run.err).contains(QLatin1String(c.password)));
    }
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
        {{QStringLiteral("--mqtt"), QStringLiteral("[ ]:1883")}, "--mqtt [ ]:1883: the host is"},
        {{QStringLiteral("--mqtt"), QStringLiteral("bro ker")}, "--mqtt bro ker: the host is"},
        {{QStringLiteral("--mqtt"), QStringLiteral("127.0.0.1:+5")}, "the port is a number"},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--client-id"), QString(70000, 'c')},
         "--client-id is longer than MQTT's limit of 65535 bytes."},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--client-id"), QStringLiteral("a\x01b")},
         "--client-id takes no control characters."},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--topic"), QStringLiteral("plant/+")},
         "--topic takes a topic prefix without '+', '#' or control characters."},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--topic"), QStringLiteral("pl\tant")},
         "--topic takes a topic prefix without '+', '#' or control characters."},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--sensor-name"), QString(70000, 's')},
         "make topics longer than MQTT's limit of 65535 bytes."},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--username"), QString(70000, 'u'),
          QStringLiteral("--password-file"), passwordFile},
         "--username is longer than MQTT's limit of 65535 bytes."},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--queue"), QStringLiteral("0")},
         "--queue takes a number of frames, 1 or more."},
        {{QStringLiteral("--mqtt"), mqtt, QStringLiteral("--cert"), passwordFile,
          QStringLiteral("--key"), passwordFile},
         "--cert and --key go with --cafile FILE (TLS)."},
        {{QStringLiteral("--cafile"), passwordFile}, "--cafile goes with --mqtt"},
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
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE((run.out + run.err).contains(QStringLiteral("Geheim")));
}

// A link fault of the sensor shows on the state topic with the link's
// report, after "live"; the end leaves "no frame" with the fault's reason
// kept, while availability says only where the publisher stands.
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
    ASSERT_TRUE(WaitUntil([&] { return subscriber.payloads(topic).size() >= 4; }));
    const QList<QJsonObject> states = ParseAll(subscriber.payloads(topic));
    ASSERT_EQ(states.size(), 4);
    EXPECT_EQ(states[0], Parse(QStringLiteral("{\"state\":\"no frame\"}")));
    EXPECT_EQ(states[1], Parse(QStringLiteral("{\"state\":\"live\"}")));
    EXPECT_EQ(states[2].value(QStringLiteral("state")).toString(), QStringLiteral("fault"));
    // The same report the operator reads on stderr.
    const QString text = states[2].value(QStringLiteral("text")).toString();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(run.err.contains(text)) << text.toStdString() << run.err.toStdString();
    EXPECT_EQ(states[3], (QJsonObject{{QStringLiteral("state"), QStringLiteral("no frame")},
                                      {QStringLiteral("lastFault"), text}}));
    EXPECT_EQ(subscriber.payloads(QStringLiteral("kalvoro3/kalvoro3/availability")),
              (QStringList{QStringLiteral("online"), QStringLiteral("offline")}));
    const Summary summary = PublishedSummary(run.err);
    EXPECT_EQ(summary.dropped, 0);
    EXPECT_EQ(subscriber.payloads(QStringLiteral("kalvoro3/kalvoro3/frame")).size(),
              summary.published);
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
        {"Falsch-8", 3, "The broker refused the connection: Not authorized."},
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

// The broker stops and starts again in the middle of a run at QoS 1, for
// less time than the queue lasts: the run goes on, says so on stderr and on
// the availability topic, holds the frames taken meanwhile and delivers
// them late; nothing is dropped. A subscriber with a persistent session (the
// broker keeps its messages across the restart) receives every seq from 1 to
// the number of frames taken (the lines measure printed), with no gap; a
// frame acknowledged late may come twice, as the same seq. Without --json,
// whose object on stderr comes only at the end, the lost and regained broker
// show on stderr as they happen.
TEST(CtlMqttRestart, BrokerRestartShorterThanTheQueueLosesNothing) {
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
    const Summary summary = PublishedSummary(err);
    EXPECT_EQ(summary.published, taken) << err.toStdString();
    EXPECT_EQ(summary.dropped, 0) << err.toStdString();
    EXPECT_GE(summary.late, 10) << err.toStdString();
    EXPECT_EQ(ctl.exitCode(), 0) << err.toStdString();
    QSet<qint64> seqs;
    WaitUntil([&] {
        for (const QString& payload : subscriber->payloads(frames))
            seqs.insert(Parse(payload).value(QStringLiteral("seq")).toInteger());
        return seqs.size() >= taken;
    });
    EXPECT_EQ(seqs.size(), taken);
    for (qint64 seq = 1; seq <= taken; ++seq)
        EXPECT_TRUE(seqs.contains(seq)) << seq;
    const QStringList availability =
        subscriber->payloads(QStringLiteral("kalvoro3/kalvoro3/availability"));
    EXPECT_GE(availability.count(QStringLiteral("online")), 2)
        << availability.join(' ').toStdString();
}

} // namespace
