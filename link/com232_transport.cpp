// Opening, closing and losing the transport: a serial port or a TCP client of
// a server that forwards the sensor's serial line, one at a time.
#include "link/com232.h"
#include "link/serial_transport.h"
#include "link/tcp_transport.h"

namespace com232 {

Com232::Com232(SharedFlags& flags, std::chrono::milliseconds phaseLimit, QObject* parent)
    : QObject(parent), flags_(flags), phaseLimit_(phaseLimit) {}

Com232::~Com232() {
    if (transport_) {
        // Disconnecting comes before closing, so signals the transport emits while it closes no
        // longer reach an object that is being destroyed.
        transport_->disconnect(this);
        transport_->close();
    }
}

template <class Kind> bool Com232::transportIs() const {
    return qobject_cast<const Kind*>(transport_.get()) != nullptr;
}

void Com232::UseTransport(std::unique_ptr<Transport> transport) {
    DropTransport();
    transport_ = std::move(transport);
    if (!transport_)
        return;
    connect(transport_.get(), &Transport::dataReady, this, &Com232::OnDataReady);
    connect(transport_.get(), &Transport::errorRaised, this, &Com232::OnErrorRaised);
    connect(transport_.get(), &Transport::linkLost, this, &Com232::OnLinkLost);
}

void Com232::DropTransport() {
    // Cleared ahead of the null check, so the flag is false after a drop even when there was no
    // transport.
    flags_.TcpConnected = false;
    if (!transport_)
        return;
    transport_->disconnect(this);
    transport_->close();
    // Releasing empties transport_ at once, while the object itself lives until control returns to
    // the event loop. Deleting it directly would break a drop made from a slot of one of its own
    // signals.
    transport_.release()->deleteLater();
}

void Com232::Close() {
    DropTransport();
}

void Com232::CloseComPort() {
    // The cast also fails for a null transport, so nothing happens without a link, and a TCP
    // connection stays open.
    if (transportIs<SerialTransport>())
        DropTransport();
}

int Com232::OpenSerialPort(const QString& device, int baudIndex) {
    flags_.GoRunning = false;
    // The old transport closes before the new open, so the same device can be opened again. After
    // a failed open there is no transport, only the result and its reason.
    DropTransport();
    OpenAttempt attempt = SerialTransport::Open(device, baudIndex);
    openResult_ = attempt.result;
    openReason_ = attempt.reason;
    if (openResult_ < 0) {
        ReportLinkError(attempt.failureText);
        return openResult_;
    }
    UseTransport(std::move(attempt.transport));
    return openResult_;
}

int Com232::ConnectTcpServer(const QString& server, int port) {
    DropTransport();
    Q_EMIT waitCursor(true);
    OpenAttempt attempt = TcpTransport::Connect(server, port);
    Q_EMIT waitCursor(false);
    openResult_ = attempt.result;
    openReason_ = attempt.reason;
    if (openResult_ < 0) {
        ReportLinkError(attempt.failureText);
        return openResult_;
    }
    UseTransport(std::move(attempt.transport));
    // Has to follow UseTransport, whose call of DropTransport clears this flag.
    flags_.TcpConnected = true;
    return openResult_;
}

} // namespace com232
