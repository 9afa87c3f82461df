/*
 * Runs two programs for the Modbus tests: mbpoll as the client and kalvoro3ctl serve as the
 * server. Each request is one mbpoll process whose printed registers are parsed back into numbers.
 * The server is asked for port 0, and its constructor reads standard output until the port really
 * in use appears there, for the test to pass on to the request functions. The waits for a reply
 * and for that port go through WaitUntil, so the test's event loop keeps running.
 */
#include "support/modbus_client.h"

#include "support/mqtt_broker.h" // WaitUntil
#include "support/sim_process.h"

#include <QRegularExpression>

#include <csignal>

namespace testsupport {

ModbusReply RunMbPoll(quint16 port, int unit, const QStringList& options, const QStringList& values,
                      const QString& host) {
    QProcess process;
    process.start(QStringLiteral("mbpoll"),
                  QStringList{QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-a"),
                              QString::number(unit), QStringLiteral("-p"), QString::number(port),
                              QStringLiteral("-o"), QStringLiteral("2")}
                      << options << host << values);
    ModbusReply reply;
    if (!process.waitForStarted(5000))
        return reply;
    // With its standard input closed, mbpoll finds end of file there instead of waiting for input.
    process.closeWriteChannel();
    // The event loop goes on meanwhile: the server may be this process's.
    reply.finished =
        WaitUntil([&process] { return process.state() == QProcess::NotRunning; }, 20000);
    // After 20 seconds the process is killed and the reply goes back with finished false, exitCode
    // -1 and no text or registers.
    if (!reply.finished) {
        process.kill();
        process.waitForFinished(5000);
        return reply;
    }
    reply.exitCode = process.exitCode();
    reply.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    reply.err = QString::fromLocal8Bit(process.readAllStandardError());
    // "[12]: \t345" a register, in the order asked; one above 32767 has its
    // signed reading after it ("65535 (-1)").
    const QRegularExpression value(QStringLiteral("^\\[\\d+\\]:\\s+(\\d+)(?: \\(-\\d+\\))?\\s*$"),
                                   QRegularExpression::MultilineOption);
    // Only the unsigned reading is captured: "[12]: \t65535 (-1)" appends 65535. Lines of any
    // other shape are passed over, so output without register lines leaves the list empty.
    for (auto it = value.globalMatch(reply.out); it.hasNext();)
        reply.registers.append(static_cast<std::uint16_t>(it.next().captured(1).toUInt()));
    return reply;
}

ModbusReply ReadInputRegisters(quint16 port, int unit, int first, int count) {
    return RunMbPoll(port, unit,
                     {QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-0"),
                      QStringLiteral("-r"), QString::number(first), QStringLiteral("-c"),
                      QString::number(count), QStringLiteral("-1")});
}

ServeProcess::ServeProcess(const QStringList& arguments) : process_(std::make_unique<QProcess>()) {
    process_->start(ProgramPath(QStringLiteral("kalvoro3ctl")),
                    QStringList{QStringLiteral("serve"), QStringLiteral("--modbus"),
                                QStringLiteral("127.0.0.1:0")}
                        << arguments);
    const QRegularExpression listening(QStringLiteral("Modbus TCP on 127\\.0\\.0\\.1:(\\d+)\\n"));
    WaitUntil([this, &listening] {
        out_ += QString::fromLocal8Bit(process_->readAllStandardOutput());
        if (const auto m = listening.match(out_); m.hasMatch()) {
            port_ = static_cast<quint16>(m.captured(1).toUInt());
            return true;
        }
        // A server that has ended stops the wait early instead of using up the timeout.
        return process_->state() == QProcess::NotRunning;
    });
}

ServeProcess::~ServeProcess() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

std::optional<int> ServeProcess::Stop() {
    if (process_->state() != QProcess::NotRunning)
        ::kill(static_cast<pid_t>(process_->processId()), SIGTERM);
    if (!process_->waitForFinished(15000)) {
        process_->kill();
        process_->waitForFinished(5000);
        return std::nullopt;
    }
    // Until this read, output() holds only what had come by the end of the constructor's wait.
    out_ += QString::fromLocal8Bit(process_->readAllStandardOutput());
    return process_->exitStatus() == QProcess::NormalExit ? std::optional(process_->exitCode())
                                                          : std::nullopt;
}

QString ServeProcess::errorOutput() {
    err_ += QString::fromLocal8Bit(process_->readAllStandardError());
    return err_;
}

} // namespace testsupport
