// Connecting and changing the baud rate against the simulator: the status
// lines in order, the link buttons, and a sensor that answers order 190 but
// stays at its old rate.
#include "link/com232.h"
#include "link/link_messages.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"

#include <QStringList>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace com232;

namespace {

const QString kFirmware = QStringLiteral("KALVORO3 TEST FIRMWARE");

// Collects the link's signals in the order they arrive. It sees only what is sent after it was
// built, so the tests choose where to create it. The connections hold its address, so it has to
// stay where it was constructed.
struct Recorder {
    explicit Recorder(Com232& link) {
        QObject::connect(&link, &Com232::statusBoxAppended, [this](const QString& t) { box << t; });
        QObject::connect(&link, &Com232::statusFieldChanged,
                         [this](const QString& t) { field << t; });
        QObject::connect(&link, &Com232::linkErrorReported,
                         [this](const QString& t) { reports << t; });
        QObject::connect(&link, &Com232::linkButtonsEnabled, [this](bool on) { buttons << on; });
    }
    QStringList box, field, reports;
    QList<bool> buttons;
};

// Settings for a TCP connection to 127.0.0.1 with the given port text.
ComSettings LoopbackTcp(const QString& portText) {
    // The port is passed on as text, because reading the digits out of it is part of what is
    // tested.
    ComSettings settings;
    settings.protocol = TcpIp;
    settings.server = QStringLiteral("127.0.0.1");
    settings.portText = portText;
    return settings;
}

} // namespace

TEST(Connection, TryToConnectOverTcpShowsTheFirmwareAndEnablesTheLinkButtons) {
    testsupport::SimProcess sim({QStringLiteral("--firmware"), kFirmware});
    ASSERT_TRUE(sim.ok());
    SharedFlags flags;
    Com232 link(flags);
    Recorder seen(link);
    int getRuns = 0;
    // Has to be set before TryToConnect, which runs it during the call.
    link.afterConnect = [&] {
        ++getRuns;
        EXPECT_TRUE(flags.LinkOk) << "the parameter read runs with LinkOk set";
    };
    // Only the leading digits count: a text such as 40001xyz must connect to port 40001.
    link.TryToConnect(
        LoopbackTcp(QStringLiteral("%1xyz").arg(sim.tcpPort()))); // digits then letters

    EXPECT_EQ(seen.box, (QStringList{QStringLiteral("TRY TO CONNECT!\n"),
                                     kFirmware + QStringLiteral("\n\n")}));
    // The field shows the same two messages as the box, but without the line ends the box gets.
    EXPECT_EQ(seen.field, (QStringList{QStringLiteral("TRY TO CONNECT!"), kFirmware}));
    EXPECT_TRUE(seen.reports.isEmpty());
    // Exactly one signal, and it enables; a passing disable during the connect would show up here
    // as a second entry.
    EXPECT_EQ(seen.buttons, QList<bool>{true});
    EXPECT_EQ(getRuns, 1);
    EXPECT_TRUE(flags.TcpConnected);
    EXPECT_EQ(link.FirmwareVersion, kFirmware.toLatin1());
}

TEST(Connection, FailedConnectReportsAndSkipsTheHandshake) {
    SharedFlags flags;
    Com232 link(flags);
    Recorder seen(link);
    // An empty text gives port 0, so the open fails at once and needs no server.
    link.TryToConnect(LoopbackTcp(QString())); // port 0
    EXPECT_LT(link.openResult(), 0);
    EXPECT_EQ(seen.reports, QStringList{QStringLiteral("InvalidParameter")});
    // No signal at all, neither on nor off, shows that the steps after the open were skipped.
    EXPECT_TRUE(seen.buttons.isEmpty());
    EXPECT_FALSE(flags.TcpConnected);
}

