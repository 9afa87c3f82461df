/*
 * Carries a stop from the thread that asks for it to the threads of the objects that watch it. One
 * mutex guards the list of watchers, two flags remember a request and its stronger form, and each
 * action is queued to its receiver.
 */
#include "cli/ctl_stop.h"

#include <QMetaObject>

#include <algorithm>

namespace cli {

// Taking the lock waits for a notification in progress, so no pointer to a dead watcher is used.
// An action already queued is a copy and can still run afterwards.
StopWatcher::~StopWatcher() {
    const std::lock_guard lock(request_.mutex_);
    auto& watches = request_.watches_;
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

void StopWatcher::Post() const {
    // Queued even on the receiver's own thread: the action runs in the next
    // pass of events, never inside the caller.
    QMetaObject::invokeMethod(receiver_, action_, Qt::QueuedConnection);
}

std::unique_ptr<StopWatcher> StopRequest::Watch(QObject& receiver, std::function<void()> action,
                                                bool abandon) {
    std::unique_ptr<StopWatcher> watch(
        new StopWatcher(*this, receiver, std::move(action), abandon));
    // Listing the watch and testing the flag share one lock with Request and Abandon, so a stop
    // arriving now is neither missed nor posted twice.
    const std::lock_guard lock(mutex_);
    watches_.push_back(watch.get());
    if (abandon ? abandoned_.load() : requested_.load())
        watch->Post();
    return watch;
}

std::unique_ptr<StopWatcher> StopRequest::OnRequest(QObject& receiver,
                                                    std::function<void()> action) {
    return Watch(receiver, std::move(action), false);
}

std::unique_ptr<StopWatcher> StopRequest::OnAbandon(QObject& receiver,
                                                    std::function<void()> action) {
    return Watch(receiver, std::move(action), true);
}

void StopRequest::Request() {
    const std::lock_guard lock(mutex_);
    if (requested_.exchange(true))
        return;
    for (const StopWatcher* watch : watches_) {
        if (!watch->abandon_)
            watch->Post();
    }
}

void StopRequest::Abandon() {
    // Called before locking: Request takes the same non-recursive mutex.
    Request();
    const std::lock_guard lock(mutex_);
    if (abandoned_.exchange(true))
        return;
    for (const StopWatcher* watch : watches_) {
        if (watch->abandon_)
            watch->Post();
    }
}

} // namespace cli
