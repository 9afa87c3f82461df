// kalvoro3ctl COMMAND --sensors against three sensors at once: a simulator
// that answers, one that never answers (stopped at the per-sensor limit
// below the link's own 3-second wait) and a closed port.
#include "support/ctl_rig.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using testsupport::ProgramPath;
using testsupport::ProgramRun;
using testsupport::ReadAll;
using testsupport::RunProgram;
using testsupport::SensorThreadsOf;
using testsupport::SimProcess;

namespace {

// Runs kalvoro3ctl as a child process and judges it from outside: by its exit code, its two output
// streams and the files it leaves. Before each test the fixture starts two simulators, picks a
// closed port and writes a sensors file naming all three targets. The order of that file, good
// then silent then missing, fixes the table rows, the JSON array positions and the thread number
// that the tests look up. Tests that need another line-up overwrite the same file before starting
// the program.
const QString kManyFirmware = QStringLiteral("KALVORO3 MANY SENSORS 4.0");
// Below the link's 3.0 s answer wait, so that the silent sensor is
// stopped by the fan-out and not by its own time-out.
const QString kManyLimit = QStringLiteral("2.5");

// Trims before splitting, since a closing newline would otherwise make the last section empty:
// "a\nb\n" gives "b". Empty text gives an empty string.
QString LastTextLine(const QString& text) {
    return text.trimmed().section(QLatin1Char('\n'), -1).trimmed();
}

// GoogleTest builds a new fixture for each test, so the simulators, the port and the folder are
// not shared between tests.
class CtlSensors : public ::testing::Test {
protected:
    // A failed ASSERT here also keeps the test body from running, so the bodies use both
    // simulators without checking them again.
    void SetUp() override {
        good =
            std::make_unique<SimProcess>(QStringList{QStringLiteral("--firmware"), kManyFirmware});
        ASSERT_TRUE(good->ok()) << good->errorOutput().toStdString();
        // With a count of 0 the fault does not wear off, so this simulator stays silent for the
        // whole test.
        silent = std::make_unique<SimProcess>(
            QStringList{QStringLiteral("--fault"), QStringLiteral("silence"),
                        QStringLiteral("--fault-count"), QStringLiteral("0")});
        ASSERT_TRUE(silent->ok()) << silent->errorOutput().toStdString();
        // A port that was free a moment ago and that nobody listens on.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        // The port has to be read while the probe still listens; after close() serverPort()
        // returns 0.
        missingTarget = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        sensorsFile = dir.filePath(QStringLiteral("sensors.txt"));
        // The comment line, the blank line, the trailing comment and the uneven spacing are part
        // of the test: the parser has to skip them and still find three sensors. The
        // three-argument arg() fills all places in one pass, so an inserted target is not searched
        // for further place markers.
        Write(sensorsFile, QStringLiteral("# line 4, left to right\n"
                                          "good   tcp %1\n"
                                          "\n"
                                          "silent tcp %2   # answers nothing\n"
                                          "missing tcp %3\n")
                               .arg(good->tcpTarget(), silent->tcpTarget(), missingTarget)
                               .toUtf8());
    }

    // Returns void because ASSERT_TRUE needs that; a failed open ends only this helper, not its
    // caller. WriteOnly truncates, so a second call replaces the old content, and the QFile
    // destructor closes the file, so a program started afterwards reads all of it.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ProgramRun Ctl(const QStringList& arguments) {
        return RunProgram(QStringLiteral("kalvoro3ctl"), arguments);
    }

    // The message kalvoro3ctl gives for the closed port when run alone.
    QString MissingMessage() {
        // Taking the expected text from a real run avoids fixing the wording of the link's error
        // here. The line breaks are folded into spaces because the text is compared with a single
        // table row or JSON string.
        const ProgramRun alone =
            Ctl({QStringLiteral("info"), QStringLiteral("--tcp"), missingTarget});
        // EXPECT rather than ASSERT, as this function returns a value.
        EXPECT_NE(alone.exitCode, 0);
        return alone.err.simplified();
    }

    // Declared before the simulators and so destroyed after them; its destructor deletes the
    // folder with everything the test wrote.
    QTemporaryDir dir;
    std::unique_ptr<SimProcess> good;
    std::unique_ptr<SimProcess> silent;
    // HOST:PORT only, so that it serves both as the value of --tcp and after the word tcp in the
    // sensors file.
    QString missingTarget;
    QString sensorsFile;
};

