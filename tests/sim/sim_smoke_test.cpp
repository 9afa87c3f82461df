// Starts the built simulator and asks it for its firmware text over TCP; it
// listens on 127.0.0.1 only.
#include "link/frame_codec.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Local addresses (hex, as the kernel lists them) of the sockets listening on
// the TCP port, IPv4 and IPv6.
QStringList ListeningAddresses(quint16 port) {
    // Both kernel tables are read, so a socket bound to all interfaces or to IPv6 would show up in
    // the result as an extra or different address.
    QStringList addresses;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The heading line needs no special case: its fourth field is "st", not "0A", so the state
        // test drops it.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 4 || fields[3] != "0A") // 0A: LISTEN
                continue;
            const QList<QByteArray> local = fields[1].split(':');
            // Address and port are both hex in the table, so port 8080 appears as 1F90.
            if (local.size() == 2 && local[1].toUInt(nullptr, 16) == port)
                addresses << QString::fromLatin1(local[0]);
        }
    }
    return addresses;
}

TEST(SimSmoke, AnswersOrder7OverTcpWithTheFirmwareText) {
    // Declared before the process so that it is destroyed after it: on an early return the
    // simulator is ended before its folder is removed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString firmware = QStringLiteral("SMOKE FW ") + QString(80, QLatin1Char('x'));
    QProcess process;
    // Port 0 lets the system pick a free port, so the test has to learn the number from the
    // simulator's output below.
    process.start(QStringLiteral(KALVORO3_SIM_PROGRAM),
                  {"--port", "0", "--exit-on-stdin-eof", "--eeprom", dir.filePath("eeprom.txt"),
                   "--firmware", firmware});
    ASSERT_TRUE(process.waitForStarted(10000));

    quint16 port = 0;
    bool ready = false;
    while (!ready && process.waitForReadyRead(10000)) {
        while (process.canReadLine()) {
            const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
            const auto match =
                QRegularExpression(QStringLiteral("^tcp 127\\.0\\.0\\.1:(\\d+)$")).match(line);
            if (match.hasMatch())
                port = static_cast<quint16>(match.captured(1).toUInt());
            ready = ready || line == QLatin1String("ready");
        }
    }
    ASSERT_TRUE(ready);
    ASSERT_NE(port, 0);
    // Reachable from this machine only: one listening socket, on 127.0.0.1.
    EXPECT_EQ(ListeningAddresses(port), QStringList{QStringLiteral("0100007F")});

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(socket.waitForConnected(10000));
    // Written out as bytes instead of built with the codec, so the request does not depend on the
    // project's own encoder. Byte 1 is the order (07), and bytes 4 and 5 are the data length (0).
    const QByteArray request = QByteArray::fromHex("55070000"
                                                   "0000AA52");
    socket.write(request);
    QByteArray reply;
    std::size_t expected = com232::kHeaderBytes;
    // The reply may come in pieces. The target starts at the header size and grows once the header
    // can be decoded: the firmware text has 9 + 80 = 89 characters, with its closing NUL 90, so
    // the loop ends at 8 + 90 = 98 bytes.
    while (static_cast<std::size_t>(reply.size()) < expected && socket.waitForReadyRead(10000)) {
        reply += socket.readAll();
        if (reply.size() >= 8)
            expected =
                com232::kHeaderBytes +
                com232::DecodeHeader(reinterpret_cast<const std::uint8_t*>(reply.constData()))
                    .dataLength;
    }
    ASSERT_GE(static_cast<std::size_t>(reply.size()), expected);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(reply.constData());
    // Fatal on failure, because the checks below take the data length from this header.
    ASSERT_TRUE(com232::HeaderIsValid(bytes));
    const auto header = com232::DecodeHeader(bytes);
    EXPECT_EQ(header.order, com232::Order::Connect);
    EXPECT_EQ(com232::FrameCrc(bytes, com232::kHeaderBytes, header.dataLength), header.dataCrc);
    EXPECT_EQ(reply.mid(8, header.dataLength), firmware.toLatin1() + '\0');

    socket.abort();
    process.closeWriteChannel(); // stdin EOF ends the simulator
    // A simulator that ignores the end of its stdin is killed, which then fails the NormalExit
    // check instead of blocking the test.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("eeprom.txt")));
}

} // namespace
