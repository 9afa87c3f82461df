// kalvoro3ctl's messages and exit codes for the mistakes an operator makes,
// each command's --help, and of the three programs the connection options'
// usage errors and --version; against kalvoro3-sim on 127.0.0.1 where a
// sensor is needed.
#include "support/sim_process.h"

#include <QtGlobal>
#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::RunProgram;

// One run of kalvoro3ctl and what it must say. The name only labels failure messages, so a row can
// be added without touching the loop.
struct MessageCase {
    const char* name;
    QStringList arguments; // "SIM" is replaced by the simulator's host:port
    // In these rows 2 stands for arguments rejected as given, 1 for a well-formed request that
    // then fails, such as a refused port or a missing file.
    int exitCode;
    QString expected; // in stderr (exit code != 0) or stdout
};

// The tests share one simulator, started before the first and ended after the last. Only the
// message table talks to it.
class CtlMessages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // kalvoro3-scope's --version runs without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        sim_ = std::make_unique<testsupport::SimProcess>();
    }
    static void TearDownTestSuite() { sim_.reset(); }
    // Static because googletest builds a new fixture object for each test, while the simulator has
    // to outlive them all.
    static std::unique_ptr<testsupport::SimProcess> sim_;
};
std::unique_ptr<testsupport::SimProcess> CtlMessages::sim_;

TEST_F(CtlMessages, EachMistakeIsNamedWithItsExitCode) {
    // Checked here and not in the suite setup, so a simulator that fails to start does not fail
    // the tests that need no sensor.
    ASSERT_TRUE(sim_->ok());
    const std::vector<MessageCase> cases{
        {"refused port",
         {"info", "--tcp", "127.0.0.1:1"},
         1,
         "Cannot connect to the sensor at 127.0.0.1:1."},
        {"port not a number",
         {"info", "--tcp", "host:abc"},
         2,
         "--tcp host:abc: give HOST or HOST:PORT with a port from 1 to 65535."},
        {"port out of range", {"info", "--tcp", "127.0.0.1:70000"}, 2, "from 1 to 65535"},
        {"not a serial port",
         {"info", "--serial", "/dev/null"},
         1,
         "/dev/null is not a serial port."},
        {"missing parameter file",
         {"send", "/missing.ini", "--tcp", "SIM"},
         1,
         "Parameter file /missing.ini not found."},
        {"both targets",
         {"info", "--tcp", "SIM", "--serial", "/dev/ttyS0"},
         2,
         "--tcp and --serial exclude each other"},
        {"no target", {"info"}, 2, "Name the sensor with either --tcp"},
        {"reached", {"info", "--tcp", "SIM"}, 0, "KALVORO3 SIM"},
        {"version", {"--version"}, 0, "kalvoro3ctl (KALVORO3-Scope V4.0)"},
    };
    for (const MessageCase& c : cases) {
        QStringList arguments = c.arguments;
        // Replaces the text inside any argument, not just whole ones, so no other argument may
        // contain SIM in capitals. The expected text is left alone: "KALVORO3 SIM" is still
        // compared literally.
        arguments.replaceInStrings(QStringLiteral("SIM"), sim_->tcpTarget());
        const auto run = RunProgram(QStringLiteral("kalvoro3ctl"), arguments);
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err.toStdString();
        // Only the stream chosen by the expected code is searched; a message on the other one
        // fails the case.
        const QString& text = c.exitCode == 0 ? run.out : run.err;
        EXPECT_TRUE(text.contains(c.expected)) << c.name << ": " << text.toStdString();
    }
}

// A bad connection option is a usage error in every program, worded alike;
// kalvoro3-scope ends before it opens its window (no event loop would end it).
TEST_F(CtlMessages, EveryProgramNamesABadConnectionOptionAlike) {
    struct Case {
        const char* program;
        QStringList arguments;
        QString expected;
    };
    const QString badPort =
        QStringLiteral("--tcp 127.0.0.1:abc: give HOST or HOST:PORT with a port from 1 to 65535.");
    const QString badBaud = QStringLiteral("--baud takes an index from 0 to 4.");
    // Baud index 5 is the first one past the range. With /dev/null it must give exit code 2, not
    // the 1 of "not a serial port", so the index has to be rejected before the device is.
    const std::vector<Case> cases{
        {"kalvoro3ctl", {"info", "--tcp", "127.0.0.1:abc"}, badPort},
        {"kalvoro3-scope", {"--tcp", "127.0.0.1:abc"}, badPort},
        {"kalvoro3ctl", {"info", "--serial", "/dev/null", "--baud", "5"}, badBaud},
        {"kalvoro3-scope", {"--serial", "/dev/null", "--baud", "5"}, badBaud},
        {"kalvoro3-sim", {"--baud", "5"}, badBaud},
    };
    for (const Case& c : cases) {
        // The parentheses make ' ' join the std::string first; c.program + ' ' alone would be
        // pointer arithmetic.
        const std::string name = c.program + (' ' + c.arguments.join(' ').toStdString());
        const auto run = RunProgram(QString::fromLatin1(c.program), c.arguments);
        ASSERT_TRUE(run.finished) << name;
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_TRUE(run.err.contains(c.expected)) << name << ": " << run.err.toStdString();
    }
}

TEST_F(CtlMessages, EveryCommandsHelpShowsItsOwnUsage) {
    // Each option is one that the command's help must list. It need not be unique (--force stands
    // for both send and diff), as the usage line identifies the command.
    const std::vector<std::pair<QString, QString>> commands{
        {"info", "--tcp"},
        {"measure", "--count"},
        {"get", "--out"},
        {"send", "--force"},
        {"record", "--panel-id"},
        {"cycletime", "--serial"},
        {"hwinfo", "--access-value"},
        {"cf", "--send"},
        {"offsets", "--detect"},
        {"calibrate", "--max-delta"},
        {"teach", "--row"},
        {"verify", "--memory"},
        {"diff", "--force"},
    };
    for (const auto& [command, option] : commands) {
        // No sensor is named: help has to succeed without one, although a bare info is a usage
        // error.
        const auto run = RunProgram(QStringLiteral("kalvoro3ctl"), {command, "--help"});
        ASSERT_TRUE(run.finished) << command.toStdString();
        EXPECT_EQ(run.exitCode, 0) << command.toStdString();
        EXPECT_TRUE(
            run.out.startsWith(QStringLiteral("Usage: kalvoro3ctl %1 [options]").arg(command)))
            << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(option)) << command.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("--help-all"))) << command.toStdString();
        // The usage must show the plain program name, not the path it was started from.
        EXPECT_FALSE(run.out.contains(testsupport::ProgramPath(QStringLiteral("kalvoro3ctl"))))
            << command.toStdString();
    }
}

TEST_F(CtlMessages, EveryProgramPrintsItsVersion) {
    for (const char* program : {"kalvoro3ctl", "kalvoro3-sim", "kalvoro3-scope"}) {
        const auto run = RunProgram(QString::fromLatin1(program), {"--version"});
        ASSERT_TRUE(run.finished) << program;
        EXPECT_EQ(run.exitCode, 0) << program;
        // An exact comparison: apart from surrounding whitespace, stdout may hold nothing else.
        // For kalvoro3-sim it is "kalvoro3-sim (KALVORO3-Scope V4.0)".
        EXPECT_EQ(run.out.trimmed(),
                  QStringLiteral("%1 (KALVORO3-Scope V4.0)").arg(QLatin1String(program)));
    }
}

} // namespace
