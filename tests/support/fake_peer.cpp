/*
 * Plays the sensor's side of the link, driven by the Qt event loop. A transport hands incoming
 * bytes to bytesReceived, which cuts them into requests and starts the scripted reply for each;
 * sendChunk then sends the reply piece by piece through the transport's sendBytes. The TCP and
 * pseudo-terminal peers differ only in how they open, read, write and close. Set the reply before
 * the client sends its request, and keep the event loop running, since reads and gaps between
 * chunks depend on it.
 */
#include "fake_peer.h"

#include "link/frame_codec.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

// The buffer is sized for header and data first, then EncodeFrame fills it in place. The data size
// is narrowed to 16 bits, so data must stay below 65536 bytes.
QByteArray Frame(std::uint8_t order, std::uint16_t argument, const QByteArray& data) {
    QByteArray out(static_cast<qsizetype>(com232::kHeaderBytes) + data.size(), '\0');
    com232::EncodeFrame(reinterpret_cast<std::uint8_t*>(out.data()),
                        static_cast<std::size_t>(out.size()), order, argument,
                        reinterpret_cast<const std::uint8_t*>(data.constData()),
                        static_cast<std::uint16_t>(data.size()));
    return out;
}

QByteArray PointFrame(std::uint16_t x, std::uint16_t y, std::uint16_t intensity) {
    QByteArray data(28, '\0');
    // Words are little-endian: word 3 is bytes 6 and 7, so x = 1000 (0x03E8) is stored as E8 03.
    auto put = [&](int word, std::uint16_t v) {
        data[2 * word] = static_cast<char>(v & 0xFF);
        data[2 * word + 1] = static_cast<char>(v >> 8);
    };
    put(3, x);
    put(4, y);
    put(5, intensity);
    return Frame(com232::Order::Measure, 0, data);
}

// The last piece may be shorter: 36 bytes cut by 10 give 10, 10, 10 and 6. The size must be at
// least 1, as it is the loop's step.
std::vector<QByteArray> Chunks(const QByteArray& bytes, int size) {
    std::vector<QByteArray> out;
    for (qsizetype i = 0; i < bytes.size(); i += size)
        out.push_back(bytes.mid(i, size));
    return out;
}

void FakePeer::setReply(std::vector<QByteArray> chunks, int gapMs) {
    reply_ = std::move(chunks);
    gapMs_ = gapMs;
}

// Bytes collect in pending_ until a request is whole, so one split over several reads is answered
// once, and two that arrive in one read are answered one after the other.
void FakePeer::bytesReceived(const QByteArray& bytes) {
    requests += bytes;
    pending_ += bytes;
    // A request is complete when its header and announced data are in.
    while (pending_.size() >= 8) {
        const auto* h = reinterpret_cast<const std::uint8_t*>(pending_.constData());
        // Little-endian length: 2C 01 gives 44 + 256 = 300, so the request is complete at 308
        // bytes.
        const int length = h[4] | (h[5] << 8);
        if (pending_.size() < 8 + length)
            return;
        const QByteArray request = pending_.left(8 + length);
        pending_.remove(0, 8 + length);
        ++requestCount;
        // Only the first chunk goes out within this call; later ones come from timers, so
        // afterRequest runs before them.
        sendChunk(0);
        if (afterRequest)
            afterRequest(request);
    }
}

void FakePeer::sendChunk(std::size_t index) {
    if (index >= reply_.size())
        return;
    // With stopAfterChunks = 2, chunks 0 and 1 go out and onStop runs in place of chunk 2. A reply
    // of just two chunks never gets here with index 2, so onStop is not called then.
    if (stopAfterChunks >= 0 && static_cast<int>(index) >= stopAfterChunks) {
        if (onStop)
            onStop();
        return;
    }
    sendBytes(reply_[index]);
    if (index + 1 < reply_.size()) {
        QTimer::singleShot(gapMs_, Qt::PreciseTimer, this, [this, index] { sendChunk(index + 1); });
    }
}

TcpFakePeer::TcpFakePeer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        client_ = server_.nextPendingConnection();
        // Without this, small chunks could be held back and merged, and the client would not see
        // the scripted pieces.
        client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(client_, &QTcpSocket::readyRead, this,
                [this] { bytesReceived(client_->readAll()); });
    });
}

void TcpFakePeer::sendBytes(const QByteArray& bytes) {
    if (client_) {
        client_->write(bytes);
        client_->flush();
    }
}

void TcpFakePeer::closeClient() {
    if (client_)
        client_->disconnectFromHost();
}

PtyFakePeer::PtyFakePeer() {
    masterFd_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (masterFd_ < 0 || grantpt(masterFd_) != 0 || unlockpt(masterFd_) != 0)
        return;
    // Raw mode turns off echo and the translation of line ends and control characters, which would
    // alter binary frames.
    termios raw{};
    tcgetattr(masterFd_, &raw);
    cfmakeraw(&raw);
    tcsetattr(masterFd_, TCSANOW, &raw);
    slavePath_ = QString::fromLocal8Bit(ptsname(masterFd_));
    // On Linux a read on the master fails with EIO while no slave is open, and the handler below
    // would then switch the notifier off for good.
    slaveKeepFd_ = ::open(ptsname(masterFd_), O_RDWR | O_NOCTTY);
    fcntl(masterFd_, F_SETFL, fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(masterFd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        const auto got = ::read(masterFd_, buffer, sizeof buffer);
        if (got > 0)
            bytesReceived(QByteArray(buffer, static_cast<qsizetype>(got)));
        else if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            notifier_->setEnabled(false); // slave side gone
    });
}

PtyFakePeer::~PtyFakePeer() {
    closeMaster();
    if (slaveKeepFd_ >= 0)
        ::close(slaveKeepFd_);
    slaveKeepFd_ = -1;
}

void PtyFakePeer::closeMaster() {
    // The slave side hangs up for every opener. The kept slave fd stays until
    // the peer goes, so the pty's number is not given to another process
    // while the client still holds its port's lock file (QSerialPort closes
    // the device before it drops the lock).
    notifier_.reset();
    // The notifier is already gone here, so it never watches a closed descriptor. The -1 set
    // afterwards makes a second call do nothing, such as the destructor's after a test has closed
    // the master itself.
    if (masterFd_ >= 0)
        ::close(masterFd_);
    masterFd_ = -1;
}

void PtyFakePeer::sendBytes(const QByteArray& bytes) {
    // A chunk whose timer fires after closeMaster is dropped here.
    if (masterFd_ >= 0) {
        [[maybe_unused]] const auto written =
            ::write(masterFd_, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
}

} // namespace testsupport
