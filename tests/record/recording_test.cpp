// The recording loops on an in-memory line: cycles an interval apart from
// start to start on a fake clock, the counted end, a fault, STOP during a
// long interval; triggered recording with its start and stop orders, frames
// split and bunched on the line, a frame still in flight at the stop, a
// sensor that never triggers, the serial error status and a refused start.
#include "record/recording.h"

#include "link/com232.h"
#include "link/link_messages.h"
#include "record/answering_line.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace com232;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

using recordtest::FrameData;

QByteArray Triggered(std::uint16_t first) {
    return testsupport::Frame(Order::TriggeredSending, 0, FrameData(first));
}

struct Rig {
    Rig() { flags.LinkOk = true; }
    std::uint16_t FirstWord() const { return link.buffers.FrameWords[0]; }

    SharedFlags flags;
    Com232 link{flags, 50ms};
    recordtest::AnsweringLine peer{link};
    com232::MemoryTransport* line = peer.line;
    QStringList& orders = peer.orders;
    QStringList& reports = peer.reports;
    recordtest::AnsweringLine::Answer& answer = peer.answer;
};

// A clock that moves only when the loop pauses or a request takes time.
struct FakeClock {
    milliseconds now{0};
    std::vector<milliseconds> pauses;
    record::RecordLoopHooks Hooks() {
        record::RecordLoopHooks hooks;
        hooks.Clock = [this] { return now; };
        hooks.Pause = [this](milliseconds t) {
            pauses.push_back(t);
            now += t;
        };
        return hooks;
    }
};

} // namespace

TEST(RecordLoop, CyclesStartAnIntervalApartFromStartToStart) {
    struct Case {
        const char* name;
        milliseconds exchangeTakes;
        std::vector<milliseconds> pauses;
    } cases[] = {
        {"instant answers", 0ms, {250ms, 250ms}},
        {"part of the interval spent on the exchange", 100ms, {150ms, 150ms}},
        {"an exchange longer than the interval", 300ms, {}},
    };
    for (const Case& c : cases) {
        Rig rig;
        FakeClock clock;
        record::RecordLoopHooks hooks = clock.Hooks();
        QStringList frames;
        int cycles = 0;
        rig.answer = [&](std::uint8_t order, std::uint16_t, int number) {
            clock.now += c.exchangeTakes;
            rig.line->push(
                testsupport::Frame(order, 0, FrameData(static_cast<std::uint16_t>(number))));
        };
        hooks.FrameReceived = [&](const measure::MeasurementFrame&) {
            frames << QString::number(rig.FirstWord());
        };
        hooks.CycleEnded = [&] {
            if (++cycles == 3)
                rig.flags.GoRunning = false; // the count is reached
        };
        record::RecordLoop(rig.link, 250ms, hooks);
        EXPECT_EQ(frames, QStringList({"1", "2", "3"})) << c.name;
        EXPECT_EQ(clock.pauses, c.pauses) << c.name;
        EXPECT_EQ(rig.orders, QStringList({"8 0", "8 0", "8 0"})) << c.name;
        EXPECT_TRUE(rig.reports.isEmpty()) << c.name;
    }
}

TEST(RecordLoop, AFailedExchangeEndsTheRecordingAfterItsCycle) {
    Rig rig;
    FakeClock clock;
    record::RecordLoopHooks hooks = clock.Hooks();
    int frames = 0, cycles = 0;
    rig.answer = [&](std::uint8_t order, std::uint16_t, int number) {
        if (number < 2)
            rig.line->push(testsupport::Frame(order, 0, FrameData(1)));
        // the second request gets no answer: time-out
    };
    hooks.FrameReceived = [&](const measure::MeasurementFrame&) { ++frames; };
    hooks.CycleEnded = [&] { ++cycles; };
    record::RecordLoop(rig.link, 250ms, hooks);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(cycles, 2); // the counters advance in the failed cycle too
    EXPECT_EQ(clock.pauses.size(), 1u);
    EXPECT_EQ(rig.reports, QStringList{QString::fromLatin1(Text::Timeout)});
}

TEST(RecordLoop, StopDuringALongIntervalEndsTheWaitAtOnce) {
    Rig rig;
    record::RecordLoopHooks hooks; // the real clock and pause
    int frames = 0;
    hooks.FrameReceived = [&](const measure::MeasurementFrame&) {
        ++frames;
        // STOP pressed while the loop waits out the hour.
        QTimer::singleShot(20, rig.line, [&] { rig.flags.GoRunning = false; });
    };
    record::RecordLoop(rig.link, std::chrono::hours(1), hooks);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(rig.orders, QStringList{"8 0"});
}

