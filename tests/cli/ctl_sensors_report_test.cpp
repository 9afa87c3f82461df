// kalvoro3ctl --sensors: each sensor's run judged by how it ended and what
// its command printed, and the table, the JSON document and the exit code of
// the whole run.
#include "cli/ctl_sensors_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Only the name varies. The connection is the same for each sensor, which the sensors file would
// refuse as a duplicate, but judging and reporting do not look for duplicates.
cli::SensorEntry Sensor(const char* name) {
    return {QLatin1String(name),
            QStringLiteral("tcp h:1"),
            {QStringLiteral("--tcp"), QStringLiteral("h:1")},
            1};
}

// What a command leaves when it prints out as its result and err as its
// messages through its context: an object as its JSON document, a JSON
// error object as a message collected under --json.
cli::CommandReport Report(const QByteArray& out, const QByteArray& err) {
    // Declared before the context that is given it for both channels, so it is destroyed after the
    // context. The result is read from context.report().
    cli::DiscardChannel discard;
    cli::CommandContext context(discard, discard);
    // The first byte alone decides, so a text starting with a brace has to be valid JSON here;
    // anything else would parse to an empty object.
    if (out.startsWith('{'))
        context.PrintJson(QJsonDocument::fromJson(out).object());
    else
        context.WriteOut(out);
    if (err.startsWith('{')) {
        // Has to come before PrintErr, so that the message is collected the way it is under
        // --json. Only the "error" text is taken from the document; the exit code of the run comes
        // from Exited's own argument.
        context.setJson(true);
        context.PrintErr(QJsonDocument::fromJson(err).object().value("error").toString());
    } else {
        context.PrintErr(QString::fromLocal8Bit(err));
    }
    return context.report();
}

// A run that ended by itself. The elapsed time keeps its default, so tests that look at the
// seconds set it themselves.
cli::SensorRun Exited(int code, const QByteArray& out, const QByteArray& err) {
    cli::SensorRun run;
    run.end = cli::SensorRun::End::Exited;
    run.exitCode = code;
    run.report = Report(out, err);
    return run;
}

