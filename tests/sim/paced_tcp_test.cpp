// The simulator started with --pace-tcp sends its TCP replies no faster than
// the baud rate lets a serial line carry them (10 bits a byte). Only a lower
// bound on the time is asserted: a busy machine can make it slower, never faster.
#include "link/frame_codec.h"
#include "support/sim_process.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

struct PacedCase {
    const char* baudIndex;
    int baudRate;
};

class PacedTcp : public ::testing::TestWithParam<PacedCase> {};

// Reads one whole reply (header and data) from the socket; empty on a timeout.
QByteArray ReadReply(QTcpSocket& socket, QByteArray& pending) {
    std::size_t expected = com232::kHeaderBytes;
    while (static_cast<std::size_t>(pending.size()) < expected) {
        if (!socket.waitForReadyRead(10000))
            return {};
        pending += socket.readAll();
        if (static_cast<std::size_t>(pending.size()) >= com232::kHeaderBytes)
            expected =
                com232::kHeaderBytes +
                com232::DecodeHeader(reinterpret_cast<const std::uint8_t*>(pending.constData()))
                    .dataLength;
    }
    const QByteArray reply = pending.left(static_cast<qsizetype>(expected));
    pending.remove(0, static_cast<qsizetype>(expected));
    return reply;
}

TEST_P(PacedTcp, RepliesTakeAtLeastTheirTimeOnTheLine) {
    testsupport::SimProcess sim({"--pace-tcp", "--baud", GetParam().baudIndex});
    ASSERT_TRUE(sim.ok());
    const quint16 port = sim.tcpPort();

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(socket.waitForConnected(10000));
    // Order 7 (firmware text): one request after the other, as the programs do.
    const QByteArray request = QByteArray::fromHex("550700000000AA52");
    constexpr int kReplies = 12;
    qint64 bytes = 0;
    QByteArray pending;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kReplies; ++i) {
        socket.write(request);
        const QByteArray reply = ReadReply(socket, pending);
        ASSERT_FALSE(reply.isEmpty()) << "reply " << i;
        bytes += reply.size();
    }
    const qint64 elapsedNs = clock.nsecsElapsed();
    const qint64 lineNs = bytes * 10 * 1'000'000'000LL / GetParam().baudRate;
    EXPECT_GE(elapsedNs, lineNs) << bytes << " bytes at " << GetParam().baudRate << " baud";

    socket.abort();
}

INSTANTIATE_TEST_SUITE_P(Baud, PacedTcp,
                         ::testing::Values(PacedCase{"0", 9600}, PacedCase{"4", 115200}));

} // namespace
