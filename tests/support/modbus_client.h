// mbpoll, Debian's Modbus client, as the tests' PLC: one request to a Modbus
// TCP server on 127.0.0.1, run while the test's own event loop goes on (the
// server may live in the test's process).
#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace testsupport {

struct ModbusReply {
    bool finished = false;
    int exitCode = -1;
    QList<std::uint16_t> registers; // the values read, from the first address on
    QString out;
    QString err; // mbpoll's reason for a refused request ("Illegal function")
};

// Runs mbpoll -m tcp -a UNIT -p PORT with the options given (-0: addresses
// from 0) against host; values, when given, are written.
ModbusReply RunMbPoll(quint16 port, int unit, const QStringList& options,
                      const QStringList& values = {},
                      const QString& host = QStringLiteral("127.0.0.1"));
// Input registers first .. first + count - 1 of the unit, read once.
ModbusReply ReadInputRegisters(quint16 port, int unit, int first, int count);

// kalvoro3ctl serve with the arguments given and --modbus 127.0.0.1:0,
// started and read until it names the port it listens on; stopped with
// SIGTERM when the test ends.
class ServeProcess {
public:
    explicit ServeProcess(const QStringList& arguments);
    ~ServeProcess();
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    // The port, or nullopt when it ended or did not name one (errorOutput()).
    std::optional<quint16> port() const { return port_; }
    // SIGTERM, and the exit code once it ended (nullopt when it had to be killed).
    std::optional<int> Stop();
    QString output() const { return out_; }
    QString errorOutput();

private:
    std::unique_ptr<QProcess> process_;
    std::optional<quint16> port_;
    QString out_;
    QString err_;
};

} // namespace testsupport
