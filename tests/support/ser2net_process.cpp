#include "ser2net_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testsupport {

quint16 FreeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

Ser2netProcess::Ser2netProcess(const QString& device) : process_(std::make_unique<QProcess>()) {
    port_ = FreeLoopbackPort();
    const QString config = dir_.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Raw TCP accepter: the telnet one would double 0xFF bytes.
    file.write(QStringLiteral("connection: &sensor\n"
                              "  accepter: tcp,127.0.0.1,%1\n"
                              "  connector: serialdev,%2,115200n81,local\n"
                              "  timeout: 0\n")
                   .arg(port_)
                   .arg(device)
                   .toLocal8Bit());
    file.close();
    process_->start(QStringLiteral("ser2net"),
                    {QStringLiteral("-n"), QStringLiteral("-c"), config, QStringLiteral("-P"),
                     dir_.filePath(QStringLiteral("ser2net.pid"))});
    if (!process_->waitForStarted(5000))
        return;
    // Ready when the accepter takes connections.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000 && process_->state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port_);
        if (probe.waitForConnected(200)) {
            probe.abort();
            ready_ = true;
            // ser2net opens the device per connection; let it close again.
            QThread::msleep(100);
            return;
        }
        QThread::msleep(50);
    }
}

Ser2netProcess::~Ser2netProcess() {
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
}

QString Ser2netProcess::errorOutput() {
    return QString::fromLocal8Bit(process_->readAllStandardError() +
                                  process_->readAllStandardOutput());
}

} // namespace testsupport
