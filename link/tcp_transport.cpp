#include "link/tcp_transport.h"

#include "link/com_settings.h"
#include "link/link_messages.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/socket.h>
#endif

namespace com232 {

namespace {

// Maps the socket layer's errors onto the connect results of the TCP texts.
int TcpConnectResult(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return -2; // UnableToEstablishConnection
    case QAbstractSocket::HostNotFoundError:
        return -4; // FailedToConnect
    case QAbstractSocket::SocketTimeoutError:
        return -11; // TimeOutError
    case QAbstractSocket::RemoteHostClosedError:
        return -14; // ConnectionClosed
    case QAbstractSocket::SocketResourceError:
        return -10; // OutOfMemory
    case QAbstractSocket::NetworkError:
        return -17; // NetworkSubsystemNotReady
    case QAbstractSocket::UnsupportedSocketOperationError:
        return -9; // InvalidParameter
    case QAbstractSocket::SocketAccessError:
        return -13; // GeneralIOErr
    default:
        return -100; // Connection to server failed
    }
}

// Why the connection failed, as the operator can act on it.
QString TcpConnectReason(int result, const QString& server, int port) {
    switch (result) {
    case -2:
        return QStringLiteral("The connection was refused: nothing listens on port %1 there "
                              "(is the server running?).")
            .arg(port);
    case -4:
        return QStringLiteral("The host %1 is not known.").arg(server.trimmed());
    case -11:
        return QStringLiteral("No answer within %1 s (host switched off or unreachable?).")
            .arg(TcpTransport::ConnectTimeoutMs / 1000);
    case -17:
        return QStringLiteral("The network cannot be reached.");
    case -9:
        return QStringLiteral("Server or port is invalid.");
    default:
        return {};
    }
}

// Connects in a local event loop; the result is 0 or a negative connect result.
int ConnectSocket(QTcpSocket& socket, const QString& server, int port) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    socket.connectToHost(server.trimmed(), static_cast<quint16>(port));
    deadline.start(TcpTransport::ConnectTimeoutMs);
    if (socket.state() != QAbstractSocket::ConnectedState &&
        socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    if (socket.state() == QAbstractSocket::ConnectedState)
        return 0;
    const int result = deadline.isActive() ? TcpConnectResult(socket.error()) : -11;
    socket.abort();
    return result;
}

} // namespace

OpenAttempt TcpTransport::Connect(const QString& server, int port) {
    OpenAttempt attempt;
    if (server.trimmed().isEmpty() || port <= 0 || port > 65535) {
        attempt.result = -9; // InvalidParameter
    } else {
        auto socket = std::make_unique<QTcpSocket>();
        attempt.result = ConnectSocket(*socket, server, port);
        if (attempt.result == 0) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            attempt.transport.reset(new TcpTransport(std::move(socket)));
            return attempt;
        }
    }
    attempt.failureText = TcpConnectErrorText(attempt.result);
    attempt.reason = TcpConnectReason(attempt.result, server, port);
    return attempt;
}

TcpTransport::TcpTransport(std::unique_ptr<QTcpSocket> socket) : socket_(std::move(socket)) {
    connect(socket_.get(), &QTcpSocket::readyRead, this, &Transport::dataReady);
    // The server closed the connection; the socket says so once.
    connect(socket_.get(), &QTcpSocket::disconnected, this,
            [this] { Q_EMIT linkLost(QString::fromLatin1(Text::ServerClosed)); });
}

TcpTransport::~TcpTransport() {
    close();
}

bool TcpTransport::write(const char* bytes, qint64 count) {
    if (socket_->state() != QAbstractSocket::ConnectedState)
        return false;
#ifdef Q_OS_UNIX
    // A request goes straight to the connection when nothing is queued before
    // it. The socket's own path arms its write notifier for the request and
    // disarms it in the flush; under the GLib event dispatcher each of the two
    // wakes the dispatcher: two more writes, a read and often a poll for
    // every frame of GO. What the connection does not take at once, and any
    // fault, goes the socket's way, which queues the rest and reports the
    // fault as before.
    if (socket_->bytesToWrite() == 0) {
        const auto descriptor = static_cast<int>(socket_->socketDescriptor());
        while (descriptor >= 0 && count > 0) {
#ifdef MSG_NOSIGNAL
            const ssize_t sent =
                ::send(descriptor, bytes, static_cast<size_t>(count), MSG_NOSIGNAL);
#else
            const ssize_t sent = ::send(descriptor, bytes, static_cast<size_t>(count), 0);
#endif
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                break;
            bytes += sent;
            count -= sent;
        }
        if (count == 0)
            return true;
    }
#endif
    if (socket_->write(bytes, count) != count)
        return false;
    socket_->flush();
    return true;
}

qint64 TcpTransport::bytesAvailable() const {
    return socket_->bytesAvailable();
}

qint64 TcpTransport::read(char* into, qint64 count) {
    return std::max<qint64>(socket_->read(into, count), 0);
}

void TcpTransport::discardInput() {
    if (socket_->bytesAvailable() > 0)
        socket_->readAll();
}

void TcpTransport::close() {
    socket_->disconnect(this);
    socket_->abort();
}

} // namespace com232

#include "moc_tcp_transport.cpp"
