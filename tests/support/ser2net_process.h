// Runs ser2net in front of a serial device for a test: raw TCP on a loopback
// port, stopped when the test ends.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class Ser2netProcess {
public:
    explicit Ser2netProcess(const QString& device);
    ~Ser2netProcess();
    Ser2netProcess(const Ser2netProcess&) = delete;
    Ser2netProcess& operator=(const Ser2netProcess&) = delete;

    bool ok() const { return ready_; }
    quint16 port() const { return port_; }
    QString errorOutput();

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    bool ready_ = false;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 FreeLoopbackPort();

} // namespace testsupport
