#include "link/serial_transport.h"

#include "link/com_settings.h"
#include "link/link_messages.h"
#include "sensor/sensor_facts.h"

#include <QFileInfo>
#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace com232 {

namespace {

// Maps the serial-port layer's errors onto the open results the operator texts know.
int SerialOpenResult(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
        return 0;
    case QSerialPort::DeviceNotFoundError:
        return -6;
    case QSerialPort::PermissionError:
        return -7;
    case QSerialPort::OpenError:
        return -7;
    case QSerialPort::UnsupportedOperationError:
        return -14;
    case QSerialPort::TimeoutError:
        return -99;
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
        return -4;
    default:
        return -1;
    }
}

// Qt gives one error for a port another program holds and for one the user
// may not open: a device the user may read and write is in use.
bool InUse(const QSerialPort& port, const QString& device) {
    const QFileInfo info(device);
    return port.error() == QSerialPort::PermissionError && info.isReadable() && info.isWritable();
}

// Why the port did not open, as the operator can act on it.
QString SerialOpenReason(const QSerialPort& port, const QString& device) {
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("The device does not exist (unplugged, or another name?).");
    case QSerialPort::PermissionError:
        if (InUse(port, device))
            return QStringLiteral("The device is in use by another program.");
        return QStringLiteral("The device is in use by another program, or access to it is "
                              "not allowed.");
    default:
        return QStringLiteral("The system says: %1.").arg(port.errorString());
    }
}

} // namespace

OpenAttempt SerialTransport::Open(const QString& device, int baudIndex) {
    OpenAttempt attempt;
    if (device.trimmed().isEmpty()) {
        attempt.result = -2;
        attempt.failureText = SerialOpenErrorText(attempt.result);
        attempt.reason = QStringLiteral("No device is named.");
        return attempt;
    }
    auto port = std::make_unique<QSerialPort>(device);
    port->setBaudRate(sensor::BaudRateOfIndex(baudIndex));
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->setReadBufferSize(0); // the exchange reads what it needs
    if (!port->open(QIODevice::ReadWrite)) {
        attempt.result = SerialOpenResult(port->error());
        attempt.failureText = SerialOpenErrorText(attempt.result);
        attempt.reason = SerialOpenReason(*port, device);
#ifdef Q_OS_LINUX
        // The group hint only where the user may not open the device.
        if (port->error() == QSerialPort::PermissionError && !InUse(*port, device))
            attempt.failureText += QString::fromLatin1(Text::DialoutHint);
#endif
        return attempt;
    }
    // The exchange has its own phase limit, so no wait ever blocks on the port.
    // Queues flushed, no handshake.
    port->clearError();
    port->clear(QSerialPort::AllDirections);
    attempt.result = 0;
    attempt.transport.reset(new SerialTransport(std::move(port)));
    return attempt;
}

SerialTransport::SerialTransport(std::unique_ptr<QSerialPort> port) : port_(std::move(port)) {
    connect(port_.get(), &QSerialPort::readyRead, this, &Transport::dataReady);
    connect(port_.get(), &QSerialPort::errorOccurred, this, [this] {
        if (errorStatus() > 0)
            Q_EMIT errorRaised();
    });
}

SerialTransport::~SerialTransport() {
    close();
}

bool SerialTransport::write(const char* bytes, qint64 count) {
    if (!port_->isOpen())
        return false;
#ifdef Q_OS_UNIX
    // A request goes straight to the line when nothing is queued before it.
    // The port's own path arms a write notifier for it and disarms it on the
    // next turn of the event loop: two extra wake-ups for every frame of GO.
    // What the line does not take at once, and any fault, goes the port's way,
    // which queues the rest and reports the fault as before.
    if (port_->bytesToWrite() == 0) {
        while (count > 0) {
            const ssize_t written = ::write(port_->handle(), bytes, static_cast<size_t>(count));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            bytes += written;
            count -= written;
        }
        if (count == 0)
            return true;
    }
#endif
    if (port_->write(bytes, count) != count)
        return false;
    port_->flush();
    return true;
}

qint64 SerialTransport::bytesAvailable() const {
    return port_->bytesAvailable();
}

qint64 SerialTransport::read(char* into, qint64 count) {
    return std::max<qint64>(port_->read(into, count), 0);
}

void SerialTransport::discardInput() {
    if (port_->isOpen())
        port_->clear(QSerialPort::AllDirections);
    // Clearing signals the change even when there is no error; GO discards
    // before every frame.
    if (port_->error() != QSerialPort::NoError)
        port_->clearError();
}

int SerialTransport::errorStatus() const {
    const auto error = port_->error();
    // A time-out of the port's own waits is no line fault.
    return error == QSerialPort::NoError || error == QSerialPort::TimeoutError
               ? 0
               : static_cast<int>(error);
}

void SerialTransport::close() {
    port_->disconnect(this);
    port_->close();
}

} // namespace com232

#include "moc_serial_transport.cpp"