TEST_F(CtlSensors, TheTableNamesEachSensorsResultAndTheExitCodeTheFailedOnes) {
    const ProgramRun run = Ctl({QStringLiteral("info"), QStringLiteral("--sensors"), sensorsFile,
                                QStringLiteral("--sensor-timeout"), kManyLimit});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    const QStringList rows = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One heading and three sensors. The fixed indexes below rely on this check, so it has to end
    // the test.
    ASSERT_EQ(rows.size(), 4) << run.out.toStdString();
    EXPECT_THAT(rows[0].simplified().toStdString(), "NAME CONNECTION RESULT DETAIL");
    // simplified() squeezes the column padding to single spaces, so the comparison does not depend
    // on column widths.
    EXPECT_EQ(rows[1].simplified(),
              QStringLiteral("good tcp %1 ok %2").arg(good->tcpTarget(), kManyFirmware));
    EXPECT_EQ(rows[2].simplified(),
              QStringLiteral("silent tcp %1 timeout no result within 2.5 s: stopped")
                  .arg(silent->tcpTarget()));
    // The closed port is a failed link: exit 1 of a fault, or 3 where the link's
    // failure has its own code.
    const QString missingRow = rows[3].simplified();
    EXPECT_THAT(
        missingRow.toStdString(),
        ::testing::AnyOf(
            ::testing::StartsWith(
                QStringLiteral("missing tcp %1 fault ").arg(missingTarget).toStdString()),
            ::testing::StartsWith(
                QStringLiteral("missing tcp %1 link failed ").arg(missingTarget).toStdString())));
    EXPECT_TRUE(missingRow.endsWith(MissingMessage().simplified())) << missingRow.toStdString();
    // The stopped sensor counts as a failed link, the highest code here.
    EXPECT_EQ(run.exitCode, 3);
    // The doubled backslashes make literal parentheses, while the plain pair groups the two
    // results allowed for the closed port. MatchesRegex has to match the whole line. Only the last
    // line is taken, so earlier output on stderr does not matter.
    EXPECT_THAT(LastTextLine(run.err).toStdString(),
                ::testing::MatchesRegex("kalvoro3ctl info: 2 of 3 sensors failed: silent "
                                        "\\(timeout\\), missing \\((fault|link failed)\\)"));
}

TEST_F(CtlSensors, TheJsonDocumentNamesEachSensorsResult) {
    // Passes the options as --name=value, where the table test passes name and value as separate
    // arguments.
    const ProgramRun run =
        Ctl({QStringLiteral("info"), QStringLiteral("--sensors=") + sensorsFile,
             QStringLiteral("--json"), QStringLiteral("--sensor-timeout=") + kManyLimit});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 3);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    const QJsonObject root = document.object();
    EXPECT_EQ(root.value(QLatin1String("command")).toString(), QLatin1String("info"));
    EXPECT_EQ(root.value(QLatin1String("exit")).toInt(), 3);
    // QJsonArray compares in order, so the failed sensors have to be listed as they stand in the
    // file.
    EXPECT_EQ(root.value(QLatin1String("failed")).toArray(),
              (QJsonArray{QStringLiteral("silent"), QStringLiteral("missing")}));
    const QJsonArray sensors = root.value(QLatin1String("sensors")).toArray();
    ASSERT_EQ(sensors.size(), 3);
    // A missing key gives an undefined value, which toString() turns into an empty string and
    // toInt(-1) into -1, so an absent exit is not taken for exit code 0.
    auto field = [&sensors](int i, const char* name) {
        return sensors[i].toObject().value(QLatin1String(name));
    };
    EXPECT_EQ(field(0, "name").toString(), QLatin1String("good"));
    EXPECT_EQ(field(0, "connection").toString(), QStringLiteral("tcp ") + good->tcpTarget());
    EXPECT_EQ(field(0, "result").toString(), QLatin1String("ok"));
    EXPECT_EQ(field(0, "exit").toInt(-1), 0);
    // The firmware line, or the command's own JSON output where it prints one.
    if (field(0, "output").isUndefined())
        EXPECT_EQ(field(0, "detail").toString(), kManyFirmware);
    else
        EXPECT_TRUE(field(0, "detail").toString().contains(kManyFirmware));

    EXPECT_EQ(field(1, "name").toString(), QLatin1String("silent"));
    EXPECT_EQ(field(1, "result").toString(), QLatin1String("timeout"));
    // isNull() is false for a missing key: the stopped sensor must have an "exit" entry, and it
    // must be null.
    EXPECT_TRUE(field(1, "exit").isNull());

    EXPECT_EQ(field(2, "name").toString(), QLatin1String("missing"));
    const int missingExit = field(2, "exit").toInt(-1);
    ASSERT_THAT(missingExit, ::testing::AnyOf(1, 3));
    // Ties the result word to the number: 1 goes with "fault", 3 with "link failed".
    EXPECT_EQ(field(2, "result").toString(),
              missingExit == 1 ? QLatin1String("fault") : QLatin1String("link failed"));
    EXPECT_EQ(field(2, "detail").toString(), MissingMessage());
    // The failed ones are named on stderr as a JSON error.
    const QJsonObject failure = QJsonDocument::fromJson(LastTextLine(run.err).toUtf8()).object();
    // If stderr is not JSON the object is empty and toInt() gives 0, so this check fails and
    // prints the raw text.
    EXPECT_EQ(failure.value(QLatin1String("exit")).toInt(), 3) << run.err.toStdString();
    EXPECT_THAT(failure.value(QLatin1String("error")).toString().toStdString(),
                ::testing::MatchesRegex("kalvoro3ctl info: 2 of 3 sensors failed: silent "
                                        "\\(timeout\\), missing \\((fault|link failed)\\)"));
}

