// Runs kalvoro3-sim (or another of the project's programs) for a test and
// stops it when the test ends.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

// Path of one of the project's programs in the build's bin folder.
QString ProgramPath(const QString& name);

class SimProcess {
public:
    // Starts the simulator with the given options (plus --port 0 unless a port
    // is named) and waits until it reports "ready". ok() tells whether it did.
    explicit SimProcess(QStringList options = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool ok() const { return ready_; }
    quint16 tcpPort() const { return tcpPort_; }
    QString ptyPath() const { return ptyPath_; }
    QString tcpTarget() const { return QStringLiteral("127.0.0.1:%1").arg(tcpPort_); }
    QString errorOutput();
    void stop();

private:
    std::unique_ptr<QProcess> process_;
    bool ready_ = false;
    quint16 tcpPort_ = 0;
    QString ptyPath_;
};

// Runs a program to its end (killed after timeoutMs) and collects its output.
struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
};
ProgramRun RunProgram(const QString& name, const QStringList& arguments, int timeoutMs = 30000);

} // namespace testsupport
