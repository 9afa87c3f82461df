// Exchange over both transports against an in-process peer: split and merged
// chunks, odd lengths, error codes, and a transport lost mid-frame.
#include "link/com232.h"
#include "link/link_messages.h"
#include "support/fake_peer.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace com232;
using testsupport::Chunks;
using testsupport::Frame;

namespace {

enum class Kind { Tcp, Pty };

// Found by GoogleTest through the argument's namespace, so that a failure names the transport
// instead of printing a raw value.
void PrintTo(Kind kind, std::ostream* os) {
    *os << (kind == Kind::Tcp ? "TCP" : "pty");
}

// Packs words low byte first, the order in which the link reads them: 1000, which is 0x03E8,
// becomes E8 03.
QByteArray Words(std::initializer_list<std::uint16_t> words) {
    QByteArray out;
    for (auto w : words) {
        out.append(static_cast<char>(w & 0xFF));
        out.append(static_cast<char>(w >> 8));
    }
    return out;
}

// Runs each test once over a TCP socket and once over a pseudo-terminal. SetUp connects the link
// to a fake peer; a test then loads the peer with a reply, runs an exchange and checks the result,
// the reports and the shared flags.
class ExchangeTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        // Connected before the transport is opened, so that a failure to open is collected too and
        // can be shown in the assertion below.
        QObject::connect(&link, &Com232::linkErrorReported,
                         [this](const QString& m) { reports << m; });
        if (GetParam() == Kind::Tcp) {
            auto tcp = std::make_unique<testsupport::TcpFakePeer>();
            ASSERT_EQ(link.ConnectTcpServer(QStringLiteral("127.0.0.1"), tcp->port()), 0);
            peer = std::move(tcp);
        } else {
            auto pty = std::make_unique<testsupport::PtyFakePeer>();
            ASSERT_FALSE(pty->slavePath().isEmpty());
            // Index 4 selects 115200 baud.
            ASSERT_EQ(link.OpenSerialPort(pty->slavePath(), 4), 0)
                << reports.join(QLatin1Char('|')).toStdString();
            peer = std::move(pty);
        }
        ASSERT_TRUE(reports.isEmpty());
        // Set by hand so that a later false can only come from the exchange under test.
        flags.GoRunning = true;
        flags.LinkOk = true;
    }

    int Measure() { return link.Exchange(link.BuildRequest(Order::Measure, 0, 0)); }

    // The count is asserted first because front() must not be called on an empty list. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void ExpectOneReport(const char* text) {
        ASSERT_EQ(reports.size(), 1) << reports.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(reports.front(), QString::fromLatin1(text));
        EXPECT_FALSE(flags.GoRunning);
        EXPECT_FALSE(flags.LinkOk);
    }

    // Declared before the link, like the reports, so that both outlive it. The link works on this
    // very object, which is how the tests see its changes.
    SharedFlags flags;
    QStringList reports;
    // Destroyed after the link: the port (and its lock file) is closed before
    // the pty goes, else another test process may get the same pty number
    // while this one still holds its lock, and fail to open it.
    std::unique_ptr<testsupport::FakePeer> peer;
    Com232 link{flags};
    // Fourteen words make 28 data bytes, so with the 8-byte header the whole frame is 36 bytes
    // long.
    const QByteArray frame14 =
        Frame(8, 0, Words({4095, 0, 2048, 1000, 1100, 1200, 0xFFFF, 5, 5, 1, 35, 4000, 10, 2000}));
};

} // namespace

TEST_P(ExchangeTest, ReplyInOneChunkAndInSingleBytes) {
    // A chunk size of 1000 exceeds the 36 bytes, so the reply goes out in one piece; a size of 1
    // splits it into 36 chunks.
    for (int size : {1000, 1}) {
        // The filler shows how far the copy reaches: words 0 to 13 are overwritten and word 14
        // must still be 7.
        link.buffers.FrameWords.fill(7);
        peer->setReply(Chunks(frame14, size), size == 1 ? 1 : 0);
        ASSERT_EQ(Measure(), 1) << "chunk size " << size;
        CopyToFrameWords(link.buffers);
        EXPECT_EQ(link.buffers.FrameWords[0], 4095);
        EXPECT_EQ(link.buffers.FrameWords[6], 0xFFFF);
        EXPECT_EQ(link.buffers.FrameWords[13], 2000);
        EXPECT_EQ(link.buffers.FrameWords[14], 7);
    }
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(flags.GoRunning);
    EXPECT_EQ(peer->requests.left(8), QByteArray("\x55\x08\x00\x00\x00\x00\xAA\x76", 8));
}

