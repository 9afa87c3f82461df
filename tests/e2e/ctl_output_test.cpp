// kalvoro3ctl's results where they cannot be written: a write that fails
// (/dev/full, a full file system) is told with its reason and exit code 1;
// a reader that never reads keeps no command after SIGTERM, SIGINT or SIGHUP,
// and a triggered recording still ends the sensor's triggered sending.
#include "support/ctl_rig.h"
#include "support/full_disk.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using testsupport::ProgramPath;

namespace {

struct Outcome {
    bool ended = false;
    int exitCode = -1;
    QString err;
};

// Runs kalvoro3ctl with its stdout into the given file (QProcess opens it).
Outcome RunInto(const QStringList& arguments, const QString& out) {
    QProcess ctl;
    ctl.setStandardOutputFile(out, QIODevice::Append);
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")), arguments);
    Outcome outcome;
    outcome.ended = ctl.waitForFinished(30000); // a hang check, not a timing assertion
    if (!outcome.ended) {
        ctl.kill();
        ctl.waitForFinished(3000);
    }
    outcome.exitCode = ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1;
    outcome.err = QString::fromLocal8Bit(ctl.readAllStandardError());
    return outcome;
}

class CtlOutput : public testsupport::CtlRig {
protected:
    // Triggered frames fast enough to fill a pipe soon.
    QStringList SimOptions() const override {
        return {QStringLiteral("--trigger-rate"), QStringLiteral("500")};
    }
    QStringList Target() const { return {QStringLiteral("--tcp"), sim->tcpTarget()}; }
    QString SensorsFile() {
        const QString path = File("sensors.txt");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left tcp " + sim->tcpTarget().toLatin1() + "\n");
        return path;
    }
};

const QString kNoSpace = testsupport::SystemReason(ENOSPC);

} // namespace

TEST_F(CtlOutput, AResultLostOnAFullDeviceIsToldWithExitCodeOne) {
    const QString record = File("review.txt");
    ASSERT_EQ(Ctl({"record", "--count", "3", "--interval", "0", "--out", record}).exitCode, 0);
    const QString sensors = SensorsFile();
    const struct {
        QStringList arguments;
        bool sensor;
        const char* message; // before ": REASON"
    } cases[] = {
        {{"info"}, true, "Cannot write the output"},
        {{"get"}, true, "Cannot write the output"},
        {{"get", "--json"}, true, "Cannot write the output"},
        {{"cycletime"}, true, "Cannot write the output"},
        {{"cf"}, true, "Cannot write the output"},
        {{"offsets", "--json"}, true, "Cannot write the output"},
        {{"hwinfo", "--json", "--out", File("hw.ini")}, true, "Cannot write the output"},
        {{"measure", "--count", "2", "--json"}, true, "Cannot write the frames"},
        {{"record", "--count", "2", "--json", "--interval", "0", "--replace", "--out", record},
         true,
         "Cannot write"},
        {{"review", record}, false, "Cannot write the output"},
        {{"--version"}, false, "Cannot write the output"},
        {{"info", "--sensors", sensors, "--help"}, false, "Cannot write the output"},
        {{"info", "--sensors", sensors}, false, "kalvoro3ctl info: Cannot write the output"},
        {{"measure", "--count", "2", "--sensors", sensors},
         false,
         "kalvoro3ctl measure: Cannot write the output"},
    };
    for (const auto& c : cases) {
        const QString name = c.arguments.join(QLatin1Char(' '));
        const Outcome run = RunInto(c.arguments + (c.sensor ? Target() : QStringList()),
                                    QStringLiteral("/dev/full"));
        ASSERT_TRUE(run.ended) << name.toStdString();
        EXPECT_EQ(run.exitCode, 1) << name.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message)) && run.err.contains(kNoSpace))
            << name.toStdString() << ": " << run.err.toStdString();
    }
}

