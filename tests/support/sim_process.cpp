/*
 * Starts the project's programs as child processes and collects what they print. The simulator is
 * kept running: its constructor reads standard output line by line, picks up the TCP port and pty
 * path, and returns at the "ready" line or when the wait fails. Stopping asks first and kills
 * after a limit. Other programs are run to their end in one call, with a local event loop doing
 * the waiting.
 */
#include "sim_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

QString ProgramPath(const QString& name) {
    return QStringLiteral(KALVORO3_BIN_DIR) + QLatin1Char('/') + name;
}

SimProcess::SimProcess(QStringList options) : process_(std::make_unique<QProcess>()) {
    // Options are compared as whole list entries, so a port counts as named only when "--port" is
    // an entry of its own.
    if (!options.contains(QStringLiteral("--port")) &&
        !options.contains(QStringLiteral("--no-tcp")))
        options << QStringLiteral("--port") << QStringLiteral("0");
    options << QStringLiteral("--exit-on-stdin-eof");
    // Standard error stays apart so that its text cannot mix with the lines parsed below and is
    // still there for errorOutput.
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(ProgramPath(QStringLiteral("kalvoro3-sim")), options);
    if (!process_->waitForStarted(5000))
        return;
    QElapsedTimer clock;
    clock.start();
    QByteArray pending;
    while (!ready_ && clock.elapsed() < 10000) {
        // The short wait lets the loop notice an ended process or the 10 s limit even when no
        // output comes.
        if (!process_->canReadLine() && !process_->waitForReadyRead(200)) {
            if (process_->state() == QProcess::NotRunning)
                return;
            continue;
        }
        while (process_->canReadLine()) {
            const QString line = QString::fromLocal8Bit(process_->readLine()).trimmed();
            if (line.startsWith(QLatin1String("tcp "))) {
                tcpPort_ = static_cast<quint16>(line.section(QLatin1Char(':'), -1).toUInt());
            } else if (line.startsWith(QLatin1String("pty "))) {
                ptyPath_ = line.mid(4).trimmed();
            } else if (line == QLatin1String("ready")) {
                ready_ = true;
            }
        }
    }
}

SimProcess::~SimProcess() {
    stop();
}

QString SimProcess::errorOutput() {
    // Reading drains the channel, so a second call returns only what arrived since the first.
    return process_ ? QString::fromLocal8Bit(process_->readAllStandardError()) : QString();
}

void SimProcess::stop() {
    // Makes a repeated call harmless, as when a test stops the simulator and the destructor does
    // so again.
    if (!process_ || process_->state() == QProcess::NotRunning)
        return;
    process_->closeWriteChannel();
    process_->terminate();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

ProgramRun RunProgram(const QString& name, const QStringList& arguments, int timeoutMs) {
    ProgramRun run;
    QProcess process;
    process.start(ProgramPath(name), arguments);
    // A program that reads its standard input sees the end of it at once instead of waiting for
    // the deadline.
    process.closeWriteChannel();
    // Wait in an event loop so that in-process peers of the test keep running.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // The signals are connected after start, so an end that was already signalled would leave the
    // loop waiting for the deadline.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // Still running means the deadline passed: finished stays false and exitCode -1, but the
    // output so far is collected below.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    } else {
        run.finished = process.exitStatus() == QProcess::NormalExit;
        run.exitCode = process.exitCode();
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace testsupport
