// An in-memory line for the recorder's tests: each request is logged as
// "order argument" and answered from the event loop, inside the exchange's
// wait, by the test's answer or else as the sensor would: order 8 with a
// frame whose RED counts the requests, any other order with a bare reply.
#pragma once

#include "link/com232.h"
#include "link/memory_transport.h"
#include "support/fake_peer.h"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

namespace recordtest {

// The 28 data bytes of a frame: RED, delta C, COLOR and TEMP given, the rest 0.
inline QByteArray FrameData(std::uint16_t red, std::int16_t deltaC = 0, std::uint16_t color = 0,
                            std::uint16_t temp = 0) {
    QByteArray data(28, '\0');
    auto put = [&](int word, std::uint16_t v) {
        data[2 * word] = static_cast<char>(v & 0xFF);
        data[2 * word + 1] = static_cast<char>(v >> 8);
    };
    put(0, red);
    put(6, static_cast<std::uint16_t>(deltaC));
    put(7, color);
    put(10, temp);
    return data;
}

struct AnsweringLine {
    using Answer = std::function<void(std::uint8_t order, std::uint16_t argument, int number)>;

    explicit AnsweringLine(com232::Com232& link) {
        auto memory = std::make_unique<com232::MemoryTransport>();
        line = memory.get();
        link.UseTransport(std::move(memory));
        QObject::connect(&link, &com232::Com232::linkErrorReported, line,
                         [this](const QString& m) { reports << m; });
        QObject::connect(
            line, &com232::MemoryTransport::written, line, [this](const QByteArray& r) {
                const auto order = static_cast<std::uint8_t>(r[1]);
                const auto argument = static_cast<std::uint16_t>(
                    static_cast<std::uint8_t>(r[2]) | static_cast<std::uint8_t>(r[3]) << 8);
                orders << QStringLiteral("%1 %2").arg(order).arg(argument);
                const int number = static_cast<int>(orders.size());
                QTimer::singleShot(0, line, [this, order, argument, number] {
                    if (answer)
                        answer(order, argument, number);
                    else
                        line->push(
                            testsupport::Frame(order, 0,
                                               order == com232::Order::Measure
                                                   ? FrameData(static_cast<std::uint16_t>(number))
                                                   : QByteArray()));
                });
            });
    }

    com232::MemoryTransport* line = nullptr; // owned by the link
    QStringList orders;
    QStringList reports;
    Answer answer;
};

} // namespace recordtest