TEST_F(CtlOutput, AParameterFileOnAFullFileSystemIsNoSuccess) {
    testsupport::TinyFileSystem disk("64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString backup = disk.filePath(QStringLiteral("backup.ini"));
    ASSERT_TRUE(disk.FillLeaving(disk.filePath(QStringLiteral("filler")), 0));
    const Outcome run = RunInto(QStringList{"get"} + Target(), backup);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("Cannot write the output: %1\n").arg(kNoSpace));
    // record --replace on the full disk: the old recording stays whole.
    const QString recording = disk.filePath(QStringLiteral("recording.txt"));
    ASSERT_TRUE(QFile::resize(disk.filePath(QStringLiteral("filler")), 0));
    QFile old(recording);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_EQ(old.write("the recording before\r\n"), 22);
    old.close();
    ASSERT_TRUE(disk.FillLeaving(disk.filePath(QStringLiteral("filler")), 0));
    const auto replaced = Ctl({"record", "--replace", "--count", "2", "--out", recording});
    EXPECT_EQ(replaced.exitCode, 1);
    EXPECT_TRUE(replaced.err.contains(kNoSpace)) << replaced.err.toStdString();
    EXPECT_EQ(testsupport::ReadAll(recording), QByteArray("the recording before\r\n"));
}

// stdout is a pipe nobody reads: the command fills it and blocks; each of the
// three signals still ends it, and a triggered recording still sends the
// order that ends the sensor's triggered sending.
TEST_F(CtlOutput, AStopSignalEndsACommandWhoseReaderNeverReads) {
    const struct {
        int signal;
        QStringList arguments;
        bool triggered;
    } cases[] = {
        {SIGTERM, {"measure"}, false},
        {SIGINT, {"measure", "--json"}, false},
        {SIGHUP, {"record", "--json", "--triggered", "--out", File("t.txt")}, true},
        {SIGTERM, {"record", "--json", "--triggered", "--out", File("u.txt")}, true},
    };
    for (const auto& c : cases) {
        const std::string name = c.arguments.join(QLatin1Char(' ')).toStdString();
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        QProcess ctl;
        const int writeEnd = ends[1];
        ctl.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
        NewOrders();
        ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")), c.arguments + Target());
        ::close(ends[1]);
        ASSERT_TRUE(ctl.waitForStarted()) << name;
        // Blocked: the pipe holds more than half its size and has stopped
        // growing, while the command goes on running.
        const int half = ::fcntl(ends[0], F_GETPIPE_SZ) / 2;
        int queued = 0;
        int before = -1;
        const QDeadlineTimer full(20000);
        while (!full.hasExpired() && ctl.state() == QProcess::Running &&
               !(queued >= half && queued == before)) {
            before = queued;
            ctl.waitForFinished(500);
            ::ioctl(ends[0], FIONREAD, &queued);
        }
        ASSERT_GE(queued, half) << name;
        ASSERT_EQ(queued, before) << name;
        ASSERT_EQ(ctl.state(), QProcess::Running) << name;
        ::kill(static_cast<pid_t>(ctl.processId()), c.signal);
        const bool ended = ctl.waitForFinished(15000); // a hang check
        if (!ended) {
            ctl.kill();
            ctl.waitForFinished(3000);
        }
        ::close(ends[0]);
        ASSERT_TRUE(ended) << name << " kept running with its reader blocked";
        EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_TRUE(QString::fromLocal8Bit(ctl.readAllStandardError())
                        .contains(QLatin1String("given up after a stop signal")))
            << name;
        if (c.triggered) {
            const QStringList orders = NewOrders();
            ASSERT_FALSE(orders.isEmpty()) << name;
            EXPECT_TRUE(orders.back().startsWith(QLatin1String("30 0"))) << name;
        }
        if (c.arguments.front() == QLatin1String("record")) {
            const QByteArray lines = testsupport::ReadAll(c.arguments.back());
            EXPECT_TRUE(lines.endsWith("\r\n")) << name << " left a partial line";
        }
    }
}

