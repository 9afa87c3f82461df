/*
 * Plays the far end of a line from a byte buffer: pushed bytes queue in input_ until read removes
 * them from the front, and written requests are recorded and announced.
 */
#include "link/memory_transport.h"

#include <algorithm>
#include <cstring>

namespace com232 {

bool MemoryTransport::write(const char* bytes, qint64 count) {
    if (writesFail_ || lost_)
        return false;
    const QByteArray request(bytes, static_cast<qsizetype>(count));
    // Recorded before the signal, so a directly connected slot already finds the request in the
    // list. Such a slot may push its reply, and dataReady then fires before write returns.
    requests << request;
    Q_EMIT written(request);
    return true;
}

qint64 MemoryTransport::bytesAvailable() const {
    return input_.size();
}

qint64 MemoryTransport::read(char* into, qint64 count) {
    const qint64 got = std::min<qint64>(count, input_.size());
    std::memcpy(into, input_.constData(), static_cast<std::size_t>(got));
    input_.remove(0, static_cast<qsizetype>(got));
    return got;
}

void MemoryTransport::discardInput() {
    input_.clear();
    errorStatus_ = 0;
}

void MemoryTransport::close() {
    lost_ = true;
}

void MemoryTransport::push(const QByteArray& bytes) {
    input_ += bytes;
    Q_EMIT dataReady();
}

void MemoryTransport::pushQuietly(const QByteArray& bytes) {
    input_ += bytes;
}

void MemoryTransport::raiseErrorStatus(int status) {
    errorStatus_ = status;
    Q_EMIT errorRaised();
}

void MemoryTransport::loseLink(const QString& reason) {
    // Set before the signal, so a write made from a linkLost slot already fails.
    lost_ = true;
    Q_EMIT linkLost(reason);
}

} // namespace com232

#include "moc_memory_transport.cpp"
