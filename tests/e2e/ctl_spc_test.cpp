// kalvoro3ctl --spc against the simulator: a colour whose mean drifts (or
// whose noise widens) raises the drift alarm before its frames leave the
// taught tolerance, a steady one never does; the alarm is printed on stderr
// and among the --json objects, and with --mqtt its state reaches the
// retained PREFIX/SENSOR/alarm of a real mosquitto on 127.0.0.1, cleared
// when it ends.
#include "support/mqtt_broker.h"
#include "support/sim_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::MqttBroker;
using testsupport::MqttSubscriber;
using testsupport::RunProgram;
using testsupport::SimProcess;
using testsupport::WaitUntil;

namespace {

QJsonObject Parse(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QStringList Names(const QJsonValue& list) {
    QStringList names;
    for (const QJsonValue& v : list.toArray())
        names << v.toString();
    return names;
}

// The red target held for the whole run (the demo table's row 0).
QStringList SimOptions(const QStringList& changes) {
    return QStringList{"--seed", "7", "--hold-frames", "1000000"} + changes;
}

struct SpcRun {
    int exitCode = -1;
    QList<QJsonObject> alarms; // the alarm objects on stdout, in order
    int framesBeforeFirstAlarm = -1;
    int framesBeforeLeaving = -1; // frames before the first with COLOR 255; -1: none
    int frames = 0;
    QString warning; // the messages on stderr
};

SpcRun Measure(const SimProcess& sim, const QStringList& extra) {
    const auto program = RunProgram(
        QStringLiteral("kalvoro3ctl"),
        QStringList{"measure", "--tcp", sim.tcpTarget(), "--json", "--spc"} + extra, 60000);
    SpcRun run;
    run.exitCode = program.exitCode;
    run.warning = Parse(program.err).value(QStringLiteral("warning")).toString();
    for (const QString& line : program.out.split('\n', Qt::SkipEmptyParts)) {
        const QJsonObject object = Parse(line);
        if (object.value(QStringLiteral("type")).toString() == QLatin1String("alarm")) {
            if (run.alarms.isEmpty())
                run.framesBeforeFirstAlarm = run.frames;
            run.alarms << object;
            continue;
        }
        if (object.value(QStringLiteral("color")).toInt() == 255 && run.framesBeforeLeaving < 0)
            run.framesBeforeLeaving = run.frames;
        ++run.frames;
    }
    return run;
}

TEST(CtlSpc, DriftAndWiderNoiseRaiseTheAlarmBeforeTheColourLeavesItsTolerance) {
    struct Case {
        const char* name;
        QStringList changes;
        bool alarm;
    };
    const Case cases[] = {
        {"steady", {}, false},
        {"drifting", {"--drift", "0:40@500"}, true},
        {"noisier", {"--noise", "0:4@500"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim(SimOptions(c.changes));
        ASSERT_TRUE(sim.ok());
        const SpcRun run = Measure(sim, {"--count", "3000"});
        ASSERT_EQ(run.exitCode, 0) << run.warning.toStdString();
        EXPECT_EQ(run.frames, 3000);
        if (!c.alarm) {
            EXPECT_TRUE(run.alarms.isEmpty());
            EXPECT_EQ(run.framesBeforeLeaving, -1);
            EXPECT_FALSE(run.warning.contains(QStringLiteral("Drift alarm")));
            continue;
        }
        ASSERT_FALSE(run.alarms.isEmpty());
        const QJsonObject first = run.alarms.front();
        EXPECT_EQ(first.value(QStringLiteral("colour")).toInt(), 0);
        EXPECT_EQ(first.value(QStringLiteral("state")).toString(), QStringLiteral("active"));
        EXPECT_FALSE(Names(first.value(QStringLiteral("signals"))).isEmpty());
        EXPECT_EQ(first.value(QStringLiteral("schema")).toInt(), 2);
        // Not before the change begins (the baseline is the first 100 frames).
        EXPECT_GT(run.framesBeforeFirstAlarm, 500);
        if (run.framesBeforeLeaving >= 0)
            EXPECT_LT(run.framesBeforeFirstAlarm, run.framesBeforeLeaving);
        // The same words on stderr.
        EXPECT_TRUE(run.warning.contains(
            QRegularExpression(QStringLiteral("^Drift alarm: colour 0 .+ beyond the control "
                                              "limits on 5 frames in a row\\.$"),
                               QRegularExpression::MultilineOption)))
            << run.warning.toStdString();
    }
}

// --alarm-frames 1 is no slower than 5; --baseline and --window are taken.
TEST(CtlSpc, TheAlarmRunAndTheBaselineAreOptions) {
    SimProcess sim(SimOptions({"--drift", "0:40@500"}));
    ASSERT_TRUE(sim.ok());
    const SpcRun quick = Measure(
        sim, {"--count", "3000", "--alarm-frames", "1", "--baseline", "200", "--window", "50"});
    ASSERT_EQ(quick.exitCode, 0);
    ASSERT_FALSE(quick.alarms.isEmpty());
    EXPECT_TRUE(quick.warning.contains(QStringLiteral("on 1 frames in a row")));
    for (const QStringList& bad : {QStringList{"--alarm-frames", "0"}, QStringList{"--window", "9"},
                                   QStringList{"--baseline", "x"}}) {
        const auto usage =
            RunProgram(QStringLiteral("kalvoro3ctl"),
                       QStringList{"measure", "--tcp", sim.tcpTarget(), "--spc"} + bad);
        EXPECT_EQ(usage.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(usage.err.contains(bad.front() + QStringLiteral(" takes a whole number")));
    }
    const auto withoutSpc = RunProgram(QStringLiteral("kalvoro3ctl"),
                                       {"measure", "--tcp", sim.tcpTarget(), "--window", "50"});
    EXPECT_EQ(withoutSpc.exitCode, 2);
    EXPECT_TRUE(withoutSpc.err.contains(QStringLiteral("--window needs --spc.")));
}

// record --spc judges the frames it records in the same way.
TEST(CtlSpc, RecordPrintsTheAlarmAmongItsObjects) {
    SimProcess sim(SimOptions({"--drift", "0:40@500", "--trigger-rate", "1000"}));
    ASSERT_TRUE(sim.ok());
    QTemporaryDir dir;
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {"record", "--tcp", sim.tcpTarget(), "--triggered", "--count", "2000", "--out",
                    dir.filePath(QStringLiteral("r.dat")), "--json", "--spc"},
                   60000);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    int progress = 0;
    int alarmAt = -1;
    for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts)) {
        const QJsonObject object = Parse(line);
        const QString type = object.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("progress"))
            ++progress;
        if (type == QLatin1String("alarm") && alarmAt < 0) {
            alarmAt = progress;
            EXPECT_EQ(object.value(QStringLiteral("colour")).toInt(), 0);
        }
    }
    EXPECT_EQ(progress, 2000);
    EXPECT_GT(alarmAt, 0);
    EXPECT_TRUE(Parse(run.err)
                    .value(QStringLiteral("warning"))
                    .toString()
                    .contains(QStringLiteral("Drift alarm: colour 0 ")));
}

// A colour that drifts away and back: the retained alarm topic says
// "cleared" at the connect, "active" with the colour and its signals, then
// "cleared" when the frames are back within the limits, and "active" again;
// a subscriber that comes afterwards gets the last state.
TEST(CtlSpc, TheAlarmTopicIsRetainedWhileActiveAndClearedWhenItEnds) {
    MqttBroker broker;
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    MqttSubscriber subscriber(broker, QStringLiteral("plant/#"));
    ASSERT_TRUE(subscriber.ready());
    SimProcess sim(SimOptions({"--drift", "0:40@500", "--drift", "0:-80@1500"}));
    ASSERT_TRUE(sim.ok());
    const SpcRun run = Measure(sim, {"--count", "3500", "--mqtt", broker.address(), "--topic",
                                     "plant", "--sensor-name", "line-1"});
    ASSERT_EQ(run.exitCode, 0) << run.warning.toStdString();

    const QString topic = QStringLiteral("plant/line-1/alarm");
    QStringList states;
    ASSERT_TRUE(WaitUntil([&] {
        states.clear();
        for (const QString& payload : subscriber.payloads(topic))
            states << Parse(payload).value(QStringLiteral("state")).toString();
        // Every message the run published, however late the subscriber sees it.
        return states.size() >= qsizetype(run.alarms.size() + 1) &&
               states.back() == QLatin1String("active") &&
               states.count(QStringLiteral("cleared")) >= 2;
    })) << states.join(' ').toStdString();
    // Whole states: one message for every change the command printed, after
    // the first one at the connect.
    EXPECT_EQ(states.size(), run.alarms.size() + 1);
    EXPECT_EQ(states.front(), QStringLiteral("cleared"));
    const QJsonObject last = Parse(subscriber.payloads(topic).back());
    EXPECT_EQ(last.value(QStringLiteral("sensor")).toString(), QStringLiteral("line-1"));
    EXPECT_EQ(last.value(QStringLiteral("framesInARow")).toInt(), 5);
    const QJsonArray alarms = last.value(QStringLiteral("alarms")).toArray();
    ASSERT_EQ(alarms.size(), 1);
    EXPECT_EQ(alarms[0].toObject().value(QStringLiteral("colour")).toInt(), 0);
    EXPECT_EQ(Names(alarms[0].toObject().value(QStringLiteral("signals"))),
              Names(run.alarms.back().value(QStringLiteral("signals"))));

    // Retained: a later subscriber gets the state the run left.
    MqttSubscriber later(broker, QStringLiteral("plant/line-1/alarm"));
    ASSERT_TRUE(WaitUntil([&] { return !later.payloads(topic).isEmpty(); }));
    EXPECT_EQ(Parse(later.payloads(topic).front()).value(QStringLiteral("state")).toString(),
              QStringLiteral("active"));
}

} // namespace