// A path that exists and is no regular file is never replaced: a device takes
// the file as a stream, a pipe without a reader, a folder and a read-only
// folder are refused with the reason, and a recording does not replace a
// device node.
TEST_F(CtlOutput, AnExistingPathThatIsNoRegularFileIsNeverReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const QString node = File("null");
    ASSERT_EQ(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const QString fifo = File("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const QString folder = File("folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString readOnly = File("read-only");
    ASSERT_TRUE(QDir().mkpath(readOnly));
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(readOnly).constData(), 0555);
    const struct {
        QStringList arguments;
        bool asNobody; // where root would write anyway
        int exitCode;
        QString err;
    } cases[] = {
        {{"get", "--out", node}, false, 0, {}},
        {{"hwinfo", "--out", node}, false, 0, {}},
        {{"get", "--out", fifo},
         false,
         1,
         QStringLiteral("Cannot write %1: No process reads the pipe\n").arg(fifo)},
        {{"get", "--out", folder},
         false,
         1,
         QStringLiteral("Cannot write %1: It is a folder, not a file\n").arg(folder)},
        {{"get", "--out", readOnly + "/set.ini"},
         true,
         1,
         QStringLiteral("Cannot write %1/set.ini: ").arg(readOnly)},
        {{"record", "--replace", "--count", "2", "--out", node},
         false,
         1,
         QStringLiteral("ATTENTION!   THE HEADER COULD NOT BE WRITTEN TO THE RECORD FILE:\n%1\nIt "
                        "exists and is not a regular file; it is left as it is\n\n")
             .arg(node)},
    };
    for (const auto& c : cases) {
        const std::string name = c.arguments.join(QLatin1Char(' ')).toStdString();
        QProcess ctl;
        if (c.asNobody)
            ctl.setChildProcessModifier([] { [[maybe_unused]] const int set = ::setuid(65534); });
        ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")), c.arguments + Target());
        ASSERT_TRUE(ctl.waitForFinished(30000)) << name;
        const QString err = QString::fromLocal8Bit(ctl.readAllStandardError());
        EXPECT_EQ(ctl.exitCode(), c.exitCode) << name << err.toStdString();
        if (c.asNobody)
            EXPECT_TRUE(err.startsWith(c.err)) << name << err.toStdString();
        else
            EXPECT_EQ(err, c.err) << name;
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode)) << name << ": the device node was replaced";
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode)) << name << ": the pipe was replaced";
        EXPECT_TRUE(QFileInfo(folder).isDir()) << name;
        EXPECT_TRUE(QDir(readOnly).isEmpty()) << name;
    }
}

// A reader that takes one line and goes away ("| head -1") ends the output,
// not the process by SIGPIPE, and ends a long wait between two frames: the
// command exits as it would have, 0 here.
TEST_F(CtlOutput, AReaderThatGoesAwayIsNoFault) {
    const QString sensors = SensorsFile();
    const QStringList cases[] = {
        QStringList{"teach", "--row", "2"} + Target(),
        QStringList{"get"} + Target(),
        // Ten minutes between two frames: the reader's going ends the wait.
        QStringList{"measure", "--interval", "600000"} + Target(),
        {"measure", "--sensors", sensors, "--json"},
        {"measure", "--sensors", sensors, "--count", "2000"},
    };
    for (const QStringList& arguments : cases) {
        const std::string name = arguments.join(QLatin1Char(' ')).toStdString();
        QProcess ctl;
        QProcess head;
        ctl.setStandardOutputProcess(&head);
        head.start(QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("1")});
        ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")), arguments);
        const bool ended = head.waitForFinished(20000) && ctl.waitForFinished(20000);
        for (QProcess* process : {&head, &ctl}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
        ASSERT_TRUE(ended) << name;
        EXPECT_EQ(head.readAllStandardOutput().count('\n'), 1) << name;
        EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(ctl.exitCode(), 0) << name << ctl.readAllStandardError().constData();
    }
}

// diff --force --json on a foreign file: the differences on stdout, exit 1,
// and what --force had to say as a warning, not an error.
TEST_F(CtlOutput, DifferencesAreAResultNotAnError) {
    const QString ours = File("ours.ini");
    ASSERT_EQ(Ctl({"get", "--out", ours}).exitCode, 0);
    const QString foreign = File("foreign.ini");
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[GENERAL INFO]\r\nFILE TYPE = \"other\"\r\n");
    file.close();
    const auto run = testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                             {"diff", "--force", "--json", ours, foreign});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.contains(QLatin1String("\"equal\":false"))) << run.out.toStdString();
    const QJsonObject said = QJsonDocument::fromJson(run.err.toUtf8()).object();
    EXPECT_TRUE(said.value(QLatin1String("warning"))
                    .toString()
                    .startsWith(foreign + QStringLiteral(" is not a parameter file.")))
        << run.err.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("error"))) << run.err.toStdString();
    EXPECT_EQ(said.value(QLatin1String("exit")).toInt(), 1);
}

namespace {
// The sensor answers five frames, then falls silent.
class CtlSensorsFault : public CtlOutput {
protected:
    QStringList SimOptions() const override {
        return {"--fault", "silence", "--fault-after", "5", "--fault-order", "8"};
    }
};
} // namespace

