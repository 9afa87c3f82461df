#include "sim/paced_writer.h"

#include <algorithm>

namespace sim {

PacedWriter::PacedWriter(Sink sink, QObject* parent) : QObject(parent), sink_(std::move(sink)) {
    clock_.start();
    connect(&timer_, &NanosecondTimer::Timeout, this, &PacedWriter::Pump);
}

void PacedWriter::Enqueue(const std::vector<std::uint8_t>& bytes, int gapMs) {
    if (bytes.empty())
        return;
    qint64 t = std::max(lineFreeNs_, clock_.nsecsElapsed());
    bool first = true;
    for (const auto byte : bytes) {
        if (!first)
            t += static_cast<qint64>(gapMs) * 1'000'000;
        t += byteTimeNs_;
        queue_.push_back(Item{t, byte, {}});
        first = false;
    }
    lineFreeNs_ = t;
    PumpUnlessWaiting();
}

void PacedWriter::WhenSent(std::function<void()> action) {
    queue_.push_back(Item{lineFreeNs_, 0, std::move(action)});
    PumpUnlessWaiting();
}

void PacedWriter::PumpUnlessWaiting() {
    // A running timer already waits for the front of the queue, which what
    // was just added cannot overtake; pumping now as well would only split
    // one chunk into two writes.
    if (!timer_.IsActive())
        Pump();
}

void PacedWriter::Clear() {
    queue_.clear();
    timer_.Stop();
    lineFreeNs_ = clock_.nsecsElapsed();
}

void PacedWriter::Pump() {
    const qint64 now = clock_.nsecsElapsed();
    QByteArray chunk;
    while (!queue_.empty() && queue_.front().dueNs <= now) {
        Item item = std::move(queue_.front());
        queue_.pop_front();
        if (!item.action) {
            chunk.append(static_cast<char>(item.byte));
            continue;
        }
        if (!chunk.isEmpty()) {
            sink_(chunk.constData(), chunk.size());
            chunk.clear();
        }
        item.action(); // actions never destroy the writer: sessions are deleted later
    }
    if (!chunk.isEmpty())
        sink_(chunk.constData(), chunk.size());
    if (!queue_.empty()) {
        // The bytes that come due meanwhile go out together, no later than
        // when the last one queued has left the line: an answer arrives
        // whole at the time its last byte would, in a few writes instead of
        // one a millisecond.
        const qint64 nowNs = clock_.nsecsElapsed();
        const qint64 frontNs = queue_.front().dueNs;
        const qint64 wakeNs = std::max(frontNs, std::min(nowNs + kChunkNs, queue_.back().dueNs));
        timer_.StartIn(wakeNs - nowNs);
    }
}

} // namespace sim

#include "moc_paced_writer.cpp"
