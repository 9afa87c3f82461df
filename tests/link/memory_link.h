// A link on an in-memory line with its own phase limit: what the tests of
// the exchange logic run on, in milliseconds.
#pragma once

#include "link/com232.h"
#include "link/memory_transport.h"
#include "support/fake_peer.h"

#include <QStringList>
#include <chrono>
#include <memory>

namespace linktest {

using namespace std::chrono_literals;

// A measurement reply with 14 words of data (bytes 0 to 27).
inline QByteArray MeasurementReply() {
    QByteArray data;
    for (char byte = 0; byte < 28; ++byte)
        data.append(byte);
    return testsupport::Frame(com232::Order::Measure, 0, data);
}

struct MemoryLink {
    explicit MemoryLink(std::chrono::milliseconds phaseLimit) : link(flags, phaseLimit) {
        auto memory = std::make_unique<com232::MemoryTransport>();
        line = memory.get();
        link.UseTransport(std::move(memory));
        QObject::connect(&link, &com232::Com232::linkErrorReported, &link,
                         [this](const QString& m) { reports << m; });
        flags.GoRunning = true;
        flags.LinkOk = true;
    }

    int Measure() { return link.Exchange(link.BuildRequest(com232::Order::Measure, 0, 0)); }
    // The bytes of the last response as they lie in RxBuffer.
    QByteArray Received() const {
        return QByteArray(reinterpret_cast<const char*>(link.buffers.RxBuffer.data()),
                          8 + link.responseHeader().dataLength);
    }

    com232::SharedFlags flags;
    com232::Com232 link;
    com232::MemoryTransport* line = nullptr; // owned by link
    QStringList reports;
};

} // namespace linktest