TEST_F(CtlSensors, GetWritesEachSensorsParameterFileIntoTheOutFolder) {
    // Only a path; the test does not create the folder, so the program has to.
    const QString folder = dir.filePath(QStringLiteral("sets"));
    const ProgramRun run = Ctl({QStringLiteral("get"), QStringLiteral("--set"), QStringLiteral("1"),
                                QStringLiteral("--sensors"), sensorsFile, QStringLiteral("--out"),
                                folder, QStringLiteral("--sensor-timeout"), kManyLimit});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    // The same bytes as the parameter file that get alone prints.
    const ProgramRun alone = Ctl({QStringLiteral("get"), QStringLiteral("--set"),
                                  QStringLiteral("1"), QStringLiteral("--tcp"), good->tcpTarget()});
    ASSERT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    const QString goodFile = QDir(folder).filePath(QStringLiteral("good.ini"));
    EXPECT_EQ(ReadAll(goodFile), alone.out.toLatin1());
    // Exactly one file: the two failed sensors must not leave an empty or partial one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("good.ini")});
    // Compared without simplified(), so the seven padding spaces after "ok" count.
    EXPECT_TRUE(run.out.contains(QStringLiteral("ok       wrote ") + goodFile))
        << run.out.toStdString();
}

TEST_F(CtlSensors, HwinfoNamesEachSensorsFileByThePlaceholder) {
    const ProgramRun run =
        Ctl({QStringLiteral("hwinfo"), QStringLiteral("--sensors"), sensorsFile,
             QStringLiteral("--out"), dir.filePath(QStringLiteral("hw-{name}.ini")),
             QStringLiteral("--sensor-timeout"), kManyLimit, QStringLiteral("--json")});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 3);
    const QJsonArray sensors = QJsonDocument::fromJson(run.out.toUtf8())
                                   .object()
                                   .value(QLatin1String("sensors"))
                                   .toArray();
    ASSERT_EQ(sensors.size(), 3) << run.out.toStdString();
    EXPECT_EQ(sensors[0].toObject().value(QLatin1String("result")).toString(), QLatin1String("ok"));
    const QByteArray written = ReadAll(dir.filePath(QStringLiteral("hw-good.ini")));
    // The first 20 characters are "KALVORO3 MANY SENSOR", so the check covers the start of the
    // firmware line only.
    EXPECT_TRUE(written.contains(kManyFirmware.left(20).toLatin1()))
        << written.left(400).toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("hw-silent.ini"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("hw-missing.ini"))));
}

