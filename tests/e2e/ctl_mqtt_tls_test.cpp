// kalvoro3ctl --mqtt over TLS against a real mosquitto with a TLS listener
// and certificates made by the test: the broker's certificate verified
// against the CA given, its host name included; a foreign CA, a host name
// the certificate does not carry and a missing client certificate are exit
// code 3 with the reason, and no frame leaves the program unencrypted.
#include "support/mqtt_broker.h"
#include "support/sim_process.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using testsupport::BrokerTls;
using testsupport::MqttBroker;
using testsupport::MqttSubscriber;
using testsupport::ProgramPath;
using testsupport::RunProgram;
using testsupport::SimProcess;
using testsupport::TestCertificates;
using testsupport::WaitUntil;

namespace {

// Googletest builds a new fixture for each test, so no certificates or simulator state carry over.
// Brokers are made in the test bodies, because their TLS settings differ; being locals there, they
// are destroyed before the certificates whose paths they were given.
class CtlMqttTls : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a setup problem is not mistaken
    // for a TLS one.
    void SetUp() override {
        ASSERT_TRUE(certificates.ok()) << certificates.log().toStdString();
        ASSERT_TRUE(sim.ok());
    }
    TestCertificates certificates;
    SimProcess sim;
};

TEST_F(CtlMqttTls, TheBrokerIsVerifiedAgainstTheCaWithItsHostName) {
    MqttBroker broker(
        BrokerTls{certificates.ca(), certificates.serverCert(), certificates.serverKey()});
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    // Subscribed and ready before the first run, so that a frame published early is not missed and
    // an empty topic really means nothing was published.
    MqttSubscriber subscriber(broker, QStringLiteral("kalvoro3/#"));
    ASSERT_TRUE(subscriber.ready());
    const QString port = QString::number(broker.tlsPort());
    const struct {
        QString host;
        QString ca;
        int exitCode;
        const char* said;
    } cases[] = {
        {QStringLiteral("localhost"), certificates.ca(), 0, "3 frames published to localhost:"},
        {QStringLiteral("localhost"), certificates.foreignCa(), 3,
         "The broker's certificate does not verify: self-signed certificate in certificate "
         "chain."},
        {QStringLiteral("127.0.0.1"), certificates.ca(), 3,
         "The broker's certificate does not verify: it is not for the host 127.0.0.1 (host name "
         "mismatch)."},
    };
    for (const auto& c : cases) {
        // One sensor name, and so one topic, per row: "tls-0localhost", "tls-3localhost",
        // "tls-3127.0.0.1". Without that, the three frames of the passing row would show up in the
        // check for the row after it.
        const QString sensor = QStringLiteral("tls-%1").arg(c.exitCode) + c.host;
        const auto run =
            RunProgram(QStringLiteral("kalvoro3ctl"),
                       {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("3"),
                        QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--mqtt"),
                        c.host + QLatin1Char(':') + port, QStringLiteral("--cafile"), c.ca,
                        QStringLiteral("--sensor-name"), sensor});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
        const QString frames = QStringLiteral("kalvoro3/%1/frame").arg(sensor);
        if (c.exitCode == 0) {
            // Delivery to the subscriber is not tied to the program's exit, hence the wait. It
            // ends at three or more, and the exact comparison after it then catches a surplus
            // frame that has already arrived.
            ASSERT_TRUE(WaitUntil([&] { return subscriber.payloads(frames).size() >= 3; }));
            EXPECT_EQ(subscriber.payloads(frames).size(), 3);
        } else {
            EXPECT_TRUE(run.err.startsWith(
                QStringLiteral("Cannot connect to the MQTT broker %1:%2: ").arg(c.host, port)))
                << run.err.toStdString();
            // A failed connection ends the run before any frame is printed, so a script reading
            // stdout gets nothing rather than a partial result.
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_TRUE(subscriber.payloads(frames).isEmpty());
        }
    }
}

// A broker that requires a client certificate takes the one signed by its
// CA (--cert, --key) and refuses a client without one.
TEST_F(CtlMqttTls, ClientCertificate) {
    MqttBroker broker(
        BrokerTls{certificates.ca(), certificates.serverCert(), certificates.serverKey(), true});
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    const QStringList common{QStringLiteral("measure"),
                             QStringLiteral("--count"),
                             QStringLiteral("2"),
                             QStringLiteral("--tcp"),
                             sim.tcpTarget(),
                             QStringLiteral("--mqtt"),
                             QStringLiteral("localhost:%1").arg(broker.tlsPort()),
                             QStringLiteral("--cafile"),
                             certificates.ca()};
    // Exit code 2 is a usage error, a --cert without its --key; 3 covers both a refused connection
    // and a certificate file that cannot be read. The row with empty options runs the common
    // arguments alone, and its text stops at the host, so the reason for the refusal is not pinned
    // down.
    const struct {
        QStringList options;
        int exitCode;
        const char* said;
    } cases[] = {
        {{QStringLiteral("--cert"), certificates.clientCert(), QStringLiteral("--key"),
          certificates.clientKey()},
         0,
         "2 frames published to localhost:"},
        {{}, 3, "Cannot connect to the MQTT broker localhost:"},
        {{QStringLiteral("--cert"), certificates.clientCert()}, 2, "--cert and --key go together."},
        {{QStringLiteral("--cert"), certificates.file(QStringLiteral("none.pem")),
          QStringLiteral("--key"), certificates.clientKey()},
         3,
         "Cannot read "},
    };
    for (const auto& c : cases) {
        const auto run = RunProgram(QStringLiteral("kalvoro3ctl"), common + c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.said))) << run.err.toStdString();
    }
}

