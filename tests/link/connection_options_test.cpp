// The connection options every program reads: good values give the settings,
// each bad one a usage error worded as kalvoro3ctl words it.
#include "link/connection_options.h"

#include <QCommandLineParser>
#include <gtest/gtest.h>

namespace {

using namespace com232;

// One row holds either outcome in the same column, so a wrong kind of result shows up as a plain
// text difference.
struct OptionsCase {
    QStringList arguments;
    QString expected; // the settings as Described, or the usage error
};

// "tcp HOST PORT" or "serial DEVICE BAUDINDEX".
QString Described(const ComSettings& settings) {
    // The baud index is left out for TCP, so the row with --tcp and --baud 9 shows only that the
    // index raises no error there.
    return settings.protocol == TcpIp
               ? QStringLiteral("tcp %1 %2").arg(settings.server, settings.portText)
               : QStringLiteral("serial %1 %2").arg(settings.serialDevice).arg(settings.baudIndex);
}

// Each call builds its own parser, so no option carries over between cases. The parser skips the
// first argument as the program's name, hence the one put in front. The check is an EXPECT because
// ASSERT macros cannot be used in a function that returns a value.
ConnectionOptions Read(const QStringList& arguments) {
    QCommandLineParser parser;
    AddConnectionOptions(parser);
    EXPECT_TRUE(parser.parse(QStringList{QStringLiteral("program")} + arguments))
        << parser.errorText().toStdString();
    return ReadConnectionOptions(parser);
}

TEST(ConnectionOptions, EachValueIsTakenOrNamedAsAUsageError) {
    // The text begins with the colon because the message opens with the option and its value as
    // typed, for example "--tcp host:0" followed by this.
    const QString portRange =
        QStringLiteral(": give HOST or HOST:PORT with a port from 1 to 65535.");
    const QString baudRange = QStringLiteral("--baud takes an index from 0 to 4.");
    // Left out, the port becomes 10001 and the baud index 4. The brackets around an IPv6 address
    // are needed to tell its colons from the one before the port and are dropped from the server:
    // [::1]:65535 gives ::1 and 65535. Leading zeros are taken as decimal and removed, so 010002
    // gives 10002 and 03 gives 3, while a sign, a space or 0x10 is refused.
    const std::vector<OptionsCase> cases{
        {{"--tcp", "127.0.0.1:10002"}, "tcp 127.0.0.1 10002"},
        {{"--tcp", "sensor.local"}, "tcp sensor.local 10001"},
        {{"--tcp", "[::1]:65535"}, "tcp ::1 65535"},
        {{"--tcp", "host:1", "--baud", "9"}, "tcp host 1"},
        {{"--serial", "/dev/ttyUSB0"}, "serial /dev/ttyUSB0 4"},
        {{"--serial", "/dev/pts/3", "--baud", "0"}, "serial /dev/pts/3 0"},
        {{"--tcp", "host:abc"}, "--tcp host:abc" + portRange},
        {{"--tcp", "host:0"}, "--tcp host:0" + portRange},
        {{"--tcp", "host:65536"}, "--tcp host:65536" + portRange},
        {{"--tcp", ":10001"}, "--tcp :10001" + portRange},
        {{"--tcp", ""}, "--tcp " + portRange},
        {{"--serial", "/dev/ttyS0", "--baud", "5"}, baudRange},
        {{"--serial", "/dev/ttyS0", "--baud", "-1"}, baudRange},
        {{"--serial", "/dev/ttyS0", "--baud", "fast"}, baudRange},
        {{"--tcp", "127.0.0.1:010002"}, "tcp 127.0.0.1 10002"},
        {{"--tcp", "127.0.0.1:+10002"}, "--tcp 127.0.0.1:+10002" + portRange},
        {{"--tcp", "127.0.0.1: 10002"}, "--tcp 127.0.0.1: 10002" + portRange},
        {{"--tcp", "127.0.0.1:0x10"}, "--tcp 127.0.0.1:0x10" + portRange},
        {{"--tcp", "[ ]:10001"}, "--tcp [ ]:10001" + portRange},
        {{"--tcp", "[::1"}, "--tcp [::1" + portRange},
        {{"--tcp", "my host:10001"}, "--tcp my host:10001" + portRange},
        {{"--serial", "/dev/ttyS0", "--baud", "+1"}, baudRange},
        {{"--serial", "/dev/ttyS0", "--baud", "03"}, "serial /dev/ttyS0 3"},
        {{"--tcp", "host", "--serial", "/dev/ttyS0"},
         "--tcp and --serial exclude each other: name the sensor with one of them."},
    };
    for (const OptionsCase& c : cases) {
        const ConnectionOptions read = Read(c.arguments);
        // Either settings or an error, never both.
        EXPECT_NE(read.settings.has_value(), !read.error.isEmpty())
            << c.arguments.join(' ').toStdString();
        // When settings were expected but an error came back, the error text itself appears in the
        // failure message.
        EXPECT_EQ(read.settings ? Described(*read.settings) : read.error, c.expected);
    }
}

// Having neither settings nor an error is a third outcome that a caller must handle before using
// the settings. The index 9 is out of range, yet it is not reported, because no serial device was
// named.
TEST(ConnectionOptions, NoTargetIsNeitherSettingsNorAnError) {
    const ConnectionOptions read = Read({"--baud", "9"});
    EXPECT_FALSE(read.settings.has_value());
    EXPECT_TRUE(read.error.isEmpty());
}

} // namespace
