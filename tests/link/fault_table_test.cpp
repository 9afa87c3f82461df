// Every fault of the exchange on an in-memory line with a short phase limit:
// exactly one report with its exact text (or none), the result, GoRunning and
// LinkOk, and the reply in RxBuffer when the exchange succeeds.
#include "memory_link.h"

#include "link/link_messages.h"

#include <QTimer>
#include <cctype>
#include <gtest/gtest.h>

using namespace com232;
using namespace linktest;

namespace {

// What the line does after the reply's chunks went out.
enum class Then { Nothing, LoseLink, RaiseErrorStatus };

struct Fault {
    const char* name;
    std::vector<QByteArray> chunks{}; // the reply, one chunk per gap
    const char* text = nullptr;       // the one report; nullptr: success, no report
    Then then = Then::Nothing;
    int gapMs = 0;
    QByteArray stale{};          // on the line before the request
    bool quietlyAtLimit = false; // the reply arrives unannounced when the limit passes
    std::chrono::milliseconds limit = 50ms;
};

QByteArray Corrupt(QByteArray frame, int at, char mask, bool fixHeaderCrc) {
    frame[at] = static_cast<char>(frame[at] ^ mask);
    if (fixHeaderCrc)
        frame[7] = static_cast<char>(
            FrameCrc(reinterpret_cast<const std::uint8_t*>(frame.constData()), 0, 7));
    return frame;
}

std::vector<Fault> Faults() {
    const QByteArray reply = MeasurementReply();
    const QByteArray oversize = testsupport::Frame(Order::Measure, 0, QByteArray(1017, 'x'));
    return {
        {.name = "silence", .text = Text::Timeout},
        {.name = "header only", .chunks = {reply.left(8)}, .text = Text::Timeout},
        {.name = "truncated", .chunks = {reply.left(20)}, .text = Text::Timeout},
        {.name = "bad header CRC",
         .chunks = {Corrupt(reply, 7, 0x01, false)},
         .text = Text::BadHeader},
        {.name = "bad sync", .chunks = {Corrupt(reply, 0, 0x03, true)}, .text = Text::BadHeader},
        {.name = "garbage before the reply",
         .chunks = {QByteArray("\x00\xFF\x13", 3) + reply},
         .text = Text::BadHeader},
        {.name = "bad data CRC", .chunks = {Corrupt(reply, 6, 0x5A, true)}, .text = Text::BadData},
        {.name = "error code 1", .chunks = {testsupport::Frame(0, 1)}, .text = Text::InvalidOrder},
        {.name = "error code 2",
         .chunks = {testsupport::Frame(0, 2)},
         .text = Text::ControlUnitError},
        {.name = "length above 1016", .chunks = {oversize}, .text = Text::BadData},
        // Losing the link or an error status ends the wait at once: with a
        // minute's limit these rows finish only because it does.
        {.name = "link lost mid-frame",
         .chunks = {reply.left(12)},
         .text = Text::ServerClosed,
         .then = Then::LoseLink,
         .limit = 60s},
        {.name = "error status mid-frame",
         .chunks = {reply.left(12)},
         .text = Text::Timeout,
         .then = Then::RaiseErrorStatus,
         .limit = 60s},
        {.name = "stale bytes before the request",
         .chunks = {reply},
         .text = nullptr,
         .stale = QByteArray("\x13\x37") + testsupport::Frame(0, 1)},
        {.name = "header and data in one chunk", .chunks = {reply}, .text = nullptr},
        {.name = "split across the boundary",
         .chunks = {reply.left(11), reply.mid(11)},
         .text = nullptr,
         .gapMs = 1},
        {.name = "zero data length",
         .chunks = {testsupport::Frame(Order::Measure, 0)},
         .text = nullptr},
        {.name = "slow drip that completes in time",
         .chunks = testsupport::Chunks(reply, 1),
         .text = nullptr,
         .gapMs = 1,
         .limit = 10s},
        {.name = "complete exactly in the last pass",
         .chunks = {reply},
         .text = nullptr,
         .quietlyAtLimit = true},
    };
}

void PrintTo(const Fault& fault, std::ostream* os) {
    *os << fault.name;
}

class FaultTable : public ::testing::TestWithParam<Fault> {};

// Sends the reply's chunks with the gap between them, then does what the row says.
void Answer(MemoryTransport& line, const Fault& fault, std::size_t index = 0) {
    if (index < fault.chunks.size()) {
        line.push(fault.chunks[index]);
        QTimer::singleShot(fault.gapMs, Qt::PreciseTimer, &line,
                           [&line, &fault, index] { Answer(line, fault, index + 1); });
    } else if (fault.then == Then::LoseLink) {
        line.loseLink(QString::fromLatin1(Text::ServerClosed));
    } else if (fault.then == Then::RaiseErrorStatus) {
        line.raiseErrorStatus(4);
    }
}

} // namespace

