// kalvoro3ctl measure and record --sensors: the frames of every sensor pass
// through as they come, each marked with its sensor's name; with --mqtt each
// sensor publishes under its own name; a stop signal lets every sensor finish
// its record file.
#include "support/ctl_rig.h"
#include "support/mqtt_broker.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <memory>

using testsupport::MqttBroker;
using testsupport::MqttSubscriber;
using testsupport::ProgramPath;
using testsupport::RunProgram;
using testsupport::SensorThreadsOf;
using testsupport::SimProcess;
using testsupport::WaitUntil;

namespace {

class CtlSensorsStream : public ::testing::Test {
protected:
    void SetUp() override {
        // Different seeds: each sensor's frames are its own.
        for (const char* seed : {"3", "11"}) {
            sims.push_back(std::make_unique<SimProcess>(
                QStringList{QStringLiteral("--seed"), QString::fromLatin1(seed)}));
            ASSERT_TRUE(sims.back()->ok()) << sims.back()->errorOutput().toStdString();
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

TEST_F(CtlSensorsStream, EachSensorPublishesItsOwnFramesUnderItsName) {
    MqttBroker broker;
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    MqttSubscriber subscriber(broker, QStringLiteral("line/#"));
    ASSERT_TRUE(subscriber.ready());
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("measure"), QStringLiteral("--sensors"), sensorsFile,
                    QStringLiteral("--count"), QStringLiteral("6"), QStringLiteral("--json"),
                    QStringLiteral("--mqtt"), broker.address(), QStringLiteral("--topic"),
                    QStringLiteral("line")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    // Every line is an object: the frames with their sensor, then the document
    // of the results.
    std::map<QString, QList<QJsonObject>> printed;
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines.mid(0, lines.size() - 1)) {
        QJsonObject frame = QJsonDocument::fromJson(line.toUtf8()).object();
        ASSERT_TRUE(frame.contains(QStringLiteral("red"))) << line.toStdString();
        printed[frame.take(QStringLiteral("sensor")).toString()].append(frame);
    }
    const QJsonObject results = QJsonDocument::fromJson(lines.last().toUtf8()).object();
    EXPECT_EQ(results.value(QStringLiteral("command")).toString(), QStringLiteral("measure"));
    EXPECT_EQ(results.value(QStringLiteral("failed")).toArray(), QJsonArray());
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_NE(printed[QStringLiteral("st-1")], printed[QStringLiteral("st-2")]);

    for (const QString& name : {QStringLiteral("st-1"), QStringLiteral("st-2")}) {
        ASSERT_EQ(printed[name].size(), 6) << name.toStdString();
        const QString topic = QStringLiteral("line/%1/frame").arg(name);
        ASSERT_TRUE(WaitUntil([&] { return subscriber.payloads(topic).size() >= 6; }))
            << name.toStdString();
        const QStringList received = subscriber.payloads(topic);
        ASSERT_EQ(received.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QJsonObject frame = QJsonDocument::fromJson(received[i].toUtf8()).object();
            EXPECT_EQ(frame.take(QStringLiteral("sensor")).toString(), name);
            EXPECT_EQ(frame, printed[name][i]) << name.toStdString() << " frame " << i;
        }
        ASSERT_TRUE(WaitUntil([&] {
            return subscriber.payloads(QStringLiteral("line/%1/availability").arg(name)).size() >=
                   2;
        }));
        EXPECT_EQ(subscriber.payloads(QStringLiteral("line/%1/availability").arg(name)).last(),
                  QStringLiteral("offline"));
    }
}

// A continuous recording on two sensors, ended by SIGTERM as a service
// manager would: each sensor ends its recording itself, its file holds whole
// lines only, and the run counts as a success.
TEST_F(CtlSensorsStream, AStopSignalLetsEverySensorFinishItsRecordFile) {
    const QString folder = dir.filePath(QStringLiteral("records"));
    QProcess ctl;
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
              {QStringLiteral("record"), QStringLiteral("--sensors"), sensorsFile,
               QStringLiteral("--continuous"), QStringLiteral("--out"), folder});
    ASSERT_TRUE(ctl.waitForStarted());
    auto lines = [&folder](const QString& name) {
        QFile file(QDir(folder).filePath(name + QStringLiteral(".txt")));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArrayList();
        return file.readAll().split('\n');
    };
    // Four header lines, then at least three measurement lines in each file.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return lines(QStringLiteral("st-1")).size() > 8 &&
                   lines(QStringLiteral("st-2")).size() > 8;
        },
        20000));
    // Both sensors record on threads of the one process, which has no child.
    EXPECT_EQ(SensorThreadsOf(ctl.processId()),
              (QStringList{QStringLiteral("sensor 0"), QStringLiteral("sensor 1")}));
    const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(ctl.processId());
    if (QFile::exists(children))
        EXPECT_EQ(testsupport::ReadAll(children).trimmed(), QByteArray());
    ::kill(static_cast<pid_t>(ctl.processId()), SIGTERM);
    ASSERT_TRUE(ctl.waitForFinished(15000));
    const QString err = QString::fromLocal8Bit(ctl.readAllStandardError());
    EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ctl.exitCode(), 0) << err.toStdString();
    for (const QString& name : {QStringLiteral("st-1"), QStringLiteral("st-2")}) {
        const QString path = QDir(folder).filePath(name + QStringLiteral(".txt"));
        const QString target = sims[name == QLatin1String("st-1") ? 0 : 1]->tcpTarget();
        EXPECT_TRUE(err.simplified().contains(
            QStringLiteral("%1 tcp %2 ok wrote %3").arg(name, target, path)))
            << err.toStdString();
        const QByteArrayList fileLines = lines(name);
        EXPECT_TRUE(fileLines.last().isEmpty()) << "the last line is whole";
        // Every measurement line (they start with a date) has all its columns.
        int measured = 0;
        for (const QByteArray& line : fileLines) {
            if (line.size() < 2 || !QChar::fromLatin1(line[0]).isDigit())
                continue;
            ++measured;
            EXPECT_EQ(line.count('\t'), 12) << line.toStdString();
            EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
        }
        EXPECT_GE(measured, 3) << name.toStdString();
    }
}

