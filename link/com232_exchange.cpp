// Request/response exchange: send a request, wait for the header and the data
// block with one phase limit each, check both CRCs and the error codes.
#include "link/com232.h"
#include "link/link_messages.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <utility>

namespace com232 {

// One wait of an exchange. It lives on the stack of the routine that waits;
// the line's signals reach it through wait_, which the wait installs and
// restores, so a callback running inside it cannot disturb it. It sleeps in
// a local event loop (other callbacks run there) and wakes when bytes arrive,
// the line fails or its deadline passes.
class Com232::Wait : public QEventLoop {
public:
    explicit Wait(int needed) : needed(needed) {}
    const int needed;
    bool linkLost = false;

    // Sleeps until quit() or the time has passed. The sleep runs its own
    // passes of events rather than exec(): every wake-up is called from a
    // callback inside a pass, and the pass returns after it, so no exit of
    // the loop has to wake the dispatcher once more (two wake-ups fewer per
    // frame of GO).
    void sleepFor(std::chrono::milliseconds time) {
        woken_ = false;
        const int deadline = startTimer(time, Qt::PreciseTimer);
        while (!woken_)
            processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::EventLoopExec);
        killTimer(deadline);
    }
    // Ends the sleep; inside exec() (the triggered wait) it ends the loop.
    void quit() {
        woken_ = true;
        if (isRunning())
            QEventLoop::quit();
    }

protected:
    void timerEvent(QTimerEvent*) override { quit(); }

private:
    bool woken_ = false;
};

int Com232::BuildRequest(std::uint8_t order, std::uint16_t argument, std::uint16_t dataLength) {
    return static_cast<int>(com232::BuildRequest(buffers, order, argument, dataLength));
}

bool Com232::RefuseNested() {
    if (!wait_)
        return false;
    // Refused before anything of the waiting exchange is touched: its request
    // is out, its reply lands in RxBuffer, its counts and deadline live in its
    // own wait. The refusal is a fault like any other, so it goes through the
    // one report, which also clears GoRunning and LinkOk: a GO loop then stops
    // after its current frame, which is safe; the waiting exchange itself
    // still completes when its reply arrives, or times out.
    ReportLinkError(QString::fromLatin1(Text::SecondExchangeRefused));
    return true;
}

bool Com232::SendRequest(int byteCount) {
    buffers.RxBuffer.fill(0);
    PortErrorStatus = 0;
    ReceivedCount = 0;
    const int count = std::clamp(byteCount, 0, static_cast<int>(kBufferBytes));
    // A request that could not be sent is reported now, not as a time-out later.
    if (!transport_ ||
        !transport_->write(reinterpret_cast<const char*>(buffers.TxBuffer.data()), count)) {
        ReportLinkError(QString::fromLatin1(Text::RequestNotSent));
        return false;
    }
    return true;
}

int Com232::Exchange(int byteCount) {
    if (RefuseNested())
        return -1;
    // Whatever arrived before the request (a late answer to an earlier,
    // timed-out request) is not part of this response.
    if (transport_)
        transport_->discardInput();
    if (!SendRequest(byteCount))
        return -1;
    int result = ReceiveHeader();
    if (result == 1 && buffers.Response.dataLength > 0)
        result = ReceiveData();
    return result;
}

int Com232::ExchangeSkippingFrames(int byteCount) {
    if (RefuseNested() || !SendRequest(byteCount))
        return -1;
    // A sensor that went on sending frames for longer than one phase limit
    // has not taken the request.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int result = ReceiveHeader();
        if (result != 1 || buffers.Response.dataLength == 0)
            return result;
        if (ReceiveData() != 1)
            return -1;
        if (std::chrono::milliseconds(clock.elapsed()) > phaseLimit_) {
            ReportLinkError(QString::fromLatin1(Text::Timeout));
            return -1;
        }
    }
}

qint64 Com232::bytesOnLine() const {
    return transport_ ? transport_->bytesAvailable() : 0;
}