TEST(SensorsReport, JudgesEachEndByItsExitCodeAndOutput) {
    cli::SensorRun timedOut;
    timedOut.end = cli::SensorRun::End::TimedOut;
    cli::SensorRun crashed;
    crashed.end = cli::SensorRun::End::Crashed;
    // Holds a message without a line break, as a process that dies while writing leaves it; the
    // detail must still show it.
    crashed.report = Report("", "half a line");
    // Only the start error is set and the end keeps its default, which together must be judged as
    // "not run".
    cli::SensorRun notRun;
    notRun.startError = QStringLiteral("No such file");
    struct Case {
        const char* what;
        const char* command;
        cli::SensorRun run;
        const char* outPath;
        const char* result;
        // Empty when the run has no exit code of its own, which keeps a timeout, a crash or a
        // failed start apart from an exit with 0.
        std::optional<int> exit;
        const char* detail;
    };
    // Exit code 1 reads "differs" for verify and "fault" for the other commands. The detail of a
    // success is the first line of output that is not empty, or the file written. For a difference
    // the output goes before the messages, so "POWER 3 != 4" wins over "1 item differs". A JSON
    // document gives its plain fields in key order, leaving out arrays: file, sent, set. Control
    // characters cannot reach the terminal: the escape becomes "?" and the tab a space.
    const Case cases[] = {
        {"firmware", "info", Exited(0, "FW 1.2\n", ""), "", "ok", 0, "FW 1.2"},
        {"first line", "info", Exited(0, "\nfirst\nsecond\n", "progress\n"), "", "ok", 0, "first"},
        {"file written", "get", Exited(0, "", ""), "sets/a.ini", "ok", 0, "wrote sets/a.ini"},
        {"nothing to say", "send", Exited(0, "", ""), "", "ok", 0, ""},
        // The document is the row's output; the detail names its plain fields.
        {"json output", "info", Exited(0, "{\n \"firmware\": \"FW\"\n}\n", ""), "", "ok", 0,
         "firmware FW"},
        {"json fields", "send",
         Exited(0, "{\"file\": \"a.ini\", \"set\": 1, \"sent\": true, \"teach\": [1]}\n", ""), "",
         "ok", 0, "file a.ini, sent true, set 1"},
        // The cause, then the advice: the last message whole.
        {"fault", "get", Exited(1, "", "TIMEOUT!\nCannot reach it.\n\n"), "", "fault", 1,
         "TIMEOUT! Cannot reach it."},
        {"differs", "verify", Exited(1, "", "POWER differs\n"), "", "differs", 1, "POWER differs"},
        {"differs listed", "verify", Exited(1, "POWER 3 != 4\n", "1 item differs\n"), "", "differs",
         1, "POWER 3 != 4"},
        {"usage", "info", Exited(2, "", "Unknown option 'x'.\n"), "", "usage", 2,
         "Unknown option 'x'."},
        {"link", "verify", Exited(3, "", "{\"error\": \"no answer\", \"exit\": 3}\n"), "",
         "link failed", 3, "no answer"},
        {"other", "info", Exited(7, "", ""), "", "fault", 7, "exit 7, no message"},
        {"escape", "info", Exited(0, "FW\x1b[2J\tx\n", ""), "", "ok", 0, "FW?[2J x"},
        {"time limit", "info", timedOut, "", "timeout", std::nullopt,
         "no result within 2.5 s: stopped"},
        {"crash", "info", crashed, "", "crashed", std::nullopt, "half a line"},
        {"not run", "info", notRun, "", "not run", std::nullopt, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument is the limit in milliseconds, which the timeout row shows as "2.5 s".
        const cli::SensorResult result = cli::JudgeSensor(QLatin1String(c.command), Sensor("a"),
                                                          c.run, QLatin1String(c.outPath), 2500);
        EXPECT_EQ(result.result, QLatin1String(c.result));
        EXPECT_EQ(result.exit, c.exit);
        EXPECT_EQ(result.detail, QLatin1String(c.detail));
    }
}

// One success, one timeout and one failure with exit code 1, shared by the tests of the table, the
// JSON document and the failure line. Their order matters, as those tests expect it in the output.
std::vector<cli::SensorResult> ThreeResults() {
    cli::SensorRun timedOut;
    timedOut.end = cli::SensorRun::End::TimedOut;
    timedOut.elapsedMs = 2500;
    return {cli::JudgeSensor("info", Sensor("good"), Exited(0, "FW 1.2\n", ""), {}, 2500),
            cli::JudgeSensor("info", Sensor("silent-one"), timedOut, {}, 2500),
            cli::JudgeSensor("info", Sensor("gone"), Exited(1, "", "refused\n"), {}, 2500)};
}

TEST(SensorsReport, TheTableHasOneAlignedRowASensor) {
    // Each column but the last is as wide as its longest entry, heading included, plus two spaces.
    // "silent-one" has 10 characters, so CONNECTION starts after 12; the heading CONNECTION is
    // itself longer than "tcp h:1" and sets the width of its column.
    EXPECT_EQ(cli::ResultTable(ThreeResults()),
              QStringLiteral("NAME        CONNECTION  RESULT   DETAIL\n"
                             "good        tcp h:1     ok       FW 1.2\n"
                             "silent-one  tcp h:1     timeout  no result within 2.5 s: stopped\n"
                             "gone        tcp h:1     fault    refused\n"));
}

TEST(SensorsReport, TheJsonDocumentNamesEachSensorAndTheFailedOnes) {
    std::vector<cli::SensorResult> results = ThreeResults();
    // The helper ran info with plain text, so the JSON output is put in by hand, and only for the
    // first sensor. The other two show what the document does without one.
    results[0].output = QJsonObject{{QStringLiteral("firmware"), QStringLiteral("FW 1.2")}};
    const QJsonDocument document =
        QJsonDocument::fromJson(cli::ResultJson(QStringLiteral("info"), results));
    ASSERT_TRUE(document.isObject());
    const QJsonObject root = document.object();
    EXPECT_EQ(root.value("command").toString(), QLatin1String("info"));
    // The timeout counts as a failed link, 3, and outranks the exit code 1 of "gone".
    EXPECT_EQ(root.value("exit").toInt(), 3);
    EXPECT_EQ(root.value("failed").toArray(), (QJsonArray{"silent-one", "gone"}));
    const QJsonArray sensors = root.value("sensors").toArray();
    ASSERT_EQ(sensors.size(), 3);
    const QJsonObject good = sensors[0].toObject();
    EXPECT_EQ(good.value("name").toString(), QLatin1String("good"));
    EXPECT_EQ(good.value("connection").toString(), QLatin1String("tcp h:1"));
    EXPECT_EQ(good.value("result").toString(), QLatin1String("ok"));
    // The default of -1 tells a real 0 from a missing or null value, which would otherwise read as
    // 0 too.
    EXPECT_EQ(good.value("exit").toInt(-1), 0);
    EXPECT_EQ(good.value("detail").toString(), QLatin1String("FW 1.2"));
    EXPECT_EQ(good.value("output").toObject().value("firmware").toString(),
              QLatin1String("FW 1.2"));
    const QJsonObject silent = sensors[1].toObject();
    EXPECT_EQ(silent.value("result").toString(), QLatin1String("timeout"));
    // The key has to be there with a null: a missing key would be undefined, and isNull() would be
    // false.
    EXPECT_TRUE(silent.value("exit").isNull());
    EXPECT_EQ(silent.value("seconds").toDouble(), 2.5);
    // Unlike the exit code, a missing output is left out of the object altogether.
    EXPECT_FALSE(silent.contains("output"));
    EXPECT_EQ(sensors[2].toObject().value("exit").toInt(), 1);
}

// Sensors that succeeded do not lower the code, and the order of the sensors does not matter: 1, 2
// and 0 give 2.
TEST(SensorsReport, TheExitCodeIsTheHighestOfTheFailedSensors) {
    auto exited = [](int code) {
        return cli::JudgeSensor("verify", Sensor("s"), Exited(code, "", "x\n"), {}, 1000);
    };
    cli::SensorRun timedOut;
    timedOut.end = cli::SensorRun::End::TimedOut;
    // This result has no exit code of its own, yet it has to weigh as kLinkFailed against the exit
    // code 1 of another sensor.
    const cli::SensorResult stopped = cli::JudgeSensor("verify", Sensor("s"), timedOut, {}, 1000);
    EXPECT_EQ(cli::FanOutExitCode({exited(0), exited(0)}), 0);
    EXPECT_EQ(cli::FanOutExitCode({exited(0), exited(1)}), 1);
    EXPECT_EQ(cli::FanOutExitCode({exited(1), exited(2), exited(0)}), 2);
    EXPECT_EQ(cli::FanOutExitCode({exited(1), stopped}), cli::kLinkFailed);
    // Nothing failed, so the line is empty and there is nothing to print.
    EXPECT_EQ(cli::FailureLine({exited(0), exited(0)}), QString());
    // The failed sensors are listed in the order of the run, each with its result word, and
    // counted against all three.
    EXPECT_EQ(cli::FailureLine(ThreeResults()),
              QLatin1String("2 of 3 sensors failed: silent-one (timeout), gone (fault)"));
}

} // namespace
