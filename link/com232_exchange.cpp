// Request/response exchange: send a request, wait for the header and the data
// block with 3.0 seconds for each phase, check both CRCs and the error codes.
#include "link/com232.h"
#include "link/link_messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace com232 {

int Com232::BuildRequest(std::uint8_t order, std::uint16_t argument, std::uint16_t dataLength) {
    return static_cast<int>(com232::BuildRequest(buffers, order, argument, dataLength));
}

int Com232::Exchange(int byteCount) {
    buffers.RxBuffer.fill(0);
    PortErrorStatus = 0;
    linkLostDuringWait_ = false;
    const int count = std::clamp(byteCount, 0, static_cast<int>(kBufferBytes));
    const char* bytes = reinterpret_cast<const char*>(buffers.TxBuffer.data());

    if (protocol_ == TcpIp) {
        // Whatever arrived before the request (a late answer to an earlier,
        // timed-out request) is not part of this response.
        if (tcpSocket_ && tcpSocket_->bytesAvailable() > 0)
            tcpSocket_->readAll();
        ReceivedCount = 0;
        if (tcpSocket_ && tcpSocket_->state() == QAbstractSocket::ConnectedState) {
            tcpSocket_->write(bytes, count);
            tcpSocket_->flush();
        }
    } else if (serialPort_ && serialPort_->isOpen()) {
        serialPort_->clear(QSerialPort::AllDirections);
        serialPort_->clearError();
        serialPort_->write(bytes, count);
        serialPort_->flush();
    }

    int result = ReceiveHeader();
    if (result == 1 && buffers.Response.dataLength > 0)
        result = ReceiveData();
    return result;
}

int Com232::sampleReceivedCount() {
    if (protocol_ == TcpIp)
        return ReceivedCount;
    if (serialPort_ && serialPort_->isOpen())
        ReceivedCount = static_cast<int>(std::min<qint64>(serialPort_->bytesAvailable(), 0x7FFFFFFF));
    else
        ReceivedCount = 0;
    return ReceivedCount;
}

QIODevice* Com232::activeDevice() const {
    if (protocol_ == TcpIp)
        return tcpSocket_.get();
    return serialPort_.get();
}

bool Com232::WaitForBytes(int needed) {
    // The data block usually arrives with its header: nothing to wait for.
    if (sampleReceivedCount() >= needed)
        return false;
    QElapsedTimer clock;
    clock.start();
    const qint64 limitMs = static_cast<qint64>(LinkTimeout * 1000.0);

    // The wait sleeps in a local event loop that wakes when bytes arrive, the
    // transport fails or the phase limit passes (WakeWait, connected once per
    // transport); other callbacks (STOP, the TCP handlers, panel events) run
    // inside it.
    QEventLoop loop;
    QEventLoop* const outer = waitLoop_;
    waitLoop_ = &loop;
    waitNeeded_ = needed;
    if (!waitDeadline_) {
        waitDeadline_ = std::make_unique<QTimer>();
        waitDeadline_->setSingleShot(true);
        waitDeadline_->setTimerType(Qt::PreciseTimer);
        connect(waitDeadline_.get(), &QTimer::timeout, this, [this] {
            if (waitLoop_)
                waitLoop_->quit();
        });
    }

    bool timedOut = false;
    for (;;) {
        if (sampleReceivedCount() >= needed)
            break;
        if (linkLostDuringWait_ || (protocol_ != TcpIp && serialPort_ &&
                                    serialPort_->error() != QSerialPort::NoError))
            break; // the outcome is decided; waiting longer changes nothing
        const qint64 elapsed = clock.elapsed();
        if (elapsed > limitMs) {
            timedOut = true;
            break;
        }
        waitDeadline_->start(static_cast<int>(limitMs - elapsed + 1));
        loop.exec();
    }
    waitDeadline_->stop();
    waitLoop_ = outer;
    // Last pass: bytes that are complete now count even when the limit passed.
    if (timedOut) {
        QCoreApplication::processEvents();
        if (sampleReceivedCount() >= needed)
            timedOut = false;
    }
    if (sampleReceivedCount() < needed)
        timedOut = true;
    return timedOut;
}

