// Bare request/response ping-pong against the simulator over TCP or its
// pseudo-terminal: the baseline that the live-measurement rates are compared
// with.
//
// Each exchange sends the 8-byte order-8 request (55 08 00 00 00 00 AA 76)
// and reads the 36-byte reply (8-byte header + 28 data bytes), nothing else:
// no decoding, no displays.
//
//   --mode raw   blocking POSIX socket, write() then read() until 36 bytes;
//                with --pty DEVICE the same on the simulator's pty, raw at
//                115200 baud, instead of a socket
//   --mode qt    QTcpSocket; each wait runs in a local QEventLoop woken by
//                readyRead with a deadline timer armed, the way the program's
//                exchange waits
//
// Prints one line: "mode M exchanges N seconds S rate R cpu C", where rate is
// exchanges per second and cpu is this process's CPU seconds per wall second,
// both over the measured window after the warm-up.
//
// --exchanges N runs exactly N exchanges, without warm-up or window, and
// exits: the baseline of a command timed as a whole process (start to exit)
// for the same number of frames.
#include "link/frame_codec.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReplyBytes = 36; // header 8 + 28 data bytes of a measurement frame

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string mode = "raw";
    std::string pty; // set: the raw exchanges go over this terminal device
    double warmupSeconds = 1.0;
    double seconds = 5.0;
    long exchanges = 0; // more than 0: exactly this many, no warm-up or window
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Order-8 request built by the program's own codec.
std::array<std::uint8_t, 8> MeasureRequest() {
    com232::LinkBuffers buffers;
    com232::BuildRequest(buffers, com232::Order::Measure, 0, 0);
    std::array<std::uint8_t, 8> request{};
    std::memcpy(request.data(), buffers.TxBuffer.data(), request.size());
    return request;
}

bool ReplyLooksRight(const std::uint8_t* reply) {
    return com232::HeaderIsValid(reply) && reply[1] == com232::Order::Measure &&
           com232::DecodeHeader(reply).dataLength == kReplyBytes - 8;
}

struct Result {
    long exchanges = 0;
    double seconds = 0;
    double cpu = 0;
    bool ok = true;
};

// Runs exchange() options.exchanges times and counts them all.
template <typename Exchange> Result MeasureCount(const Options& options, Exchange exchange) {
    Result result;
    const double cpuStart = CpuSeconds();
    const auto start = Clock::now();
    while (result.exchanges < options.exchanges) {
        if (!exchange()) {
            result.ok = false;
            break;
        }
        ++result.exchanges;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.cpu = result.seconds > 0 ? (CpuSeconds() - cpuStart) / result.seconds : 0;
    return result;
}

// Runs exchange() until warm-up plus window have passed; counts the window
// only. With a count of exchanges, runs exactly that many instead.
template <typename Exchange> Result Measure(const Options& options, Exchange exchange) {
    if (options.exchanges > 0)
        return MeasureCount(options, exchange);
    Result result;
    const auto start = Clock::now();
    const auto windowStart = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(options.warmupSeconds));
    const auto end = windowStart + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(options.seconds));
    bool counting = false;
    double cpuStart = 0;
    Clock::time_point countStart;
    for (;;) {
        const auto now = Clock::now();
        if (!counting && now >= windowStart) {
            counting = true;
            countStart = now;
            cpuStart = CpuSeconds();
        }
        if (now >= end)
            break;
        if (!exchange()) {
            result.ok = false;
            break;
        }
        if (counting)
            ++result.exchanges;
    }
    const auto stop = Clock::now();
    if (counting) {
        result.seconds = std::chrono::duration<double>(stop - countStart).count();
        result.cpu = (CpuSeconds() - cpuStart) / result.seconds;
    }
    return result;
}

// Write the request, read until the whole reply is in: on a socket or a terminal alike.
Result RunRawOn(const Options& options, int fd) {
    const auto request = MeasureRequest();
    std::array<std::uint8_t, 1024> reply{};
    bool checked = false;
    Result result = Measure(options, [&] {
        if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
            return false;
        int got = 0;
        while (got < kReplyBytes) {
            const ssize_t n = ::read(fd, reply.data() + got, reply.size() - got);
            if (n <= 0)
                return false;
            got += static_cast<int>(n);
        }
        if (!checked) {
            checked = true;
            return ReplyLooksRight(reply.data());
        }
        return true;
    });
    ::close(fd);
    return result;
}

