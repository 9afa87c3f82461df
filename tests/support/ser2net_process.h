// Runs ser2net in front of a serial device for a test: raw TCP on a loopback
// port, stopped when the test ends. Ready once ser2net itself listens; a port
// someone else took in the meantime makes it try another.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class Ser2netProcess {
public:
    // firstPort: the port to try first (a test of the retry); 0 picks a free one.
    explicit Ser2netProcess(const QString& device, quint16 firstPort = 0);
    ~Ser2netProcess();
    Ser2netProcess(const Ser2netProcess&) = delete;
    Ser2netProcess& operator=(const Ser2netProcess&) = delete;

    bool ok() const { return ready_; }
    quint16 port() const { return port_; }
    // What ser2net wrote, over all attempts.
    QString errorOutput();

private:
    bool Start(const QString& device, quint16 port);
    void Stop();
    QString ReadOutput();

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    QString earlierOutput_;
    quint16 port_ = 0;
    bool ready_ = false;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 FreeLoopbackPort();

} // namespace testsupport
