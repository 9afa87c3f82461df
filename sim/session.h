// One connection to the simulated sensor (a TCP client or the pty): turns the
// received bytes into requests, lets the sensor answer them, applies the
// fault plan and runs triggered sending.
#pragma once

#include "sim/faults.h"
#include "sim/order_log.h"
#include "sim/orders.h"
#include "sim/paced_writer.h"
#include "sim/request_parser.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace sim {

// What all connections share: the one sensor and its fault plan.
struct SensorContext {
    OrderHandler& handler;
    FaultInjector& faults;
    OrderLog& log;
    double triggerRateHz = 10.0;
    // Switches the sensor's baud rate; called once the reply to order 190 is sent.
    std::function<void(int index)> changeBaud;
};

class Session : public QObject {
    Q_OBJECT
public:
    // write sends bytes to the peer; close ends the connection (may be empty).
    Session(SensorContext& context, const char* name, PacedWriter::Sink write,
            std::function<void()> close, QObject* parent = nullptr);

    void Receive(const char* bytes, qint64 count);
    void SetByteTimeNs(qint64 nanoseconds) { writer_.SetByteTimeNs(nanoseconds); }

private:
    void Serve(const Request& request);
    void SendTriggeredFrame();

    SensorContext& context_;
    const char* name_;
    std::function<void()> close_;
    RequestParser parser_;
    PacedWriter writer_;
    QTimer triggerTimer_;
};

} // namespace sim
