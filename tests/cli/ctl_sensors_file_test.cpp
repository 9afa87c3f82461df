// The sensors file of kalvoro3ctl --sensors: good lines give each sensor's
// name and connection options, a bad line is refused with its number.
#include "cli/ctl_sensors_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each case is parsed as a whole file of a single line, which is why the line number is 1
// throughout. The connection is the line's own words with single spaces between them, while the
// options are the same connection spelled as command line arguments.
TEST(SensorsFile, ReadsEachGoodLineIntoANameAndTheConnectionOptions) {
    struct Case {
        const char* line;
        const char* name;
        const char* connection;
        QStringList options;
    };
    // The rows differ in what the parser has to cope with. Leading, trailing and repeated blanks
    // and tabs collapse, so "  right\ttcp   sensor.local  " gives "tcp sensor.local". A comment
    // after the connection and a carriage return at the end are dropped, and an IPv6 address keeps
    // its brackets. Baud index 0 must still produce "--baud 0", whereas a line without an index
    // produces no --baud at all.
    const Case cases[] = {
        {"left tcp 10.0.0.5:4001", "left", "tcp 10.0.0.5:4001", {"--tcp", "10.0.0.5:4001"}},
        {"  right\ttcp   sensor.local  ", "right", "tcp sensor.local", {"--tcp", "sensor.local"}},
        {"v6 tcp [::1]:7000", "v6", "tcp [::1]:7000", {"--tcp", "[::1]:7000"}},
        {"bench serial /dev/ttyUSB0", "bench", "serial /dev/ttyUSB0", {"--serial", "/dev/ttyUSB0"}},
        {"slow serial /dev/ttyS1 0",
         "slow",
         "serial /dev/ttyS1 0",
         {"--serial", "/dev/ttyS1", "--baud", "0"}},
        {"Line_2.b-3 tcp h:1 # the spare one", "Line_2.b-3", "tcp h:1", {"--tcp", "h:1"}},
        {"crlf tcp h:65535\r", "crlf", "tcp h:65535", {"--tcp", "h:65535"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const cli::SensorsList list = cli::ParseSensorsText(QString::fromLatin1(c.line));
        // Fatal, as is the size check after it: sensors[0] must not be read from an empty list.
        ASSERT_TRUE(list.error.isEmpty()) << list.error.toStdString();
        ASSERT_EQ(list.sensors.size(), 1u);
        EXPECT_EQ(list.sensors[0].name, QLatin1String(c.name));
        EXPECT_EQ(list.sensors[0].connection, QLatin1String(c.connection));
        EXPECT_EQ(list.sensors[0].connectionOptions, c.options);
        EXPECT_EQ(list.sensors[0].line, 1);
    }
}

TEST(SensorsFile, SkipsCommentsAndBlankLinesAndKeepsTheOrderAndLineNumbers) {
    const cli::SensorsList list = cli::ParseSensorsText(QStringLiteral("# production line 4\n"
                                                                       "\n"
                                                                       "b tcp 127.0.0.1:2\n"
                                                                       "   # spare\n"
                                                                       "a serial /dev/pts/3 4\n"));
    ASSERT_TRUE(list.error.isEmpty()) << list.error.toStdString();
    ASSERT_EQ(list.sensors.size(), 2u);
    EXPECT_EQ(list.sensors[0].name, QLatin1String("b"));
    EXPECT_EQ(list.sensors[0].line, 3);
    EXPECT_EQ(list.sensors[1].name, QLatin1String("a"));
    EXPECT_EQ(list.sensors[1].line, 5);
}

TEST(SensorsFile, RefusesABadLineNamingItsNumber) {
    // A line with too few words, too many words or an unknown connection type gets this same
    // explanation, followed by the line itself in quotes.
    const QString shape =
        QStringLiteral("a sensor line is NAME tcp HOST[:PORT] or NAME serial DEVICE [BAUDINDEX]");
    const std::pair<const char*, QString> cases[] = {
        {"lonely", shape + QStringLiteral(", not \"lonely\".")},
        {"a tcp", shape + QStringLiteral(", not \"a tcp\".")},
        {"a udp h:1", shape + QStringLiteral(", not \"a udp h:1\".")},
        {"a tcp h:1 extra", shape + QStringLiteral(", not \"a tcp h:1 extra\".")},
        {"a serial /dev/ttyS0 4 9", shape + QStringLiteral(", not \"a serial /dev/ttyS0 4 9\".")},
        {"a tcp h:0", QStringLiteral("--tcp h:0: give HOST or HOST:PORT with a port from 1 to "
                                     "65535.")},
        {"a tcp :4001", QStringLiteral("--tcp :4001: give HOST or HOST:PORT with a port from 1 "
                                       "to 65535.")},
        {"a tcp h:70000", QStringLiteral("--tcp h:70000: give HOST or HOST:PORT with a port "
                                         "from 1 to 65535.")},
        {"a serial /dev/ttyS0 5", QStringLiteral("--baud takes an index from 0 to 4.")},
        {"a serial /dev/ttyS0 fast", QStringLiteral("--baud takes an index from 0 to 4.")},
        {"../up tcp h:1", QStringLiteral("the name \"../up\" may hold only letters, digits, '.', "
                                         "'_' and '-', must not start with '.' and is at most "
                                         "64 characters long.")},
        {".hidden tcp h:1", QStringLiteral("the name \".hidden\" may hold only letters, digits, "
                                           "'.', '_' and '-', must not start with '.' and is at "
                                           "most 64 characters long.")},
        {"a/b tcp h:1", QStringLiteral("the name \"a/b\" may hold only letters, digits, '.', '_' "
                                       "and '-', must not start with '.' and is at most 64 "
                                       "characters long.")},
        {"a tcp h:11\nb tcp h:2\na tcp h:3", QStringLiteral("the name \"a\" is already used on "
                                                            "line 3.")},
        // Names that differ only in case would share a file on a case-blind disk.
        {"LEFT tcp h:11\nleft tcp h:12", QStringLiteral("the name \"left\" is already used on "
                                                        "line 3.")},
        // The good line 1 reaches h:1 as well.
        {"a tcp H:1", QStringLiteral("the sensor of \"tcp H:1\" is already named on line 1.")},
        {"a serial /dev/ttyS0\nb tcp h:10001\nc tcp h",
         QStringLiteral("the sensor of \"tcp h\" is already "
                        "named on line 4.")},
        {"b tcp 127.0.0.1:5\nc tcp LocalHost:5",
         QStringLiteral("the sensor of \"tcp LocalHost:5\" is already named on line 3.")},
        // A %2 of the file stays as it is in the message.
        {"b tcp %2:1\nc tcp %2:1",
         QStringLiteral("the sensor of \"tcp %2:1\" is already named on line 3.")},
        {"a serial /dev/ttyS0\nb serial /dev/../dev/ttyS0 2",
         QStringLiteral("the sensor of \"serial "
                        "/dev/../dev/ttyS0 2\" is already "
                        "named on line 3.")},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        // The bad line comes after a good one and a comment: its number is counted in the file.
        const QString file = QStringLiteral("good tcp h:1\n# comment\n") + QLatin1String(text);
        const int badLine = 3 + static_cast<int>(QByteArray(text).count('\n'));
        const cli::SensorsList list = cli::ParseSensorsText(file);
        EXPECT_EQ(list.error.toStdString(),
                  (QStringLiteral("line %1: ").arg(badLine) + why).toStdString());
        EXPECT_TRUE(list.sensors.empty());
    }
}

// A name becomes part of a path, as in FOLDER/NAME.ini, so the rule has to keep it to one plain
// path component.
TEST(SensorsFile, NamesAreSafeAsFileNames) {
    // Letters as the message says: of any script, "Ofen-\u00e4" included.
    for (const char* name : {"a", "A9", "oven.left_2-b", "x", "1", "Ofen-\xc3\xa4", "\xc3\xa4"})
        EXPECT_TRUE(cli::IsSensorName(QString::fromUtf8(name))) << name;
    // Separators, colons and a leading dot would change which file a path means. Braces are
    // refused too, so a name cannot itself hold the {name} placeholder that it is put in place of.
    for (const char* name : {"", ".", "..", "../a", "a/b", "a\\b", "a:b", "C:", "{name}", "a b",
                             "a+b", "a#", "\xe2\x82\xac"})
        EXPECT_FALSE(cli::IsSensorName(QString::fromUtf8(name))) << name;
    // The limit is inclusive: 64 characters pass and 65 do not.
    EXPECT_TRUE(cli::IsSensorName(QString(64, QLatin1Char('n'))));
    EXPECT_FALSE(cli::IsSensorName(QString(65, QLatin1Char('n'))));
}

TEST(SensorsFile, AFileWithoutSensorsOrThatCannotBeReadIsRefusedWithItsPath) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# nothing yet\n\n");
    // Closing flushes the buffered text, which ReadSensorsFile would otherwise not find when it
    // opens the file by its path.
    file.close();
    // No single line is at fault here, so the message gives the path instead of a line number.
    EXPECT_EQ(cli::ReadSensorsFile(empty).error,
              QStringLiteral("Sensors file %1, names no sensor (a sensor line is NAME tcp "
                             "HOST[:PORT] or NAME serial DEVICE [BAUDINDEX]).")
                  .arg(empty));
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    // Only the start is compared; the reason after the colon is left open.
    EXPECT_TRUE(cli::ReadSensorsFile(missing).error.startsWith(
        QStringLiteral("Cannot read the sensors file %1: ").arg(missing)));
    // A pipe or a device would be read forever: refused before it is opened.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // mkfifo takes the path in the file system's encoding, hence encodeName. Nothing ever writes
    // to this pipe, so an ordinary open for reading would block, and a check made only after
    // opening would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")})
        EXPECT_EQ(cli::ReadSensorsFile(path).error,
                  QStringLiteral("Cannot read the sensors file %1: It is not a regular file (a "
                                 "device or a pipe).")
                      .arg(path));
}

// A device and a link to it (as /dev/serial/by-id/... is) are one sensor.
TEST(SensorsFile, ADeviceAndALinkToItAreOneSensor) {
    // An ordinary empty file plays the device, so the test needs no serial hardware.
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    const QString link = dir.filePath(QStringLiteral("usb-FTDI_KALVORO3-if00-port0"));
    QFile node(device);
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.close();
    // The first argument is the existing target and the second the link to create.
    ASSERT_TRUE(QFile::link(device, link));
    // Both paths go in with one arg() call, so a "%2" inside the first path would not be replaced
    // by the second.
    const cli::SensorsList list =
        cli::ParseSensorsText(QStringLiteral("a serial %1\nb serial %2\n").arg(device, link));
    // The message quotes the connection as the refused line spells it, by the link, and leads to
    // the device through the line number.
    EXPECT_EQ(list.error, QStringLiteral("line 2: the sensor of \"serial %1\" is already named on "
                                         "line 1.")
                              .arg(link));
}

} // namespace