// A sensor's row tells the frames it took before its fault, and the fault
// whole: the cause first, then the advice.
TEST_F(CtlSensorsFault, ARowTellsTheFramesBeforeTheFaultAndItsCause) {
    const auto run = testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                             {"measure", "--sensors", SensorsFile(), "--json"});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << run.out.toStdString(); // five frames and the document
    const QJsonObject row = QJsonDocument::fromJson(lines.back().toUtf8())
                                .object()
                                .value(QLatin1String("sensors"))
                                .toArray()
                                .first()
                                .toObject();
    EXPECT_EQ(row.value(QLatin1String("result")).toString(), QLatin1String("fault"));
    const QString detail = row.value(QLatin1String("detail")).toString();
    EXPECT_TRUE(detail.startsWith(QLatin1String("5 frames, then: TIMEOUT!")))
        << detail.toStdString();
    EXPECT_TRUE(detail.contains(QLatin1String("NO DATA RECEIVED!"))) << detail.toStdString();
    EXPECT_TRUE(detail.endsWith(QLatin1String("TRY TO CONNECT AGAIN!"))) << detail.toStdString();
}

// record --sensors killed outright (kill -9): the sensors ran on threads of
// the one process, so nothing of the run is left, and each file holds whole
// lines but for at most the one being written.
TEST_F(CtlOutput, AKilledSensorsRunLeavesNothingRunning) {
    testsupport::SimProcess other;
    ASSERT_TRUE(other.ok()) << other.errorOutput().toStdString();
    const QString sensors = File("two.txt");
    QFile file(sensors);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left tcp " + sim->tcpTarget().toLatin1() + "\nright tcp " +
               other.tcpTarget().toLatin1() + "\n");
    file.close();
    const QString folder = File("records");
    QProcess ctl;
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
              {"record", "--sensors", sensors, "--triggered", "--out", folder});
    ASSERT_TRUE(ctl.waitForStarted());
    const auto lines = [&](const char* name) {
        return testsupport::ReadAll(folder + QLatin1Char('/') + QLatin1String(name)).count('\n');
    };
    const QDeadlineTimer recording(20000);
    while ((lines("left.txt") < 20 || lines("right.txt") < 20) && !recording.hasExpired())
        ctl.waitForFinished(50);
    ASSERT_EQ(ctl.state(), QProcess::Running);
    const auto pid = static_cast<pid_t>(ctl.processId());
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(ctl.waitForFinished(10000));
    // No process of the run left: none has the killed one as its parent.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray status =
            testsupport::ReadAll(QStringLiteral("/proc/%1/status").arg(entry));
        EXPECT_FALSE(status.contains("\nPPid:\t" + QByteArray::number(pid) + '\n'))
            << "process " << entry.toStdString() << " outlived the run";
    }
    for (const char* name : {"left.txt", "right.txt"}) {
        const QList<QByteArray> all =
            testsupport::ReadAll(folder + QLatin1Char('/') + QLatin1String(name)).split('\n');
        ASSERT_GE(all.size(), 20) << name;
        // Every line but the last (possibly cut) ends as written: CR LF.
        for (qsizetype i = 0; i + 1 < all.size(); ++i)
            EXPECT_TRUE(all[i].isEmpty() || all[i].endsWith('\r')) << name << " line " << i;
    }
}

// Two signals in a row, as an impatient operator sends them: the second
// abandons other commands, but a triggered recording still ends the
// sensor's triggered sending before it exits.
TEST_F(CtlOutput, TwoSignalsStillEndTriggeredSending) {
    QProcess ctl;
    NewOrders();
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
              QStringList{"record", "--triggered", "--out", File("twice.txt")} + Target());
    ASSERT_TRUE(ctl.waitForStarted());
    const QDeadlineTimer recording(20000);
    while (testsupport::ReadAll(File("twice.txt")).count('\n') < 10 && !recording.hasExpired())
        ctl.waitForFinished(20);
    ASSERT_EQ(ctl.state(), QProcess::Running);
    const auto pid = static_cast<pid_t>(ctl.processId());
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGINT);
    ASSERT_TRUE(ctl.waitForFinished(15000)); // a hang check
    EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit);
    const QStringList orders = NewOrders();
    ASSERT_FALSE(orders.isEmpty());
    EXPECT_EQ(orders.back(), QStringLiteral("30 0 0"));
}