TEST(Connection, ChangeBaudrateReopensReconnectsAndAsksForConfirmation) {
    testsupport::SimProcess sim({QStringLiteral("--pty"), QStringLiteral("--no-tcp"),
                                 QStringLiteral("--firmware"), kFirmware});
    ASSERT_TRUE(sim.ok());
    SharedFlags flags;
    Com232 link(flags);
    ComSettings settings;
    // Only the device path is filled in; the protocol and the other settings keep their
    // ComSettings defaults. The same settings are used again for the baud rate change.
    settings.serialDevice = sim.ptyPath();
    link.TryToConnect(settings);
    ASSERT_TRUE(flags.LinkOk);

    // Created after the first connect, so the list below starts with the baud rate change.
    Recorder seen(link);
    link.ChangeBaudrate(settings, 2);
    EXPECT_TRUE(seen.reports.isEmpty()) << seen.reports.join(QLatin1Char('|')).toStdString();
    // The order carries the meaning: the change is announced and succeeds, the link is then opened
    // again with the usual two connect lines, and the request to confirm comes last, once the
    // sensor has answered at the new rate.
    EXPECT_EQ(seen.box,
              (QStringList{QString::fromLatin1(Text::TryToChangeBaudrate),
                           QString::fromLatin1(Text::Success), QStringLiteral("TRY TO CONNECT!\n"),
                           kFirmware + QStringLiteral("\n\n"),
                           QString::fromLatin1(Text::ConfirmBaudrate)}));
    // The link works at the new rate.
    EXPECT_EQ(link.Exchange(link.BuildRequest(Order::Measure, 0, 0)), 1);
}

TEST(Connection, SensorStuckAtTheOldRateGivesNoConfirmationLine) {
    // The simulator acknowledges order 190 but keeps its old rate, so the fault can be noticed
    // only when the link is opened again.
    testsupport::SimProcess sim({QStringLiteral("--pty"), QStringLiteral("--no-tcp"),
                                 QStringLiteral("--fault"), QStringLiteral("baud-stuck"),
                                 QStringLiteral("--fault-order"), QStringLiteral("190")});
    ASSERT_TRUE(sim.ok());
    SharedFlags flags;
    // The reconnect at the new rate ends in a time-out; a 1-second limit gives
    // the same outcome sooner.
    Com232 link(flags, std::chrono::seconds(1));
    ComSettings settings;
    settings.serialDevice = sim.ptyPath();
    link.TryToConnect(settings);
    ASSERT_TRUE(flags.LinkOk);

    Recorder seen(link);
    // The index has to name a rate other than the one in use, or the stuck sensor would still be
    // reachable.
    link.ChangeBaudrate(settings, 0);
    EXPECT_EQ(seen.box.first(), QString::fromLatin1(Text::TryToChangeBaudrate));
    // Success stands in the box because the order itself was answered. It is no proof that the new
    // rate works, which is why the confirmation line is kept back.
    EXPECT_TRUE(seen.box.contains(QString::fromLatin1(Text::Success)));
    EXPECT_FALSE(seen.box.contains(QString::fromLatin1(Text::ConfirmBaudrate)));
    EXPECT_EQ(seen.reports, QStringList{QString::fromLatin1(Text::Timeout)});
    // LinkOk was true before the change, so the failed reconnect must clear it.
    EXPECT_FALSE(flags.LinkOk);
}

TEST(Connection, OverSer2netWhoseFirstPortAnotherProgramHolds) {
    testsupport::SimProcess sim({QStringLiteral("--pty"), QStringLiteral("--no-tcp"),
                                 QStringLiteral("--firmware"), kFirmware});
    ASSERT_TRUE(sim.ok());
    QTcpServer other; // took the port before ser2net could bind it
    // Port 0 lets the system pick a free port, and this server keeps it occupied until the test
    // ends.
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    // Gets the occupied port as its first choice, so the helper has to move on to another one
    // before ok() can be true.
    testsupport::Ser2netProcess ser2net(sim.ptyPath(), other.serverPort());
    ASSERT_TRUE(ser2net.ok()) << ser2net.errorOutput().toStdString();
    EXPECT_NE(ser2net.port(), other.serverPort());

    SharedFlags flags;
    Com232 link(flags);
    Recorder seen(link);
    // Connects over TCP to ser2net, which passes the bytes on to the simulator's serial device, so
    // the firmware text below has crossed both.
    link.TryToConnect(LoopbackTcp(QString::number(ser2net.port())));
    EXPECT_TRUE(seen.reports.isEmpty()) << seen.reports.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(link.FirmwareVersion, kFirmware.toLatin1());
}