// A TLS broker restarted in the middle of a run at QoS 1: the reconnect
// goes through the handshake again (without waiting, as every reconnect),
// the frames taken meanwhile are delivered late, none dropped.
TEST_F(CtlMqttTls, ABrokerRestartIsReconnectedOverTls) {
    MqttBroker broker(
        BrokerTls{certificates.ca(), certificates.serverCert(), certificates.serverKey()});
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    // Started by hand rather than with RunProgram, since the broker has to be stopped and
    // restarted while the program runs. There is no --count, so it measures until terminate().
    // Declared after the broker, it is destroyed first, and QProcess kills a program still running
    // if an assertion leaves the test early.
    QProcess ctl;
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
              {QStringLiteral("measure"), QStringLiteral("--interval"), QStringLiteral("20"),
               QStringLiteral("--qos"), QStringLiteral("1"), QStringLiteral("--tcp"),
               sim.tcpTarget(), QStringLiteral("--mqtt"),
               QStringLiteral("localhost:%1").arg(broker.tlsPort()), QStringLiteral("--cafile"),
               certificates.ca()});
    QString err;
    QByteArray out;
    // Each read returns only what came since the last one, so both texts are appended to; a
    // message split over two reads is still found. The constant true lets the call stand in front
    // of a condition in WaitUntil.
    const auto collect = [&] {
        err += QString::fromLocal8Bit(ctl.readAllStandardError());
        out += ctl.readAllStandardOutput();
        return true;
    };
    ASSERT_TRUE(WaitUntil([&] { return collect() && out.count('\n') >= 10; }));
    broker.stop();
    ASSERT_TRUE(WaitUntil([&] {
        return collect() && err.contains(QStringLiteral("Lost the MQTT"));
    })) << err.toStdString();
    // Lines on stdout count the frames taken. If 14 are there when the loss is reported, the
    // broker stays down until there are 24, so at least ten frames can only be delivered after the
    // restart.
    const qsizetype takenWhenLost = out.count('\n');
    ASSERT_TRUE(WaitUntil([&] { return collect() && out.count('\n') >= takenWhenLost + 10; }));
    ASSERT_TRUE(broker.start());
    ASSERT_TRUE(
        WaitUntil([&] { return collect() && err.contains(QStringLiteral("is back.")); }, 20000))
        << err.toStdString();
    ctl.terminate();
    ASSERT_TRUE(ctl.waitForFinished(15000));
    // Needed once more after the exit: the summary is written at the end of the run, and the line
    // count compared below must be complete.
    collect();
    // The groups are the frames published, those of them delivered late, and those dropped, as in
    // "40 frames published to localhost:40001 (12 of them delivered late), 0 dropped."
    const QRegularExpressionMatch summary =
        QRegularExpression(QStringLiteral("(\\d+) frames published to localhost:\\d+ \\((\\d+) of "
                                          "them delivered late\\), (\\d+) dropped\\."))
            .match(err);
    ASSERT_TRUE(summary.hasMatch()) << err.toStdString();
    // Equal counts mean that every frame printed was also published, the ones taken during the
    // outage included.
    EXPECT_EQ(summary.captured(1).toLongLong(), out.count('\n')) << err.toStdString();
    EXPECT_GE(summary.captured(2).toLongLong(), 10) << err.toStdString();
    EXPECT_EQ(summary.captured(3).toLongLong(), 0) << err.toStdString();
    EXPECT_EQ(ctl.exitCode(), 0) << err.toStdString();
}

// With --cafile the port is 8883 unless given: the message names it.
TEST_F(CtlMqttTls, TlsPortByDefault) {
    // No broker is started here. The comparison ends before the reason, so the test does not
    // depend on why port 8883 fails: with nothing listening the connection is refused, and a
    // server that did answer would not have a certificate from this test's CA.
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("1"),
                    QStringLiteral("--tcp"), sim.tcpTarget(), QStringLiteral("--mqtt"),
                    QStringLiteral("127.0.0.1"), QStringLiteral("--cafile"), certificates.ca()});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.startsWith(QStringLiteral("Cannot connect to the MQTT broker 127.0.0.1:8883: ")))
        << run.err.toStdString();
}

} // namespace
