// Output queue of one connection. Every byte gets the time at which it has
// fully left the line (10 bits per byte at the current baud rate, plus any
// drip gap) from a monotonic clock; a precise timer sends whatever has come
// due, so pacing does not depend on one timer tick per byte; it wakes to the
// nanosecond, so an answer leaves when its last byte would have left the
// line, not at the next whole millisecond. Bytes due within
// kChunkNs of each other go out in one write (as a serial server forwards
// them), but none later than the last byte queued is due. With a byte time
// of 0 bytes go out at once.
#pragma once

#include "sim/nanosecond_timer.h"

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace sim {

class PacedWriter : public QObject {
    Q_OBJECT
public:
    // The sink writes bytes to the connection.
    using Sink = std::function<void(const char* bytes, qint64 count)>;

    explicit PacedWriter(Sink sink, QObject* parent = nullptr);

    void SetByteTimeNs(qint64 nanoseconds) { byteTimeNs_ = nanoseconds; }
    static qint64 ByteTimeNsOfBaud(int baudRate) { return 10'000'000'000LL / baudRate; }
    static constexpr qint64 kChunkNs = 8'000'000;

    void Enqueue(const std::vector<std::uint8_t>& bytes, int gapMs = 0);
    // Runs the action once every byte enqueued so far has been sent.
    void WhenSent(std::function<void()> action);
    void Clear();
    std::size_t Backlog() const { return queue_.size(); }

private:
    struct Item {
        qint64 dueNs = 0;
        std::uint8_t byte = 0;
        std::function<void()> action; // set: a marker, not a byte
    };

    void Pump();
    void PumpUnlessWaiting();

    Sink sink_;
    qint64 byteTimeNs_ = 0;
    qint64 lineFreeNs_ = 0; // when the last queued byte has left the line
    std::deque<Item> queue_;
    QElapsedTimer clock_;
    NanosecondTimer timer_;
};

} // namespace sim