TEST(TriggeredRecording, FramesBetweenTheStartAndTheStopOrder) {
    Rig rig;
    std::vector<std::uint16_t> frames;
    rig.answer = [&](std::uint8_t order, std::uint16_t argument, int) {
        if (argument == 1) {
            // The reply, then frames split across pushes and bunched in one.
            const QByteArray stream =
                testsupport::Frame(order, 0) + Triggered(11) + Triggered(12) + Triggered(13);
            rig.line->push(stream.left(20));
            QTimer::singleShot(5, rig.line, [&, stream] { rig.line->push(stream.mid(20, 30)); });
            QTimer::singleShot(10, rig.line, [&, stream] { rig.line->push(stream.mid(50)); });
        } else {
            // A frame sent before the sensor read the stop order, then the reply.
            const QByteArray tail = Triggered(14) + testsupport::Frame(order, 0);
            rig.line->push(tail.left(5));
            rig.line->push(tail.mid(5));
        }
    };
    record::TriggeredRecording(rig.link, [&](const measure::MeasurementFrame&) {
        frames.push_back(rig.FirstWord());
        if (frames.size() == 3)
            QTimer::singleShot(10, rig.line, [&] { rig.flags.GoRunning = false; }); // STOP
    });
    EXPECT_EQ(frames, (std::vector<std::uint16_t>{11, 12, 13}));
    EXPECT_EQ(rig.orders, QStringList({"30 1", "30 0"}));
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('|').toStdString();
    EXPECT_EQ(rig.link.buffers.Response.dataLength, 0); // the stop reply was the answer
}

TEST(TriggeredRecording, ASensorThatNeverTriggersWaitsUntilStop) {
    Rig rig;
    int frames = 0;
    QTimer::singleShot(50, rig.line, [&] { rig.flags.GoRunning = false; });
    record::TriggeredRecording(rig.link, [&](const measure::MeasurementFrame&) { ++frames; });
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(rig.orders, QStringList({"30 1", "30 0"}));
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST(TriggeredRecording, FaultsEndTheRecordingAndTheStopOrderIsStillSent) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> duringWait;
        QStringList reports;
        int frames;
    } cases[] = {
        {"serial error status",
         [](Rig& r) { r.line->raiseErrorStatus(4); },
         {QString::fromLatin1(Text::TriggeredLineError)},
         1},
        {"bad header",
         [](Rig& r) { r.line->push(QByteArray(8, '\x55')); },
         {QString::fromLatin1(Text::BadHeader)},
         1},
    };
    for (const Case& c : cases) {
        Rig rig;
        int frames = 0;
        rig.answer = [&](std::uint8_t order, std::uint16_t argument, int) {
            if (argument == 1) {
                rig.line->push(testsupport::Frame(order, 0) + Triggered(1));
                QTimer::singleShot(10, rig.line, [&] { c.duringWait(rig); });
            }
            // the stop order gets no answer after a fault: its result is not examined
        };
        record::TriggeredRecording(rig.link, [&](const measure::MeasurementFrame&) { ++frames; });
        EXPECT_EQ(frames, c.frames) << c.name;
        EXPECT_EQ(rig.orders, QStringList({"30 1", "30 0"})) << c.name;
        ASSERT_FALSE(rig.reports.isEmpty()) << c.name;
        EXPECT_EQ(rig.reports.first(), c.reports.first()) << c.name;
        EXPECT_FALSE(rig.flags.GoRunning) << c.name;
    }
}

TEST(TriggeredRecording, ARefusedStartWaitsForNothingAndSendsTheStop) {
    Rig rig;
    int frames = 0;
    rig.answer = [&](std::uint8_t order, std::uint16_t argument, int) {
        if (argument == 1)
            rig.line->push(testsupport::Frame(0, ErrorCode::InvalidOrder));
        else
            rig.line->push(testsupport::Frame(order, 0));
    };
    record::TriggeredRecording(rig.link, [&](const measure::MeasurementFrame&) { ++frames; });
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(rig.orders, QStringList({"30 1", "30 0"}));
    EXPECT_EQ(rig.reports, QStringList{QString::fromLatin1(Text::InvalidOrder)});
}