Result RunRawSocket(const Options& options) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return Result{0, 0, 0, false};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(options.port));
    ::inet_pton(AF_INET, options.host.c_str(), &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("connect");
        ::close(fd);
        return Result{0, 0, 0, false};
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return RunRawOn(options, fd);
}

// The terminal raw at 115200 baud, 8N1, as the program opens a serial port;
// read() blocks until at least one byte is in.
Result RunRawPty(const Options& options) {
    const int fd = ::open(options.pty.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror(options.pty.c_str());
        return Result{0, 0, 0, false};
    }
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        std::perror("tcgetattr");
        ::close(fd);
        return Result{0, 0, 0, false};
    }
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &tio);
    ::tcflush(fd, TCIOFLUSH);
    return RunRawOn(options, fd);
}

Result RunQt(const Options& options) {
    QTcpSocket socket;
    socket.connectToHost(QString::fromStdString(options.host), static_cast<quint16>(options.port));
    if (!socket.waitForConnected(3000)) {
        std::fprintf(stderr, "connect: %s\n", qPrintable(socket.errorString()));
        return Result{0, 0, 0, false};
    }
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    const auto request = MeasureRequest();
    std::array<std::uint8_t, 1024> reply{};
    int received = 0;
    // The data-ready handler appends to the buffer, as the program's does.
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        while (socket.bytesAvailable() > 0 && received < static_cast<int>(reply.size())) {
            const qint64 n = socket.read(reinterpret_cast<char*>(reply.data() + received),
                                         static_cast<qint64>(reply.size()) - received);
            if (n <= 0)
                break;
            received += static_cast<int>(n);
        }
    });

    bool checked = false;
    return Measure(options, [&] {
        received = 0;
        socket.write(reinterpret_cast<const char*>(request.data()),
                     static_cast<qint64>(request.size()));
        socket.flush();

        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject guard;
        QObject::connect(&socket, &QTcpSocket::readyRead, &guard, [&] {
            if (received >= kReplyBytes)
                loop.quit();
        });
        deadline.start(3001);
        while (received < kReplyBytes && deadline.isActive())
            loop.exec();
        if (received < kReplyBytes)
            return false;
        if (!checked) {
            checked = true;
            return ReplyLooksRight(reply.data());
        }
        return true;
    });
}

int Usage() {
    std::fprintf(stderr, "usage: kalvoro3-bench-pingpong --port N [--host ADDR] [--mode raw|qt]\n"
                         "                               [--warmup SECONDS] [--seconds SECONDS]\n"
                         "                               [--exchanges N]\n"
                         "       kalvoro3-bench-pingpong --pty DEVICE [--warmup SECONDS]\n"
                         "                               [--seconds SECONDS] [--exchanges N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (arg == "--host")
            options.host = value;
        else if (arg == "--port")
            options.port = std::atoi(value);
        else if (arg == "--pty")
            options.pty = value;
        else if (arg == "--mode")
            options.mode = value;
        else if (arg == "--warmup")
            options.warmupSeconds = std::atof(value);
        else if (arg == "--seconds")
            options.seconds = std::atof(value);
        else if (arg == "--exchanges") {
            options.exchanges = std::atol(value);
            if (options.exchanges <= 0)
                return Usage();
        } else
            return Usage();
    }
    if (!options.pty.empty() ? options.mode != "raw"
                             : options.port <= 0 || (options.mode != "raw" && options.mode != "qt"))
        return Usage();

    QCoreApplication application(argc, argv);
    const Result result = !options.pty.empty()    ? RunRawPty(options)
                          : options.mode == "raw" ? RunRawSocket(options)
                                                  : RunQt(options);
    if (!result.ok || result.seconds <= 0) {
        std::fprintf(stderr, "ping-pong (%s) failed after %ld exchanges\n", options.mode.c_str(),
                     result.exchanges);
        return 1;
    }
    std::printf("mode %s exchanges %ld seconds %.3f rate %.1f cpu %.3f\n", options.mode.c_str(),
                result.exchanges, result.seconds, result.exchanges / result.seconds, result.cpu);
    return 0;
}
