#include "ser2net_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kAttempts = 5;
constexpr int kStartMs = 5000;

// The inode of the socket listening on 127.0.0.1:port, empty when none is.
QByteArray ListeningSocketInode(quint16 port) {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    const QByteArray portHex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : table.readAll().split('\n')) {
        // sl local_address rem_address st ... inode (field 9); 0A is LISTEN.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() <= 9 || fields[3] != "0A")
            continue;
        const QByteArray& local = fields[1];
        if ((local == "0100007F:" + portHex || local == "7F000001:" + portHex))
            return fields[9];
    }
    return {};
}

// True when the process holds the socket with that inode.
bool ProcessHoldsSocket(qint64 pid, const QByteArray& inode) {
    const QByteArray wanted = "socket:[" + inode + "]";
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64];
        const QByteArray path = fds.filePath(fd).toLocal8Bit();
        const auto length = ::readlink(path.constData(), target, sizeof target);
        if (length > 0 && QByteArray(target, static_cast<qsizetype>(length)) == wanted)
            return true;
    }
    return false;
}

} // namespace

quint16 FreeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

Ser2netProcess::Ser2netProcess(const QString& device, quint16 firstPort) {
    // A port found free may be taken by someone else before ser2net binds it;
    // then ser2net is stopped and another port tried.
    for (int attempt = 0; attempt < kAttempts && !ready_; ++attempt)
        ready_ = Start(device, attempt == 0 && firstPort != 0 ? firstPort : FreeLoopbackPort());
}

bool Ser2netProcess::Start(const QString& device, quint16 port) {
    Stop();
    port_ = port;
    const QString config = dir_.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Raw TCP accepter: the telnet one would double 0xFF bytes.
    file.write(QStringLiteral("connection: &sensor\n"
                              "  accepter: tcp,127.0.0.1,%1\n"
                              "  connector: serialdev,%2,115200n81,local\n"
                              "  timeout: 0\n")
                   .arg(port_)
                   .arg(device)
                   .toLocal8Bit());
    file.close();
    process_ = std::make_unique<QProcess>();
    process_->start(QStringLiteral("ser2net"),
                    {QStringLiteral("-n"), QStringLiteral("-c"), config, QStringLiteral("-P"),
                     dir_.filePath(QStringLiteral("ser2net.pid"))});
    if (!process_->waitForStarted(kStartMs))
        return false;
    // Ready once ser2net itself listens on the port. Nothing connects to find
    // out, so the device is not opened before the test's own connection.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStartMs && process_->state() == QProcess::Running) {
        const QByteArray listener = ListeningSocketInode(port_);
        if (!listener.isEmpty())
            return ProcessHoldsSocket(process_->processId(), listener); // else: another program's
        QThread::msleep(20);
    }
    return false;
}

void Ser2netProcess::Stop() {
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // A ser2net that could not bind its port ignores the polite request.
        if (ready_)
            process_->terminate();
        if (!ready_ || !process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    earlierOutput_ += ReadOutput();
    process_.reset();
}

Ser2netProcess::~Ser2netProcess() {
    Stop();
}

QString Ser2netProcess::ReadOutput() {
    if (!process_)
        return {};
    return QString::fromLocal8Bit(process_->readAllStandardError() +
                                  process_->readAllStandardOutput());
}

QString Ser2netProcess::errorOutput() {
    return earlierOutput_ + ReadOutput();
}

} // namespace testsupport
