/*
 * Marking a client dirty queues it and starts a single-shot timer; the timeout takes the whole
 * queue and repaints each client that is still dirty, shown and due. A client not yet due is
 * queued again for a later tick, while a hidden one drops out with its dirty mark kept. The lists
 * hold plain pointers, so a client still queued must remove itself when destroyed.
 */
#include "measure/ui/repaint_throttle.h"

#include "measure/ui/repaintable.h"

#include <algorithm>

namespace measure {

Repaintable::Repaintable(RepaintThrottle* throttle) : throttle_(throttle) {}

Repaintable::~Repaintable() {
    if (throttle_ && queued_)
        throttle_->Forget(*this);
}

void Repaintable::MarkDirty() {
    dirty_ = true;
    if (throttle_) {
        throttle_->Schedule(*this);
        return;
    }
    if (isShown())
        RepaintNow();
}

void Repaintable::RepaintNow() {
    // Cleared before Repaint, so that a MarkDirty made while repainting is kept for another pass.
    dirty_ = false;
    lastRepaint_.start();
    Repaint();
}

RepaintThrottle::RepaintThrottle(QObject* parent, int intervalMs) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void RepaintThrottle::Schedule(Repaintable& client) {
    if (!client.queued_) {
        client.queued_ = true;
        queued_.push_back(&client);
    }
    // A running timer is left alone: restarting it at every mark would push the tick back for as
    // long as marks keep coming.
    if (enabled_ && !timer_.isActive())
        timer_.start();
}

void RepaintThrottle::SetPaintingEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        timer_.stop();
}

void RepaintThrottle::Forget(Repaintable& client) {
    queued_.erase(std::remove(queued_.begin(), queued_.end(), &client), queued_.end());
    // Nulled, not erased, so that the index loop in Tick keeps its place.
    std::replace(ticking_.begin(), ticking_.end(), &client, static_cast<Repaintable*>(nullptr));
    client.queued_ = false;
}

void RepaintThrottle::Flush() {
    timer_.stop();
    Tick(true);
}

bool RepaintThrottle::IsDue(const Repaintable& client) const {
    // Half a tick early is on time: ticks do not fall on the interval exactly.
    const int interval = client.dueIntervalMs();
    // With a 50 ms timer, a client asking for 100 ms is due from 75 ms on.
    return interval == 0 || !client.lastRepaint_.isValid() ||
           client.lastRepaint_.elapsed() + timer_.interval() / 2 >= interval;
}

void RepaintThrottle::Tick(bool all) {
    // A repaint may run other callbacks that queue clients again; they wait
    // for the next tick. A client deleted during the tick forgets itself.
    ticking_.clear();
    ticking_.swap(queued_);
    for (std::size_t i = 0; i < ticking_.size(); ++i) {
        Repaintable* client = ticking_[i];
        if (client == nullptr)
            continue;
        // Cleared first, or Schedule would take the client as already queued and not add it again.
        client->queued_ = false;
        if (!client->isDirty() || !client->isShown())
            continue;
        if (all || IsDue(*client))
            client->RepaintNow();
        else
            Schedule(*client); // a later tick
    }
    ticking_.clear();
}

} // namespace measure

#include "moc_repaint_throttle.cpp"