Com232::WaitResult Com232::WaitForBytes(int needed) {
    // The data block usually arrives with its header: nothing to wait for.
    if (bytesOnLine() >= needed)
        return WaitResult::Complete;
    QElapsedTimer clock;
    clock.start();
    Wait wait(needed);
    Wait* const outer = std::exchange(wait_, &wait); // none: nested waits are refused
    bool timedOut = false;
    for (;;) {
        if (bytesOnLine() >= needed || wait.linkLost || !transport_ ||
            transport_->errorStatus() > 0)
            break; // the outcome is decided; waiting longer changes nothing
        const auto elapsed = std::chrono::milliseconds(clock.elapsed());
        if (elapsed > phaseLimit_) {
            timedOut = true;
            break;
        }
        wait.sleepFor(phaseLimit_ - elapsed + std::chrono::milliseconds(1));
    }
    // The last pass: bytes that are complete now count although the limit passed.
    if (timedOut)
        QCoreApplication::processEvents();
    wait_ = outer;
    if (bytesOnLine() >= needed)
        return WaitResult::Complete;
    return wait.linkLost ? WaitResult::LinkLost : WaitResult::TimedOut;
}

Com232::WaitResult Com232::WaitAndRead(int offset, int count) {
    const WaitResult result = WaitForBytes(count);
    const qint64 onLine = bytesOnLine();
    ReceivedCount = static_cast<int>(std::min<qint64>(offset + onLine, kBufferBytes));
    PortErrorStatus = transport_ ? transport_->errorStatus() : 0;
    // Read in every case, as much as is there of what was asked for.
    if (transport_)
        transport_->read(reinterpret_cast<char*>(buffers.RxBuffer.data() + offset),
                         std::min<qint64>(count, onLine));
    return result;
}

int Com232::ReceiveUnsolicitedHeader() {
    if (RefuseNested())
        return -1;
    ReceivedCount = 0;
    PortErrorStatus = 0;
    constexpr int needed = static_cast<int>(kHeaderBytes);
    Wait wait(needed);
    Wait* const outer = std::exchange(wait_, &wait);
    // GoRunning is a plain flag: it is looked at each time the wait is about
    // to sleep, which is after every pass of pending events.
    const QMetaObject::Connection stopCheck =
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                &wait, [this, &wait] {
                    if (!flags_.GoRunning)
                        wait.quit();
                });
    while (flags_.GoRunning && !wait.linkLost && transport_ && transport_->errorStatus() == 0 &&
           bytesOnLine() < needed)
        wait.exec();
    disconnect(stopCheck);
    wait_ = outer;

    if (!flags_.GoRunning)
        return 0;
    if (wait.linkLost)
        return -1; // the loss has been reported already
    PortErrorStatus = transport_ ? transport_->errorStatus() : 0;
    if (!transport_ || PortErrorStatus > 0) {
        ReportLinkError(QString::fromLatin1(Text::TriggeredLineError));
        return -1;
    }
    ReceivedCount = needed;
    transport_->read(reinterpret_cast<char*>(buffers.RxBuffer.data()), needed);
    return 1;
}

void Com232::OnDataReady() {
    if (wait_ && bytesOnLine() >= wait_->needed)
        wait_->quit();
}

void Com232::OnErrorRaised() {
    if (wait_)
        wait_->quit();
}

void Com232::Abandon() {
    flags_.GoRunning = false;
    DropTransport();
    if (wait_) {
        wait_->linkLost = true;
        wait_->quit();
    }
}

void Com232::OnLinkLost(const QString& reason) {
    flags_.TcpConnected = false;
    ReportLinkError(reason);
    if (wait_) {
        wait_->linkLost = true;
        wait_->quit();
    }
}

int Com232::ReceiveHeader() {
    if (RefuseNested())
        return -1;
    const WaitResult got = WaitAndRead(0, static_cast<int>(kHeaderBytes));
    if (got == WaitResult::LinkLost)
        return -1; // the loss has been reported already
    if (got == WaitResult::TimedOut || PortErrorStatus > 0) {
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
    if (RefuseNested())
        return -1;
    const int length = buffers.Response.dataLength;
    // More than fits behind the header cannot be a frame of this protocol.
    if (length > static_cast<int>(kMaxDataBytes)) {
        ReportLinkError(QString::fromLatin1(Text::BadData));
        return -1;
    }
    const WaitResult got = WaitAndRead(static_cast<int>(kHeaderBytes), length);
    if (got == WaitResult::LinkLost)
        return -1;
    if (got == WaitResult::TimedOut || PortErrorStatus > 0) {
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
