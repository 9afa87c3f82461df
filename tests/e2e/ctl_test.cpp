// kalvoro3ctl against the simulator over TCP, over its pseudo-terminal, and
// through ser2net in front of the pseudo-terminal.
#include "link/link_messages.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include <csignal>

using testsupport::RunProgram;
using testsupport::SimProcess;

namespace {

// Each route carries the same commands to the same simulator; Ser2net adds a TCP server in front
// of the pseudo-terminal, so the command is given a TCP target there although a serial line lies
// behind it.
enum class Route { Tcp, Pty, Ser2net };

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Route; without it a failing case would show its parameter as a bare value.
void PrintTo(Route route, std::ostream* os) {
    *os << (route == Route::Tcp ? "TCP" : route == Route::Pty ? "pty" : "ser2net");
}

// Handed to the simulator and expected back from info, so both ends of the comparison come from
// one constant.
const QString kCtlFirmware = QStringLiteral("KALVORO3 TEST FIRMWARE 1.2.3");

// Every test gets a fresh simulator on its route, and SetUp leaves in target the option and value
// that the test appends to its subcommand. Test bodies therefore never need to know which route
// they run on.
class CtlRoutes : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        QStringList options{QStringLiteral("--firmware"), kCtlFirmware};
        if (GetParam() != Route::Tcp)
            options << QStringLiteral("--pty");
        sim = std::make_unique<SimProcess>(options);
        // A fatal failure in SetUp makes googletest leave out the test body, so no test runs with
        // an empty target.
        ASSERT_TRUE(sim->ok()) << sim->errorOutput().toStdString();
        switch (GetParam()) {
        case Route::Tcp:
            target = {QStringLiteral("--tcp"), sim->tcpTarget()};
            break;
        case Route::Pty:
            target = {QStringLiteral("--serial"), sim->ptyPath()};
            break;
        case Route::Ser2net:
            // The skip returns from SetUp before the process is started, and the test is reported
            // as skipped, not failed, where ser2net is not installed.
            if (QStandardPaths::findExecutable(QStringLiteral("ser2net")).isEmpty())
                GTEST_SKIP() << "ser2net is not installed";
            ser2net = std::make_unique<testsupport::Ser2netProcess>(sim->ptyPath());
            ASSERT_TRUE(ser2net->ok()) << ser2net->errorOutput().toStdString();
            target = {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(ser2net->port())};
            break;
        }
    }

    // Declared before ser2net on purpose: members are destroyed in reverse order, so ser2net goes
    // away before the simulator whose pseudo-terminal it was given.
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<testsupport::Ser2netProcess> ser2net;
    QStringList target;
};

} // namespace

TEST_P(CtlRoutes, InfoPrintsTheFirmwareVersion) {
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"), QStringList{QStringLiteral("info")} + target);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Compares the whole output, so an extra line or a missing line end fails too.
    EXPECT_EQ(run.out, kCtlFirmware + QLatin1Char('\n'));
}

TEST_P(CtlRoutes, MeasurePrintsFourteenWordsAFrame) {
    const auto run = RunProgram(
        QStringLiteral("kalvoro3ctl"),
        QStringList{QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("5")} +
            target);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    for (const QString& line : lines) {
        const QStringList words = line.split(QLatin1Char('\t'));
        ASSERT_EQ(words.size(), 14) << line.toStdString();
        for (int i = 0; i < words.size(); ++i) {
            // toInt gives 0 for text that is no number, and 0 would pass the range checks below;
            // only ok tells the two apart.
            bool ok = false;
            const int value = words[i].toInt(&ok);
            EXPECT_TRUE(ok) << line.toStdString();
            // Only the seventh word may be -1; the other thirteen lie in 0 to 65535. A -1 at index
            // 6 passes, while the same value at index 5 fails.
            EXPECT_GE(value, i == 6 ? -1 : 0) << line.toStdString();
            EXPECT_LE(value, 65535);
        }
    }
}

// "kalvoro3ctl measure | head -1": once the reader has its line and goes away,
// the command must end by itself, with exit code 0 and nothing on stderr.
TEST_P(CtlRoutes, MeasureEndsWhenTheReaderClosesThePipe) {
    QProcess ctl;
    QProcess head;
    // Joins the two programs as a shell pipe would, and has to be set before they start.
    ctl.setStandardOutputProcess(&head);
    head.start(QStringLiteral("head"), {QStringLiteral("-n"), QStringLiteral("1")});
    // No --count is given, so the command has no frame limit of its own that could end it and hide
    // a missed pipe closure.
    ctl.start(testsupport::ProgramPath(QStringLiteral("kalvoro3ctl")),
              QStringList{QStringLiteral("measure")} + target);
    ctl.closeWriteChannel();
    // head is waited for first because its exit is what closes the reading end of the pipe.
    const bool headEnded = head.waitForFinished(10000);
    // A hang check with a generous limit, not a timing assertion.
    const bool ctlEnded = ctl.waitForFinished(10000);
    // Leftover processes are stopped before the first ASSERT, which would return from the test at
    // once; the two flags keep the result from before the kill.
    for (QProcess* process : {&head, &ctl}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    ASSERT_TRUE(headEnded);
    const QStringList lines = QString::fromLocal8Bit(head.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].split(QLatin1Char('\t')).size(), 14) << lines[0].toStdString();
    ASSERT_TRUE(ctlEnded) << "kalvoro3ctl measure kept running after its reader went away";
    // Death by SIGPIPE would be reported as CrashExit, so this shows that the command handled the
    // closed pipe and left by itself.
    EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ctl.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(ctl.readAllStandardError()), QString());
}