TEST_P(ExchangeTest, HeaderAndDataSplitAcrossTheBoundary) {
    // First chunk: header plus three data bytes, then the rest.
    peer->setReply({frame14.left(11), frame14.mid(11)}, 20);
    // The chunks hold 11 and 25 bytes, so the first read ends inside the second data word.
    ASSERT_EQ(Measure(), 1);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_P(ExchangeTest, OddLengthAndZeroLengthReplies) {
    link.buffers.TransferWords.fill(9);
    // Five data bytes give the words 1 and 2 and leave a single 03 over. Word 2 must keep its
    // filler 9 rather than take half a word.
    peer->setReply({Frame(2, 0, QByteArray("\x01\x00\x02\x00\x03", 5))});
    ASSERT_EQ(link.Exchange(link.BuildRequest(Order::ReadBlock, 0, 0)), 1);
    CopyToTransferWords(link.buffers);
    EXPECT_EQ(link.buffers.TransferWords[1], 2);
    EXPECT_EQ(link.buffers.TransferWords[2], 9) << "the odd last byte is ignored";

    // Without data the header alone completes the reply; waiting for more would end in a time-out.
    peer->setReply({Frame(3, 0)});
    EXPECT_EQ(link.Exchange(link.BuildRequest(Order::StoreEeprom, 0, 0)), 1);
    // Order byte 0 with an argument other than 1 or 2 is a normal response.
    peer->setReply({Frame(0, 7)});
    EXPECT_EQ(link.Exchange(link.BuildRequest(Order::StoreEeprom, 0, 0)), 1);
    EXPECT_EQ(link.responseHeader().argument, 7);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_P(ExchangeTest, ErrorResponsesAndBadFramesAreReportedOnce) {
    struct Case {
        QByteArray reply;
        const char* text;
    };
    // Byte 7 holds the checksum of the header, so flipping one of its bits spoils the header
    // alone.
    QByteArray badHeaderCrc = frame14;
    badHeaderCrc[7] = static_cast<char>(badHeaderCrc[7] ^ 0x01);
    QByteArray badDataCrc = frame14;
    // Byte 6 holds the checksum of the data and is itself covered by the header checksum in byte
    // 7. That one is computed anew over bytes 0 to 6, else the frame would be rejected as a bad
    // header before its data were looked at.
    badDataCrc[6] = static_cast<char>(badDataCrc[6] ^ 0x80);
    badDataCrc[7] = static_cast<char>(
        com232::FrameCrc(reinterpret_cast<const std::uint8_t*>(badDataCrc.constData()), 0, 7));
    const Case cases[] = {
        {Frame(0, 1), Text::InvalidOrder},
        {Frame(0, 2), Text::ControlUnitError},
        {badHeaderCrc, Text::BadHeader},
        {badDataCrc, Text::BadData},
    };
    for (const auto& c : cases) {
        // All rows share one link, so the traces of the row before are cleared: the report list,
        // and the two flags the failure set to false.
        reports.clear();
        flags.GoRunning = flags.LinkOk = true;
        // A marker no reply here contains, used below to see whether a rejected header was stored.
        link.buffers.Response = ResponseHeader{42, 42, 0, 0};
        peer->setReply({c.reply});
        EXPECT_EQ(Measure(), -1) << c.text;
        ExpectOneReport(c.text);
        // This compares pointers, not characters, which works because the row was filled from the
        // same constant.
        if (c.text == Text::BadHeader) {
            EXPECT_EQ(link.responseHeader().order, 42) << "a bad header leaves the last one";
        }
    }
}

TEST_P(ExchangeTest, TransportLostMidFrameIsReportedOnce) {
    // The first chunk carries the header and 4 of the 28 data bytes, so the link is already
    // waiting for data when the transport goes.
    peer->setReply({frame14.left(12), frame14.mid(12)}, 50);
    peer->stopAfterChunks = 1;
    // Must be set before the exchange starts, as Measure returns only once it is over. The casts
    // are valid because SetUp chose the peer's type by the same parameter.
    peer->onStop = [this] {
        if (GetParam() == Kind::Tcp)
            static_cast<testsupport::TcpFakePeer*>(peer.get())->closeClient();
        else
            static_cast<testsupport::PtyFakePeer*>(peer.get())->closeMaster();
    };
    EXPECT_EQ(Measure(), -1);
    if (GetParam() == Kind::Tcp) {
        ExpectOneReport(Text::ServerClosed);
        EXPECT_FALSE(flags.TcpConnected);
    } else {
        // A serial error status ends the wait and is reported with the time-out text.
        ExpectOneReport(Text::Timeout);
    }
}

TEST_P(ExchangeTest, CloseEndsEitherTransport) {
    // The flag stands for TCP alone; an open serial port leaves it false.
    EXPECT_EQ(flags.TcpConnected, GetParam() == Kind::Tcp);
    link.Close();
    EXPECT_FALSE(flags.TcpConnected);
    // An exchange on a closed link fails like any other, with -1 and one report. Since exactly one
    // is expected, Close itself must not have reported anything.
    EXPECT_EQ(Measure(), -1);
    ExpectOneReport(Text::RequestNotSent);
    link.Close(); // closing again is harmless
}

INSTANTIATE_TEST_SUITE_P(Transports, ExchangeTest, ::testing::Values(Kind::Tcp, Kind::Pty),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores; these
                             // become the last part, as in CloseEndsEitherTransport/Pty.
                             return info.param == Kind::Tcp ? std::string("Tcp")
                                                            : std::string("Pty");
                         });
