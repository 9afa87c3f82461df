// A link on an in-memory line whose "sensor" answers every request from a
// table kept by the test: the reply of each order, the requests seen, and
// the link's reports. Used by the core tests and the page tests.
#pragma once

#include "link/com232.h"
#include "link/memory_transport.h"
#include "support/fake_peer.h"

#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace servicetest {

using namespace std::chrono_literals;

// Little-endian bytes of the words.
inline QByteArray Words(std::initializer_list<std::uint16_t> words) {
    QByteArray bytes;
    for (std::uint16_t w : words) {
        bytes.append(static_cast<char>(w & 0xFF));
        bytes.append(static_cast<char>(w >> 8));
    }
    return bytes;
}

// A measurement frame of 14 words with the calibrated and raw values given.
inline QByteArray MeasurementData(std::uint16_t red, std::uint16_t green, std::uint16_t blue,
                                  std::uint16_t rawRed, std::uint16_t rawGreen,
                                  std::uint16_t rawBlue, std::uint16_t temp = 0) {
    return Words({red, green, blue, 0, 0, 0, 0, 0, 0, 0, temp, rawRed, rawGreen, rawBlue});
}

// One request as "order arg length", like the simulator's order log.
inline QString RequestText(const QByteArray& request) {
    const auto byte = [&](int i) { return static_cast<unsigned char>(request[i]); };
    return QStringLiteral("%1 %2 %3")
        .arg(byte(1))
        .arg(byte(2) | byte(3) << 8)
        .arg(byte(4) | byte(5) << 8);
}

// Answers the requests written on a link's in-memory line from the table.
class SensorScript {
public:
    explicit SensorScript(com232::Com232& link) {
        auto memory = std::make_unique<com232::MemoryTransport>();
        line = memory.get();
        link.UseTransport(std::move(memory));
        QObject::connect(&link, &com232::Com232::linkErrorReported, &link,
                         [this](const QString& m) { reports << m; });
        QObject::connect(line, &com232::MemoryTransport::written, line,
                         [this](const QByteArray& request) { Answer(request); });
    }

    // The reply frame to an order: a complete frame, or empty for silence.
    std::map<std::uint8_t, std::function<QByteArray(const QByteArray& request)>> replies;

    // A reply with data (header argument 0 unless given).
    void Reply(std::uint8_t order, const QByteArray& data, std::uint16_t argument = 0) {
        replies[order] = [=](const QByteArray&) {
            return testsupport::Frame(order, argument, data);
        };
    }

    QStringList Orders() const {
        QStringList orders;
        for (const QByteArray& r : line->requests)
            orders << RequestText(r);
        return orders;
    }
    // Data of the last request of an order.
    QByteArray LastData(std::uint8_t order) const {
        for (auto r = line->requests.crbegin(); r != line->requests.crend(); ++r)
            if (static_cast<std::uint8_t>((*r)[1]) == order)
                return r->mid(8);
        return {};
    }

    com232::MemoryTransport* line = nullptr; // owned by the link
    QStringList reports;

private:
    void Answer(const QByteArray& request) {
        const auto order = static_cast<std::uint8_t>(request[1]);
        const auto reply = replies.find(order);
        if (reply == replies.end())
            return; // silence: the exchange times out
        const QByteArray bytes = reply->second(request);
        if (!bytes.isEmpty())
            QTimer::singleShot(0, line, [this, bytes] { line->push(bytes); });
    }
};

struct ShortLimitLink {
    explicit ShortLimitLink(com232::SharedFlags& flags) : link(flags, 200ms) {}
    com232::Com232 link;
};

// A link of its own with a short phase limit, answered by the script.
class ServiceRig : public ShortLimitLink, public SensorScript {
public:
    explicit ServiceRig(com232::SharedFlags& flags)
        : ShortLimitLink(flags), SensorScript(ShortLimitLink::link) {}
};

} // namespace servicetest
