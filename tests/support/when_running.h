// Acting on an operation while it runs: a button press that starts a loop
// returns only when the loop ends, so the test's action is queued before the
// press. A fixed delay can expire before the loop has started on a loaded
// machine (a STOP then lands before the loop sets its running flag, and the
// loop waits for good); this polls until the loop runs.
#pragma once

#include <QDeadlineTimer>
#include <QTimer>

#include <functional>

namespace testsupport {

// Runs `action` once `running()` holds, polled every 10 ms from the event
// loops the operation runs; after guardMs it runs `action` anyway (a hang
// guard: the test's own checks then fail instead of waiting for ever).
inline void WhenRunning(QObject* context, std::function<bool()> running,
                        std::function<void()> action, int guardMs = 10000) {
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context,
                     [poll, guard = QDeadlineTimer(guardMs), running = std::move(running),
                      action = std::move(action)] {
                         if (!running() && !guard.hasExpired())
                             return;
                         poll->stop();
                         poll->deleteLater();
                         action();
                     });
    poll->start(10);
}

} // namespace testsupport
