// The two transports: a serial port (8N1, no handshake) and a TCP client of a
// server that forwards the sensor's serial line.
#include "link/com232.h"
#include "link/link_messages.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>

namespace com232 {

Com232::Com232(SharedFlags& flags, QObject* parent) : QObject(parent), flags_(flags) {}

Com232::~Com232() {
    if (tcpSocket_) {
        closingTcpOurselves_ = true;
        tcpSocket_->disconnect(this);
        tcpSocket_->abort();
    }
    CloseComPort();
}

namespace {

// Maps the serial-port layer's errors onto the open results the operator texts know.
int SerialOpenResult(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError: return 0;
    case QSerialPort::DeviceNotFoundError: return -6;
    case QSerialPort::PermissionError: return -7;
    case QSerialPort::OpenError: return -7;
    case QSerialPort::UnsupportedOperationError: return -14;
    case QSerialPort::TimeoutError: return -99;
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError: return -4;
    default: return -1;
    }
}

// Maps the socket layer's errors onto the connect results of the TCP texts.
int TcpConnectResult(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return -2;  // UnableToEstablishConnection
    case QAbstractSocket::HostNotFoundError: return -4;       // FailedToConnect
    case QAbstractSocket::SocketTimeoutError: return -11;     // TimeOutError
    case QAbstractSocket::RemoteHostClosedError: return -14;  // ConnectionClosed
    case QAbstractSocket::SocketResourceError: return -10;    // OutOfMemory
    case QAbstractSocket::NetworkError: return -17;           // NetworkSubsystemNotReady
    case QAbstractSocket::UnsupportedSocketOperationError: return -9; // InvalidParameter
    case QAbstractSocket::SocketAccessError: return -13;      // GeneralIOErr
    default: return -100;                                     // Connection to server failed
    }
}

} // namespace

bool Com232::serialPortOpen() const { return serialPort_ && serialPort_->isOpen(); }

void Com232::CloseComPort() {
    if (serialPort_) {
        serialPort_->close();
        serialPort_.reset();
    }
}

int Com232::OpenSerialPort(const QString& device, int baudIndex) {
    flags_.GoRunning = false;
    CloseComPort();
    if (device.trimmed().isEmpty()) {
        openResult_ = -2;
    } else {
        serialPort_ = std::make_unique<QSerialPort>(device);
        serialPort_->setBaudRate(BaudRateForIndex(baudIndex));
        serialPort_->setDataBits(QSerialPort::Data8);
        serialPort_->setParity(QSerialPort::NoParity);
        serialPort_->setStopBits(QSerialPort::OneStop);
        serialPort_->setFlowControl(QSerialPort::NoFlowControl);
        serialPort_->setReadBufferSize(0); // the exchange samples and reads what it needs
        openResult_ = serialPort_->open(QIODevice::ReadWrite)
                          ? 0
                          : SerialOpenResult(serialPort_->error());
        if (openResult_ == 0 && serialPort_->error() != QSerialPort::NoError)
            serialPort_->clearError();
    }
    if (openResult_ < 0) {
        QString text = SerialOpenErrorText(openResult_);
#ifdef Q_OS_LINUX
        if (serialPort_ && serialPort_->error() == QSerialPort::PermissionError)
            text += QString::fromLatin1(Text::DialoutHint);
#endif
        serialPort_.reset();
        ReportLinkError(text);
        return openResult_;
    }
    connect(serialPort_.get(), &QSerialPort::readyRead, this, &Com232::WakeWait);
    connect(serialPort_.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) {
                if (error != QSerialPort::NoError)
                    EndWait();
            });
    // The port's own read/write time-out of 2.0 s is the exchange's business
    // here: its waits never block on the port. Queues flushed, no handshake.
    serialPort_->clear(QSerialPort::AllDirections);
    return openResult_;
}

void Com232::DisconnectTcpServer() {
    if (!tcpSocket_)
        return;
    closingTcpOurselves_ = true;
    tcpSocket_->disconnect(this);
    tcpSocket_->abort();
    tcpSocket_.release()->deleteLater(); // may be inside one of its own signals
    closingTcpOurselves_ = false;
    flags_.TcpConnected = false;
}

int Com232::ConnectTcpServer(const QString& server, int port) {
    if (flags_.TcpConnected || tcpSocket_)
        DisconnectTcpServer();

    Q_EMIT waitCursor(true);
    if (server.trimmed().isEmpty() || port <= 0 || port > 65535) {
        openResult_ = -9; // InvalidParameter
    } else {
        tcpSocket_ = std::make_unique<QTcpSocket>();
        QTcpSocket* socket = tcpSocket_.get();
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        socket->connectToHost(server.trimmed(), static_cast<quint16>(port));
        deadline.start(TcpConnectTimeoutMs);
        if (socket->state() != QAbstractSocket::ConnectedState &&
            socket->state() != QAbstractSocket::UnconnectedState)
            loop.exec();
        if (socket->state() == QAbstractSocket::ConnectedState) {
            openResult_ = 0;
        } else {
            openResult_ = deadline.isActive() ? TcpConnectResult(socket->error()) : -11;
            socket->abort();
            tcpSocket_.reset();
        }
    }
    Q_EMIT waitCursor(false);

    if (openResult_ < 0) {
        ReportLinkError(TcpConnectErrorText(openResult_));
        flags_.TcpConnected = false;
        return openResult_;
    }
    tcpSocket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(tcpSocket_.get(), &QTcpSocket::readyRead, this, [this] {
        TcpDataReady();
        WakeWait();
    });
    connect(tcpSocket_.get(), &QTcpSocket::disconnected, this, &Com232::TcpDisconnected);
    ReceivedCount = 0;
    flags_.TcpConnected = true;
    return openResult_;
}

// Data-ready notification: appends at ReceivedCount, never beyond RxBuffer.
void Com232::TcpDataReady() {
    if (!tcpSocket_)
        return;
    while (tcpSocket_->bytesAvailable() > 0) {
        const int room = static_cast<int>(kBufferBytes) - ReceivedCount;
        if (room <= 0) {
            tcpSocket_->readAll(); // beyond any frame: dropped
            break;
        }
        const qint64 got = tcpSocket_->read(
            reinterpret_cast<char*>(buffers.RxBuffer.data() + ReceivedCount), room);
        if (got <= 0)
            break; // a read error adds nothing
        ReceivedCount += static_cast<int>(got);
    }
}

// Disconnect notification: the server closed the connection.
void Com232::TcpDisconnected() {
    if (closingTcpOurselves_)
        return;
    linkLostDuringWait_ = true;
    flags_.TcpConnected = false;
    if (tcpSocket_) {
        tcpSocket_->disconnect(this);
        tcpSocket_.release()->deleteLater(); // we are inside its signal
    }
    ReportLinkError(QString::fromLatin1(Text::ServerClosed));
    EndWait();
}

} // namespace com232
