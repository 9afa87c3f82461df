// The simulator's paced output: no byte leaves before its time on the line,
// and the bytes of one answer go out in a few writes, not one a millisecond.
#include "sim/paced_writer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PacedWriter, SendsNoByteBeforeItsTimeAndAnAnswerInFewWrites) {
    struct Write {
        qint64 atNs;
        qint64 bytesSoFar;
    };
    std::vector<Write> writes;
    qint64 total = 0;
    QElapsedTimer clock;
    sim::PacedWriter writer([&](const char*, qint64 count) {
        total += count;
        writes.push_back({clock.nsecsElapsed(), total});
    });
    constexpr int kBaud = 115200;
    constexpr qint64 kBytes = 200; // 17.4 ms on the line
    const qint64 byteNs = sim::PacedWriter::ByteTimeNsOfBaud(kBaud);
    writer.SetByteTimeNs(byteNs);
    QEventLoop loop;
    bool sent = false;
    clock.start();
    writer.Enqueue(std::vector<std::uint8_t>(kBytes, 0x55));
    writer.WhenSent([&] {
        sent = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(sent);
    ASSERT_EQ(total, kBytes);
    // A byte has left the line (bytesSoFar * byteNs) before it is written.
    for (const Write& write : writes)
        EXPECT_GE(write.atNs, write.bytesSoFar * byteNs) << write.bytesSoFar << " bytes";
    // One write every kChunkNs at most, and the last one when the last byte
    // is due; a late timer only makes them fewer.
    EXPECT_LE(writes.size(),
              static_cast<std::size_t>(kBytes * byteNs / sim::PacedWriter::kChunkNs + 2));
}

} // namespace