// {name} in a folder of the path: each sensor's folders are made.
TEST_F(CtlSensors, APlaceholderInTheFolderMakesEachSensorsFolder) {
    const ProgramRun run =
        Ctl({QStringLiteral("get"), QStringLiteral("--sensors"), sensorsFile,
             QStringLiteral("--out"), dir.filePath(QStringLiteral("sets/{name}/{name}.ini")),
             QStringLiteral("--sensor-timeout"), kManyLimit});
    ASSERT_TRUE(run.finished) << run.err.toStdString();
    EXPECT_TRUE(
        ReadAll(dir.filePath(QStringLiteral("sets/good/good.ini"))).startsWith("[GENERAL INFO]"))
        << run.out.toStdString() << run.err.toStdString();
    // The silent sensor's folder exists though it gave no result; only its file is absent.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("sets/silent"))).isDir());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("sets/silent/silent.ini"))));
}

TEST_F(CtlSensors, AMalformedLineIsAUsageErrorNamingItsNumberAndNothingRuns) {
    Write(sensorsFile,
          QStringLiteral("good tcp %1\n# spare\nsilent tcp\n").arg(good->tcpTarget()).toUtf8());
    const ProgramRun run = Ctl({QStringLiteral("info"), QStringLiteral("--sensors"), sensorsFile});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.err, QStringLiteral("Sensors file %1, line 3: a sensor line is NAME tcp "
                                      "HOST[:PORT] or NAME serial DEVICE [BAUDINDEX], not "
                                      "\"silent tcp\".\n")
                           .arg(sensorsFile));
}

TEST_F(CtlSensors, AllGoodGivesExitZeroAndNoFailureLine) {
    // The simulator serves one client at a time: one each.
    SimProcess other(QStringList{QStringLiteral("--firmware"), kManyFirmware});
    ASSERT_TRUE(other.ok()) << other.errorOutput().toStdString();
    Write(
        sensorsFile,
        QStringLiteral("a tcp %1\nb tcp %2\n").arg(good->tcpTarget(), other.tcpTarget()).toUtf8());
    const ProgramRun run = Ctl({QStringLiteral("info"), QStringLiteral("--sensors"), sensorsFile});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(run.out.count(kManyFirmware), 2) << run.out.toStdString();
}

// SIGTERM while one sensor still waits: that one is stopped, the others keep
// their results, the table is printed and the program ends at once.
TEST_F(CtlSensors, AStopSignalStopsTheSensorsStillRunningAndReportsTheRest) {
    // Started directly and not through Ctl(), because the test needs the process id while the
    // program still runs.
    QProcess ctl;
    // The 30 s limit lies far above the link's 3 s wait, so the fan-out's own time-out cannot be
    // what stops the silent sensor.
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
              {QStringLiteral("info"), QStringLiteral("--sensors"), sensorsFile,
               QStringLiteral("--sensor-timeout"), QStringLiteral("30")});
    ASSERT_TRUE(ctl.waitForStarted());
    // The good and the missing sensor end at once; the silent one waits for
    // the link's own 3 s. Sure when one thread is left twice in a row.
    QStringList left;
    // Waits at most 400 times 20 ms, about 8 s. Any other count resets alone: thread counts of 3,
    // 1, 2, 1, 1 give 0, 1, 0, 1, 2 and end the loop. A single reading could fall while the
    // threads are still being started.
    for (int i = 0, alone = 0; i < 400 && alone < 2; ++i) {
        QThread::msleep(20);
        left = SensorThreadsOf(ctl.processId());
        alone = left.size() == 1 ? alone + 1 : 0;
    }
    // Thread names count from 0, so the second sensor of the file is "sensor 1". This also shows
    // that the program is still at work when the signal is sent.
    ASSERT_EQ(left, QStringList{QStringLiteral("sensor 1")}) << "the silent sensor's alone";
    ::kill(static_cast<pid_t>(ctl.processId()), SIGTERM);
    ASSERT_TRUE(ctl.waitForFinished(10000));
    EXPECT_EQ(ctl.exitCode(), 3);
    const QStringList rows = QString::fromLocal8Bit(ctl.readAllStandardOutput())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].simplified(),
              QStringLiteral("good tcp %1 ok %2").arg(good->tcpTarget(), kManyFirmware));
    // The result word is "stopped" here, not the "timeout" that the per-sensor limit gives.
    EXPECT_TRUE(rows[2].simplified().startsWith(
        QStringLiteral("silent tcp %1 stopped ").arg(silent->tcpTarget())))
        << rows[2].toStdString();
    EXPECT_TRUE(
        rows[3].simplified().startsWith(QStringLiteral("missing tcp %1 fault ").arg(missingTarget)))
        << rows[3].toStdString();
}

} // namespace