TEST_P(FaultTable, OneReportWithItsText) {
    const Fault& fault = GetParam();
    MemoryLink memory(fault.limit);
    auto& line = *memory.line;
    line.push(fault.stale);
    QObject::connect(&line, &MemoryTransport::written, &line, [&] {
        if (fault.quietlyAtLimit) {
            // The wait sleeps until its deadline and finds the reply there.
            QTimer::singleShot(fault.limit, Qt::PreciseTimer, &line,
                               [&] { line.pushQuietly(fault.chunks.front()); });
        } else {
            QTimer::singleShot(0, &line, [&] { Answer(line, fault); });
        }
    });

    const int result = memory.Measure();

    ASSERT_EQ(line.requests.size(), 1);
    EXPECT_EQ(line.requests.front(), QByteArray("\x55\x08\x00\x00\x00\x00\xAA\x76", 8));
    if (fault.text == nullptr) {
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(memory.reports.isEmpty()) << memory.reports.join(u'|').toStdString();
        EXPECT_TRUE(memory.flags.GoRunning);
        EXPECT_TRUE(memory.flags.LinkOk);
        QByteArray whole;
        for (const auto& chunk : fault.chunks)
            whole += chunk;
        EXPECT_EQ(memory.Received(), whole);
        return;
    }
    EXPECT_EQ(result, -1);
    ASSERT_EQ(memory.reports.size(), 1) << memory.reports.join(u'|').toStdString();
    EXPECT_EQ(memory.reports.front(), QString::fromLatin1(fault.text));
    EXPECT_FALSE(memory.flags.GoRunning);
    EXPECT_FALSE(memory.flags.LinkOk);
}

INSTANTIATE_TEST_SUITE_P(Memory, FaultTable, ::testing::ValuesIn(Faults()),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             std::string name = info.param.name;
                             for (auto& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(FailedWrite, IsReportedAtOnce) {
    // With a minute's phase limit the test ends only because nothing waits.
    MemoryLink memory(60s);
    memory.line->setWritesFail(true);
    EXPECT_EQ(memory.Measure(), -1);
    EXPECT_TRUE(memory.line->requests.isEmpty());
    EXPECT_EQ(memory.reports, QStringList{QString::fromLatin1(Text::RequestNotSent)});
    EXPECT_FALSE(memory.flags.GoRunning);
    EXPECT_FALSE(memory.flags.LinkOk);

    // The same without any transport: never connected.
    SharedFlags flags;
    Com232 unconnected(flags, 60s);
    QStringList reports;
    QObject::connect(&unconnected, &Com232::linkErrorReported, &unconnected,
                     [&](const QString& m) { reports << m; });
    EXPECT_EQ(unconnected.Exchange(unconnected.BuildRequest(Order::Connect, 0, 0)), -1);
    EXPECT_EQ(reports, QStringList{QString::fromLatin1(Text::RequestNotSent)});
}

TEST(FailedWrite, AfterTheLinkWasLostTheNextRequestIsNotSent) {
    MemoryLink memory(60s);
    memory.line->loseLink(QString::fromLatin1(Text::ServerClosed));
    memory.flags.GoRunning = memory.flags.LinkOk = true;
    EXPECT_EQ(memory.Measure(), -1);
    EXPECT_EQ(memory.reports, (QStringList{QString::fromLatin1(Text::ServerClosed),
                                           QString::fromLatin1(Text::RequestNotSent)}));
    EXPECT_FALSE(memory.flags.GoRunning);
}