// The lambda names the instances, such as Sim/CtlRoutes.InfoPrintsTheFirmwareVersion/Pty, where
// googletest would otherwise append an index. The names must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(Sim, CtlRoutes, ::testing::Values(Route::Tcp, Route::Pty, Route::Ser2net),
                         [](const auto& info) {
                             switch (info.param) {
                             case Route::Tcp:
                                 return std::string("Tcp");
                             case Route::Pty:
                                 return std::string("Pty");
                             default:
                                 return std::string("Ser2net");
                             }
                         });

// SIGINT or SIGTERM ends "kalvoro3ctl measure" after whole lines, with exit
// code 0, also while it pauses between two frames (--interval).
TEST(CtlMeasure, ASignalEndsItAfterWholeLinesWithExitCodeZero) {
    SimProcess sim;
    ASSERT_TRUE(sim.ok()) << sim.errorOutput().toStdString();
    // The interval is in milliseconds: 600000 is ten minutes, so after its first line the SIGTERM
    // case is caught in the pause, while the SIGINT case is measuring without one.
    const struct {
        int signal;
        QStringList options;
    } cases[] = {{SIGINT, {}}, {SIGTERM, {"--interval", "600000"}}};
    for (const auto& c : cases) {
        QProcess ctl;
        ctl.start(testsupport::ProgramPath(QStringLiteral("kalvoro3ctl")),
                  QStringList{"measure", "--tcp", sim.tcpTarget()} + c.options);
        ASSERT_TRUE(ctl.waitForStarted()) << c.signal;
        QByteArray out;
        const QDeadlineTimer limit(20000);
        // The signal waits for a first complete line, which proves that measuring has begun. The
        // loop also stops when the command exits early or 20 seconds have passed.
        while (!out.contains('\n') && !limit.hasExpired() && ctl.state() == QProcess::Running) {
            ctl.waitForReadyRead(50);
            out += ctl.readAllStandardOutput();
        }
        // Also guards the kill below: processId() is 0 once the process has ended, and kill with
        // pid 0 would signal the test's own process group.
        ASSERT_EQ(ctl.state(), QProcess::Running) << c.signal;
        ::kill(static_cast<pid_t>(ctl.processId()), c.signal);
        // A hang check with a generous limit (the pause alone is ten minutes).
        const bool ended = ctl.waitForFinished(10000);
        if (!ended) {
            ctl.kill();
            ctl.waitForFinished(3000);
        }
        ASSERT_TRUE(ended) << c.signal;
        // Picks up what was written between the last read and the exit; without it the check for
        // whole lines would miss the end of the output.
        out += ctl.readAllStandardOutput();
        EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit) << c.signal;
        EXPECT_EQ(ctl.exitCode(), 0) << c.signal << ctl.readAllStandardError().constData();
        // A line cut short by the signal would lack its newline. Empty output fails here as well,
        // before the lines are split.
        ASSERT_TRUE(out.endsWith('\n')) << c.signal;
        for (const QByteArray& line : out.trimmed().split('\n'))
            EXPECT_EQ(line.split('\t').size(), 14) << c.signal << line.constData();
    }
}

