// The GO loop on its own, on an in-memory line that answers every order 8:
// a pending SEND is served before a pending GET between frames, STOP ends the
// loop after the current exchange, and a fault ends it.
#include "measure/go_loop.h"

#include "link/com232.h"
#include "link/link_messages.h"
#include "link/memory_transport.h"
#include "support/fake_peer.h"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace com232;
using namespace std::chrono_literals;

namespace {

QByteArray MeasurementReply(std::uint16_t first) {
    QByteArray data(28, '\0');
    data[0] = static_cast<char>(first & 0xFF);
    data[1] = static_cast<char>(first >> 8);
    return testsupport::Frame(Order::Measure, 0, data);
}

// A GO loop whose hooks and requests write one shared log: "8" for each
// measurement request, "send", "get" and "frame N" for the hooks.
struct GoRig {
    GoRig() {
        auto memory = std::make_unique<MemoryTransport>();
        line = memory.get();
        link.UseTransport(std::move(memory));
        QObject::connect(&link, &Com232::linkErrorReported, &link,
                         [this](const QString& m) { reports << m; });
        // Each request is answered inside the exchange's wait, unless the
        // test's answer says otherwise.
        QObject::connect(line, &MemoryTransport::written, line, [this](const QByteArray& request) {
            log << QString::number(static_cast<unsigned char>(request[1]));
            const int number = static_cast<int>(line->requests.size());
            QTimer::singleShot(0, line, [this, number] {
                if (duringRequest)
                    duringRequest(number);
                line->push(answer ? answer(number)
                                  : MeasurementReply(static_cast<std::uint16_t>(number)));
            });
        });
        hooks.Send = [this] {
            flags.SendRequested = false;
            log << QStringLiteral("send");
        };
        hooks.Get = [this] {
            flags.GetRequested = false;
            log << QStringLiteral("get");
        };
        hooks.FrameReceived = [this](const measure::MeasurementFrame&) {
            ++frames;
            log << QStringLiteral("frame %1").arg(link.buffers.FrameWords[0]);
            if (stopAtFrame == frames)
                flags.GoRunning = false; // STOP
        };
    }

    void Run() { measure::GoLoop(link, hooks); }

    SharedFlags flags;
    Com232 link{flags, 50ms};
    MemoryTransport* line = nullptr; // owned by link
    measure::GoLoopHooks hooks;
    QStringList log;
    QStringList reports;
    int frames = 0;
    int stopAtFrame = 0;
    std::function<void(int request)> duringRequest; // runs inside the wait
    std::function<QByteArray(int request)> answer;  // the reply to a request
};

} // namespace

TEST(GoLoop, SendIsServedBeforeGetBetweenFrames) {
    GoRig go;
    go.duringRequest = [&go](int request) {
        if (request == 2)
            go.flags.GetRequested = go.flags.SendRequested = true;
    };
    go.stopAtFrame = 4;
    go.Run();
    EXPECT_EQ(go.log, (QStringList{"8", "frame 1", "8", "frame 2", "send", "get", "8", "frame 3",
                                   "8", "frame 4"}));
    EXPECT_TRUE(go.reports.isEmpty());
}

TEST(GoLoop, StopOrFaultEndsTheLoopAfterTheCurrentExchange) {
    struct Ending {
        const char* name;
        std::function<void(GoRig&)> arrange;
        int frames;
        QStringList reports;
    };
    const Ending endings[] = {
        {"STOP inside the frame callback", [](GoRig& t) { t.stopAtFrame = 3; }, 3, {}},
        {"STOP inside the wait",
         [](GoRig& t) {
             t.duringRequest = [&t](int request) {
                 if (request == 3)
                     t.flags.GoRunning = false;
             };
         },
         3,
         {}},
        {"error response",
         [](GoRig& t) {
             t.answer = [](int request) {
                 return request == 3 ? testsupport::Frame(0, ErrorCode::InvalidOrder)
                                     : MeasurementReply(static_cast<std::uint16_t>(request));
             };
         },
         2,
         {QString::fromLatin1(Text::InvalidOrder)}},
        {"silent sensor",
         [](GoRig& t) {
             t.answer = [](int request) {
                 return request == 3 ? QByteArray()
                                     : MeasurementReply(static_cast<std::uint16_t>(request));
             };
         },
         2,
         {QString::fromLatin1(Text::Timeout)}},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        GoRig t;
        ending.arrange(t);
        t.Run();
        EXPECT_FALSE(t.flags.GoRunning);
        EXPECT_EQ(t.line->requests.size(), 3) << "no request after the ending";
        EXPECT_EQ(t.frames, ending.frames);
        EXPECT_EQ(t.reports, ending.reports);
    }
}