void Com232::WakeWait() {
    if (waitLoop_ && sampleReceivedCount() >= waitNeeded_)
        waitLoop_->quit();
}

void Com232::EndWait() {
    if (waitLoop_)
        waitLoop_->quit();
}

namespace {
int SerialErrorStatus(const QSerialPort* port) {
    if (!port)
        return 0;
    const auto error = port->error();
    return error == QSerialPort::NoError || error == QSerialPort::TimeoutError
               ? 0
               : static_cast<int>(error);
}
} // namespace

int Com232::ReceiveHeader() {
    bool timedOut = WaitForBytes(static_cast<int>(kHeaderBytes));
    if (protocol_ != TcpIp) {
        PortErrorStatus = SerialErrorStatus(serialPort_.get());
        if (serialPort_ && serialPort_->isOpen())
            serialPort_->read(reinterpret_cast<char*>(buffers.RxBuffer.data()), kHeaderBytes);
    }
    if (timedOut && linkLostDuringWait_)
        return -1; // the disconnect has been reported already
    if (timedOut || PortErrorStatus > 0) {
        ReportLinkError(QString::fromLatin1(Text::Timeout));
        return -1;
    }
    if (CheckResponseHeader() == -1)
        return -1;
    if (buffers.Response.order == 0) {
        if (buffers.Response.argument == ErrorCode::InvalidOrder) {
            ReportLinkError(QString::fromLatin1(Text::InvalidOrder));
            return -1;
        }
        if (buffers.Response.argument == ErrorCode::ControlUnit) {
            ReportLinkError(QString::fromLatin1(Text::ControlUnitError));
            return -1;
        }
    }
    return 1;
}

int Com232::ReceiveData() {
    const int length = buffers.Response.dataLength;
    // More than fits behind the header cannot be a frame of this protocol.
    if (length > static_cast<int>(kMaxDataBytes)) {
        ReportLinkError(QString::fromLatin1(Text::BadData));
        return -1;
    }
    const int needed = protocol_ == TcpIp ? length + static_cast<int>(kHeaderBytes) : length;
    bool timedOut = WaitForBytes(needed);
    if (protocol_ != TcpIp) {
        PortErrorStatus = SerialErrorStatus(serialPort_.get());
        if (serialPort_ && serialPort_->isOpen())
            serialPort_->read(reinterpret_cast<char*>(buffers.RxBuffer.data() + kHeaderBytes),
                              length);
    }
    if (timedOut && linkLostDuringWait_)
        return -1;
    if (timedOut || PortErrorStatus > 0) {
        ReportLinkError(QString::fromLatin1(Text::Timeout));
        return -1;
    }
    if (FrameCrc(buffers.RxBuffer.data(), kHeaderBytes, static_cast<std::size_t>(length)) !=
        buffers.Response.dataCrc) {
        ReportLinkError(QString::fromLatin1(Text::BadData));
        return -1;
    }
    return 1;
}

int Com232::CheckResponseHeader() {
    if (!HeaderIsValid(buffers.RxBuffer.data())) {
        ReportLinkError(QString::fromLatin1(Text::BadHeader));
        return -1;
    }
    buffers.Response = DecodeHeader(buffers.RxBuffer.data());
    return 1;
}

void Com232::ReportLinkError(const QString& message) {
    MessageBuffer = message;
    ReportLinkError();
}

void Com232::ReportLinkError() {
    flags_.GoRunning = false;
    flags_.LinkOk = false;
    if (MessageBuffer.size() > MessageBufferSize - 1)
        MessageBuffer.truncate(MessageBufferSize - 1);
    Q_EMIT linkErrorReported(MessageBuffer);
}

} // namespace com232
