// kalvoro3ctl's connection options turned into communication settings; the
// refusals the program prints are tested through the process in e2e/.
#include "cli/ctl_options.h"
#include "link/connection_options.h"

#include <QCommandLineParser>
#include <gtest/gtest.h>

namespace {

// Runs the options through the parser as a command line would. parse() treats the first entry as
// the program name, hence the word in front, and it reports a bad option instead of ending the
// process as process() does. The check on its result means that an error seen by a test comes from
// ConnectionFromOptions and not from the parser.
cli::ConnectionChoice Choose(const QStringList& options) {
    QCommandLineParser parser;
    com232::AddConnectionOptions(parser);
    EXPECT_TRUE(parser.parse(QStringList{QStringLiteral("kalvoro3ctl")} + options))
        << parser.errorText().toStdString();
    return cli::ConnectionFromOptions(parser);
}

} // namespace

TEST(ConnectionFromOptions, NamesOneTransport) {
    struct Case {
        QStringList options;
        int protocol;
        QString server, portText, device;
        int baudIndex;
    };
    // A port left out becomes 10001 and a baud index left out becomes 4. The brackets around an
    // IPv6 address keep its own colons apart from the one before the port and are not part of the
    // server name. A serial choice still carries the default port text.
    const Case cases[] = {
        {{"--tcp", "sensor.local"}, com232::TcpIp, "sensor.local", "10001", "", 4},
        {{"--tcp", "10.0.0.5:4001"}, com232::TcpIp, "10.0.0.5", "4001", "", 4},
        {{"--tcp", "[::1]:7000"}, com232::TcpIp, "::1", "7000", "", 4},
        {{"--tcp", "[fe80::2]"}, com232::TcpIp, "fe80::2", "10001", "", 4},
        {{"--serial", "/dev/ttyUSB0"}, com232::Rs232, "", "10001", "/dev/ttyUSB0", 4},
        {{"--serial", "/dev/ttyS1", "--baud", "0"}, com232::Rs232, "", "10001", "/dev/ttyS1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        const cli::ConnectionChoice choice = Choose(c.options);
        EXPECT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
        EXPECT_EQ(choice.settings.protocol, c.protocol);
        EXPECT_EQ(choice.settings.server, c.server);
        EXPECT_EQ(choice.settings.portText, c.portText);
        EXPECT_EQ(choice.settings.serialDevice, c.device);
        EXPECT_EQ(choice.settings.baudIndex, c.baudIndex);
    }
}

TEST(ConnectionFromOptions, RefusesAnEmptyHostAPortOfZeroAndAWordForTheBaudIndex) {
    // The refusal of an address repeats it as typed; the one for the baud index names only the
    // range.
    const std::pair<QStringList, QString> cases[] = {
        {{"--tcp", ":4001"}, "--tcp :4001: give HOST or HOST:PORT with a port from 1 to 65535."},
        {{"--tcp", "host:0"}, "--tcp host:0: give HOST or HOST:PORT with a port from 1 to 65535."},
        {{"--serial", "/dev/ttyS0", "--baud", "fast"}, "--baud takes an index from 0 to 4."},
    };
    for (const auto& [options, error] : cases)
        EXPECT_EQ(Choose(options).error, error) << options.join(QLatin1Char(' ')).toStdString();
}
