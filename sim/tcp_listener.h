// TCP server of the simulated sensor on 127.0.0.1. One client at a time: a
// new client replaces the one before. Paced, the replies leave at the
// sensor's baud rate as they would from a serial server in front of it.
#pragma once

#include "sim/session.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace sim {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

class TcpListener : public QObject {
    Q_OBJECT
public:
    explicit TcpListener(SensorContext& context, QObject* parent = nullptr);

    bool Listen(quint16 port, QString* error);
    quint16 Port() const { return server_.serverPort(); }
    // Paces the replies at the rate of this baud-rate index; -1 sends at once.
    void PaceAtBaud(int baudIndex);

private:
    void Accept();
    void Drop();

    SensorContext& context_;
    QTcpServer server_;
    QPointer<QTcpSocket> socket_;
    std::unique_ptr<Session, DeleteLater> session_;
    qint64 byteTimeNs_ = 0;
};

} // namespace sim
