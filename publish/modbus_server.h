// A Modbus TCP server (libmodbus on the Qt event loop) that answers the
// input registers of publish/modbus_registers.h for every unit of a bank, on
// one listener: function 04 (read input registers) is served, any other
// function, every write included, is answered with exception 01 (illegal
// function), a unit not served with exception 0B (gateway target failed to
// respond). It listens only on the address given and runs on the thread it
// was made on.
#pragma once

#include "publish/modbus_registers.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QTcpServer;

namespace publish {

// "HOST" or "HOST:PORT" ("[::1]:PORT" for IPv6; port 0: any free one). False
// with an error text on a missing host or a bad port.
bool ParseModbusAddress(const QString& text, QString& host, quint16& port, QString& error);
// "HOST:PORT" for messages.
QString ModbusAddressText(const QString& host, quint16 port);

class ModbusServer : public QObject {
    Q_OBJECT
public:
    explicit ModbusServer(const ModbusRegisterBank& bank);
    ~ModbusServer() override;

    // Listens on host (an address, or a name looked up now) and port. Empty
    // on success, else the reason.
    QString Listen(const QString& host, quint16 port);
    void Close();
    bool listening() const;
    // The port listened on (the one taken for port 0).
    quint16 port() const;
    int clients() const { return static_cast<int>(clients_.size()); }
    // Requests answered with registers, and with an exception.
    long long answered() const { return answered_; }
    long long refused() const { return refused_; }

Q_SIGNALS:
    // A client connected or went away.
    void clientsChanged(int clients);

private:
    class Listener;
    struct Client;
    struct Mapping;
    void Accept(qintptr socket);
    void Serve(Client& client);
    void Drop(Client& client);

    const ModbusRegisterBank& bank_;
    std::unique_ptr<Listener> listener_;
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<std::unique_ptr<Client>> dropped_; // their notifiers may still be calling
    std::unique_ptr<Mapping> mapping_;
    long long answered_ = 0;
    long long refused_ = 0;
};

} // namespace publish
