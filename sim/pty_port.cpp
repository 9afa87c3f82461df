#include "sim/pty_port.h"

#include "sensor/sensor_facts.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {
namespace {

speed_t SpeedOfBaud(int baud) {
    switch (baud) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    default:
        return B115200;
    }
}

QString SystemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyPort::PtyPort(SensorContext& context, QObject* parent) : QObject(parent), context_(context) {}

PtyPort::~PtyPort() {
    notifier_.reset();
    session_.reset();
    if (slaveKeeper_ >= 0)
        ::close(slaveKeeper_);
    if (master_ >= 0)
        ::close(master_);
}

bool PtyPort::Open(int baudIndex, QString* error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        if (error)
            *error = SystemError("posix_openpt");
        return false;
    }
    const char* name = ::ptsname(master_);
    if (name == nullptr) {
        if (error)
            *error = SystemError("ptsname");
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    slaveKeeper_ = ::open(name, O_RDWR | O_NOCTTY);

    // On Linux the master's terminal settings are the slave's: raw, no echo,
    // at the sensor's starting rate.
    baudRate_ = sensor::BaudRateOfIndex(baudIndex);
    termios tio{};
    if (::tcgetattr(master_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, SpeedOfBaud(baudRate_));
        ::cfsetospeed(&tio, SpeedOfBaud(baudRate_));
        ::tcsetattr(master_, TCSANOW, &tio);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    const int fd = master_;
    auto write = [fd](const char* bytes, qint64 count) {
        // Nobody reading the slave: the kernel buffer fills and the rest is lost.
        while (count > 0) {
            const ssize_t n = ::write(fd, bytes, static_cast<size_t>(count));
            if (n <= 0)
                return;
            bytes += n;
            count -= n;
        }
    };
    // "close" on a pty only stops mid-frame: there is no connection to end.
    session_ = std::make_unique<Session>(context_, "pty", write, std::function<void()>{});
    session_->SetByteTimeNs(PacedWriter::ByteTimeNsOfBaud(baudRate_));
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &PtyPort::ReadReady);
    return true;
}

void PtyPort::ApplyBaud(int baudIndex) {
    // From the first rate change on, the line speed the client set matters.
    rateChanged_ = true;
    baudRate_ = sensor::BaudRateOfIndex(baudIndex);
    if (session_)
        session_->SetByteTimeNs(PacedWriter::ByteTimeNsOfBaud(baudRate_));
}

bool PtyPort::ClientSpeedMatches() const {
    termios tio{};
    if (::tcgetattr(master_, &tio) != 0)
        return true;
    return ::cfgetispeed(&tio) == SpeedOfBaud(baudRate_) ||
           ::cfgetospeed(&tio) == SpeedOfBaud(baudRate_);
}

void PtyPort::ReadReady() {
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return; // EAGAIN, or EIO while no client has the slave open
        if (rateChanged_ && !ClientSpeedMatches())
            continue; // sent at another rate: garbled on the line
        session_->Receive(buffer, n);
    }
}

} // namespace sim

#include "moc_pty_port.cpp"
