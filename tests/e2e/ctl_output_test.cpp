// kalvoro3ctl's results where they cannot be written: a write that fails
// (/dev/full, a full file system) is told with its reason and exit code 1;
// a reader that never reads keeps no command after SIGTERM, SIGINT or SIGHUP,
// and a triggered recording still ends the sensor's triggered sending.
#include "support/ctl_rig.h"
#include "support/full_disk.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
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
        {{"info", "--sensors", sensors}, false, "kalvoro3ctl info: Cannot write the output"},
        {{"measure", "--count", "2", "--sensors", sensors},
         false,
         "kalvoro3ctl measure: Cannot write the output"},
    };
    for (const auto& c : cases) {
        const QString name = c.arguments.join(QLatin1Char(' '));
        const Outcome run =
            RunInto(c.arguments + (c.sensor ? Target() : QStringList()), QStringLiteral("/dev/full"));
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
