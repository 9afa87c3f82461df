#include "record/recording.h"

#include "link/com232.h"
#include "measure/measure_once.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace record {

using std::chrono::milliseconds;

void PauseWhileRunning(com232::SharedFlags& flags, milliseconds time) {
    if (!flags.GoRunning || time <= milliseconds::zero())
        return;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // GoRunning is a plain flag: looked at whenever the loop is about to sleep.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&] {
                         if (!flags.GoRunning)
                             loop.quit();
                     });
    deadline.start(time);
    loop.exec();
}

void RecordLoop(com232::Com232& link, milliseconds interval, const RecordLoopHooks& hooks) {
    auto& flags = link.flags();
    QElapsedTimer monotonic;
    monotonic.start();
    const auto clock = hooks.Clock ? hooks.Clock : std::function<milliseconds()>([&monotonic] {
        return milliseconds(monotonic.elapsed());
    });
    const auto pause = hooks.Pause ? hooks.Pause
                                   : std::function<void(milliseconds)>(
                                         [&flags](milliseconds t) { PauseWhileRunning(flags, t); });
    flags.GoRunning = true;
    while (flags.GoRunning) {
        const milliseconds cycleStart = clock();
        if (const auto frame = measure::MeasureOnce(link); frame && hooks.FrameReceived)
            hooks.FrameReceived(*frame);
        if (hooks.CycleEnded)
            hooks.CycleEnded();
        // Start to start: a cycle that took longer than the interval is
        // followed by the next one at once.
        for (milliseconds passed = clock() - cycleStart; flags.GoRunning && passed < interval;
             passed = clock() - cycleStart)
            pause(interval - passed);
    }
}

void TriggeredRecording(
    com232::Com232& link,
    const std::function<void(const measure::MeasurementFrame&)>& frameReceived) {
    auto& flags = link.flags();
    if (link.Exchange(link.BuildRequest(com232::Order::TriggeredSending, 1, 0)) == 1) {
        flags.GoRunning = true;
        // Each failure below has been reported, which clears GoRunning.
        while (flags.GoRunning) {
            if (link.ReceiveUnsolicitedHeader() != 1 || link.CheckResponseHeader() != 1)
                break;
            if (link.responseHeader().dataLength == 0)
                continue; // a header alone carries no frame
            if (link.ReceiveData() != 1)
                break;
            const measure::MeasurementFrame frame = measure::ReceivedFrame(link.buffers);
            if (frameReceived)
                frameReceived(frame);
        }
    }
    // The frames still on their way are read and dropped, so the stop reply
    // is found whatever was in flight when the loop ended.
    link.ExchangeSkippingFrames(link.BuildRequest(com232::Order::TriggeredSending, 0, 0));
}

} // namespace record
