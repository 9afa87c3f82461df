// Numbers on the command lines are decimal: what is typed is what reaches the
// sensor ("01024" is 1024), and a value in any other form, or beyond its
// range, is a usage error before anything is sent.
#include "support/ctl_rig.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to the rig; it only gives these tests a suite name of their own.
class CtlNumbers : public testsupport::CtlRig {};

} // namespace

TEST_F(CtlNumbers, CalibrationValuesReachTheSensorAsTyped) {
    // In order: the refused ones leave what the first one stored.
    const struct {
        QStringList values;
        int exitCode;
    } cases[] = {
        {{"01024", "0900", "7"}, 0}, {{"0x10", "1", "2"}, 2}, {{"+5", "1", "2"}, 2},
        {{"1e3", "1", "2"}, 2},      {{"4097", "1", "2"}, 2},
    };
    for (const auto& c : cases) {
        const std::string name = c.values.join(QLatin1Char(' ')).toStdString();
        // The result is thrown away on purpose: it clears the orders of the previous row, its
        // read-back included, so that the check below sees only what this --send caused.
        NewOrders();
        const auto sent = Ctl(QStringList{"cf", "--send"} + c.values);
        EXPECT_EQ(sent.exitCode, c.exitCode) << name << sent.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_EQ(sent.err, QStringLiteral("--send takes three values R G B from 0 to 4096.\n"))
                << name;
            EXPECT_TRUE(NewOrders().isEmpty()) << name << ": sent nonetheless";
        }
        // Read back after every row. 1024 shows that the leading zero did not make the value
        // octal, which would give 532; after a refused row the same line shows that the stored
        // factors are untouched.
        EXPECT_EQ(Ctl({"cf"}).out, QStringLiteral("factors 1024 900 7\n")) << name;
    }
}

TEST_F(CtlNumbers, NumbersBeyondTheirFormOrRangeAreUsageErrors) {
    const QString sensors = File("sensors.txt");
    QFile file(sensors);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("one tcp " + sim->tcpTarget().toLatin1() + "\n");
    file.close();
    // The twenty-digit value does not fit in 64 bits. "nan" needs a row of its own because it
    // compares false with both ends of a range, so a plain below-or-above test would let it
    // through. "012x" has valid digits first, so stopping at the first bad character is not
    // enough.
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"measure", "--interval", "99999999999999999999"},
         "--interval takes a whole number of milliseconds.\n"},
        {{"measure", "--count", "+3"}, "--count takes a whole number of frames.\n"},
        {{"record", "--out", File("r.txt"), "--interval", "nan"},
         "--interval takes a number of seconds up to 86400.\n"},
        {{"record", "--out", File("r.txt"), "--interval", "99999999999999999999"},
         "--interval takes a number of seconds up to 86400.\n"},
        {{"record", "--out", File("r.txt"), "--count", "0"},
         "--count takes a whole number of frames from 1 (triggered: 0, no limit).\n"},
        {{"teach", "--row", "012x"}, "--row takes a whole number from 0 to 30.\n"},
    };
    for (const auto& c : cases) {
        const auto run = Ctl(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, QLatin1String(c.message)) << c.arguments.join(' ').toStdString();
    }
    // One check for all the rows above: none of them sent the sensor anything.
    EXPECT_TRUE(NewOrders().isEmpty());
    // The sensor list written above is well formed, which leaves the timeout as the only thing to
    // refuse.
    const auto timeout = testsupport::RunProgram(
        QStringLiteral("kalvoro3ctl"), {"info", "--sensors", sensors, "--sensor-timeout", "nan"});
    EXPECT_EQ(timeout.exitCode, 2);
    EXPECT_EQ(timeout.err, QStringLiteral("--sensor-timeout takes seconds from 0.1 to 3600.\n"));
    // The offscreen platform lets the Qt program start without a display. Only part of stderr is
    // compared, so other output there does no harm.
    const auto scope = testsupport::RunProgram(QStringLiteral("kalvoro3-scope"),
                                               {"-platform", "offscreen", "--record", "5:nan:F"});
    EXPECT_EQ(scope.exitCode, 2);
    EXPECT_TRUE(scope.err.contains(QLatin1String("--record takes COUNT:INTERVAL:FILE")))
        << scope.err.toStdString();
}

// The simulator's numbers are decimal as well: "--seed 08" is eight.
TEST(SimNumbers, ASeedWithALeadingZeroIsDecimal) {
    // Starting is the proof: read as octal, "08" would be invalid, as 8 is not an octal digit. The
    // hexadecimal seed must keep the simulator from starting.
    testsupport::SimProcess eight({QStringLiteral("--seed"), QStringLiteral("08")});
    EXPECT_TRUE(eight.ok()) << eight.errorOutput().toStdString();
    testsupport::SimProcess hex({QStringLiteral("--seed"), QStringLiteral("0x10")});
    EXPECT_FALSE(hex.ok());
}