// A recording stopped at its time limit still finishes its line: each file
// holds whole lines only, each row says "timeout" and the run exits with 3.
// The process ends with every sensor's thread joined.
TEST_F(CtlSensorsStream, ATimeLimitLetsEachRecordingFinishItsFile) {
    const QString folder = dir.filePath(QStringLiteral("limited"));
    const auto run = RunProgram(QStringLiteral("kalvoro3ctl"),
                                {QStringLiteral("record"), QStringLiteral("--sensors"), sensorsFile,
                                 QStringLiteral("--continuous"), QStringLiteral("--sensor-timeout"),
                                 QStringLiteral("1.5"), QStringLiteral("--out"), folder});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    for (const QString& name : {QStringLiteral("st-1"), QStringLiteral("st-2")}) {
        const QString target = sims[name == QLatin1String("st-1") ? 0 : 1]->tcpTarget();
        EXPECT_TRUE(
            run.err.simplified().contains(QStringLiteral("%1 tcp %2 timeout").arg(name, target)))
            << run.err.toStdString();
        QFile file(QDir(folder).filePath(name + QStringLiteral(".txt")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArrayList fileLines = file.readAll().split('\n');
        EXPECT_TRUE(fileLines.last().isEmpty()) << "the last line is whole";
        int measured = 0;
        for (const QByteArray& line : fileLines) {
            if (line.size() < 2 || !QChar::fromLatin1(line[0]).isDigit())
                continue;
            ++measured;
            EXPECT_EQ(line.count('\t'), 12) << line.toStdString();
        }
        EXPECT_GE(measured, 2) << name.toStdString();
    }
}

// "| head -4" closes the pipe after four frames: every sensor is stopped and
// the run ends as a measure alone would, with exit code 0.
TEST_F(CtlSensorsStream, AReaderThatGoesAwayStopsEverySensor) {
    QProcess shell;
    shell.start(QStringLiteral("/bin/bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("\"$0\" measure --sensors \"$1\" | head -n 4; "
                                "echo \"exit ${PIPESTATUS[0]}\""),
                 ProgramPath(QStringLiteral("kalvoro3ctl")), sensorsFile});
    ASSERT_TRUE(shell.waitForFinished(30000)) << "a sensor went on measuring";
    const QStringList lines = QString::fromLocal8Bit(shell.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString& frame : lines.mid(0, 4))
        EXPECT_TRUE(frame.startsWith(QLatin1String("st-"))) << frame.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("exit 0")) << shell.readAllStandardError().toStdString();
}

} // namespace