TEST(CtlFaults, EachFaultPrintsItsMessageAndExitsNonZero) {
    // The fault is tied to order 8, the one sent for each frame, so the connection succeeds and
    // the measurement is what fails.
    SimProcess sim({QStringLiteral("--fault"), QStringLiteral("error1"),
                    QStringLiteral("--fault-order"), QStringLiteral("8")});
    ASSERT_TRUE(sim.ok());
    const auto measured =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("measure"), QStringLiteral("--count"), QStringLiteral("3"),
                    QStringLiteral("--tcp"), sim.tcpTarget()});
    EXPECT_EQ(measured.exitCode, 1);
    EXPECT_EQ(measured.err, QString::fromLatin1(com232::Text::InvalidOrder) + QLatin1Char('\n'));
    EXPECT_TRUE(measured.out.isEmpty());

    // A port that was free a moment ago has no listener, so the connection is refused at once and
    // no timeout is involved.
    const quint16 closed = testsupport::FreeLoopbackPort();
    const auto refused =
        RunProgram(QStringLiteral("kalvoro3ctl"), {QStringLiteral("info"), QStringLiteral("--tcp"),
                                                   QStringLiteral("127.0.0.1:%1").arg(closed)});
    EXPECT_EQ(refused.exitCode, 1);
    // The link's report, then the target that could not be reached and why.
    EXPECT_EQ(refused.err,
              QStringLiteral("UnableToEstablishConnection\nCannot connect to the sensor at "
                             "127.0.0.1:%1. The connection was refused: nothing listens on port "
                             "%1 there (is the server running?).\n")
                  .arg(closed));

    const auto noDevice = RunProgram(QStringLiteral("kalvoro3ctl"),
                                     {QStringLiteral("info"), QStringLiteral("--serial"),
                                      QStringLiteral("/dev/kalvoro3-no-such-device")});
    EXPECT_EQ(noDevice.exitCode, 1);
    EXPECT_EQ(noDevice.err, QStringLiteral("No serial port found\nCannot connect to the sensor "
                                           "on /dev/kalvoro3-no-such-device. The device does "
                                           "not exist (unplugged, or another name?).\n"));

    // With neither --tcp nor --serial the command line itself is wrong: exit code 2, where the
    // three failures above give 1.
    const auto usage = RunProgram(QStringLiteral("kalvoro3ctl"), {QStringLiteral("info")});
    EXPECT_EQ(usage.exitCode, 2);
}

// Of 100 characters sent, the first 71 are printed and the other 29 dropped, without an error.
TEST(CtlFaults, LongFirmwareTextIsKeptAt71Characters) {
    const QString longText = QString(100, QLatin1Char('F'));
    SimProcess sim({QStringLiteral("--firmware"), longText});
    ASSERT_TRUE(sim.ok());
    const auto run = RunProgram(QStringLiteral("kalvoro3ctl"),
                                {QStringLiteral("info"), QStringLiteral("--tcp"), sim.tcpTarget()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, longText.left(71) + QLatin1Char('\n'));
}

// Text from the sensor never drives the terminal: an escape sequence in the
// firmware version prints as plain characters.
TEST(CtlFaults, ControlCharactersFromTheSensorAreNotPrinted) {
    // Holds a sequence that sets the window title and one that clears the screen. The space after
    // \x07 matters to the compiler too: a hex escape swallows every hex digit that follows it, so
    // a digit there would change the character.
    SimProcess sim({QStringLiteral("--firmware"), QStringLiteral("FW\x1b]0;owned\x07 2.0\x1b[2J")});
    ASSERT_TRUE(sim.ok());
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"), {QStringLiteral("info"), QStringLiteral("-v"),
                                                   QStringLiteral("--tcp"), sim.tcpTarget()});
    EXPECT_EQ(run.exitCode, 0);
    // Each of the three control characters, two ESC and one BEL, becomes one question mark; the
    // printable rest of the sequences stays.
    EXPECT_EQ(run.out, QStringLiteral("FW?]0;owned? 2.0?[2J\n"));
    EXPECT_FALSE(run.err.contains(QLatin1Char('\x1b'))) << run.err.toStdString();
    // With -v the version appears on stderr too, so both streams are checked for the replacement.
    EXPECT_TRUE(run.err.contains(QStringLiteral("FW?]0;owned? 2.0?[2J"))) << run.err.toStdString();
}

// A port another kalvoro3ctl holds is in use: said so, without the hint on
// the serial-device group, which is for a device the user may not open.
TEST(CtlFaults, APortInUseIsToldAsInUse) {
    SimProcess sim({QStringLiteral("--pty")});
    ASSERT_TRUE(sim.ok()) << sim.errorOutput().toStdString();
    QProcess holder;
    holder.start(testsupport::ProgramPath(QStringLiteral("kalvoro3ctl")),
                 {QStringLiteral("measure"), QStringLiteral("--serial"), sim.ptyPath()});
    ASSERT_TRUE(holder.waitForStarted());
    const QDeadlineTimer limit(20000);
    // A first line from the holder shows that it has the port open; starting the second command
    // earlier could let that one win the port.
    while (!holder.readAllStandardOutput().contains('\n') && !limit.hasExpired())
        holder.waitForReadyRead(50);
    const auto second =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("info"), QStringLiteral("--serial"), sim.ptyPath()});
    ::kill(static_cast<pid_t>(holder.processId()), SIGTERM);
    // The holder is ended before the checks, since the second command has already returned its
    // result.
    holder.waitForFinished(10000);
    EXPECT_EQ(second.exitCode, 1);
    // Matching the whole text also proves that no further hint follows the sentence.
    EXPECT_EQ(second.err,
              QStringLiteral("Cannot open port\nCannot connect to the sensor on %1. The "
                             "device is in use by another program.\n")
                  .arg(sim.ptyPath()));
}
