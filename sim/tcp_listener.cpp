/*
 * Accepts clients on a local port and couples each one's socket to a new Session: received bytes
 * go in through readyRead, and replies come back through the write callback. The callbacks hold
 * the socket by QPointer, so they do nothing once it is deleted.
 */
#include "sim/tcp_listener.h"

#include "sensor/sensor_facts.h"

#include <QHostAddress>

namespace sim {

TcpListener::TcpListener(SensorContext& context, QObject* parent)
    : QObject(parent), context_(context) {
    connect(&server_, &QTcpServer::newConnection, this, &TcpListener::Accept);
}

bool TcpListener::Listen(quint16 port, QString* error) {
    if (server_.listen(QHostAddress::LocalHost, port))
        return true;
    if (error)
        *error = server_.errorString();
    return false;
}

// The byte time is kept as well as passed on, so a client that connects later starts at the same
// pace.
void TcpListener::PaceAtBaud(int baudIndex) {
    byteTimeNs_ =
        baudIndex < 0 ? 0 : PacedWriter::ByteTimeNsOfBaud(sensor::BaudRateOfIndex(baudIndex));
    if (session_)
        session_->SetByteTimeNs(byteTimeNs_);
}

// The socket's signals are disconnected before abort, which could otherwise emit disconnected and
// re-enter this method.
void TcpListener::Drop() {
    session_.reset();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
    socket_.clear();
}

void TcpListener::Accept() {
    // With several clients waiting, each pass drops the one just set up, so the last stays.
    while (QTcpSocket* incoming = server_.nextPendingConnection()) {
        Drop();
        socket_ = incoming;
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QPointer<QTcpSocket> socket = socket_;
        auto write = [socket](const char* bytes, qint64 count) {
            if (socket)
                socket->write(bytes, count);
        };
        // Queued, so the disconnect runs from the event loop and not inside the session's call.
        auto close = [socket] {
            if (socket)
                QMetaObject::invokeMethod(socket, &QTcpSocket::disconnectFromHost,
                                          Qt::QueuedConnection);
        };
        session_.reset(new Session(context_, "tcp", write, close));
        session_->SetByteTimeNs(byteTimeNs_);
        connect(socket_, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket && session_) {
                const QByteArray bytes = socket->readAll();
                session_->Receive(bytes.constData(), bytes.size());
            }
        });
        connect(socket_, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == socket_)
                Drop();
        });
    }
}

} // namespace sim

#include "moc_tcp_listener.cpp"
