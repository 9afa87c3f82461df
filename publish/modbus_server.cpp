#include "publish/modbus_server.h"

#include "link/com_settings.h"

#include <QHostInfo>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <modbus.h>

#include <algorithm>

namespace publish {

namespace {

// A request arrives whole on a healthy connection; a client that stops in the
// middle of one holds the others up this long at most.
constexpr std::uint32_t kByteTimeoutUs = 100000;

} // namespace

bool ParseModbusAddress(const QString& text, QString& host, quint16& port, QString& error) {
    QString portText;
    if (!com232::SplitHostPort(text, host, portText, QString::number(kDefaultModbusPort))) {
        error = QStringLiteral("--modbus %1: expected HOST[:PORT], an IPv6 address in "
                               "brackets ([::1]:502).")
                    .arg(text);
        return false;
    }
    if (host.isEmpty()) {
        error = QStringLiteral("--modbus takes HOST[:PORT], the address to listen on.");
        return false;
    }
    bool ok = false;
    const uint number = portText.toUInt(&ok);
    if (!ok || number > 65535) {
        error = QStringLiteral("--modbus %1: the port is a number from 0 (any free port) to "
                               "65535.")
                    .arg(text);
        return false;
    }
    port = static_cast<quint16>(number);
    return true;
}

QString ModbusAddressText(const QString& host, quint16 port) {
    const QString shown = host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(shown).arg(port);
}

class ModbusServer::Listener : public QTcpServer {
public:
    explicit Listener(ModbusServer& server) : server_(server) {}

protected:
    // The connection's socket goes to libmodbus as it is, with no Qt socket
    // around it.
    void incomingConnection(qintptr socket) override { server_.Accept(socket); }

private:
    ModbusServer& server_;
};

struct ModbusServer::Client {
    struct ContextFree {
        void operator()(modbus_t* context) const {
            modbus_close(context); // closes the connection's socket
            modbus_free(context);
        }
    };
    std::unique_ptr<modbus_t, ContextFree> context;
    std::unique_ptr<QSocketNotifier> notifier;
};

// The registers of one answer, as libmodbus takes them.
struct ModbusServer::Mapping {
    Mapping() : registers(modbus_mapping_new(0, 0, 0, kModbusRegisterCount)) {}
    ~Mapping() { modbus_mapping_free(registers); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    modbus_mapping_t* registers;
};

ModbusServer::ModbusServer(const ModbusRegisterBank& bank)
    : bank_(bank), mapping_(std::make_unique<Mapping>()) {}

ModbusServer::~ModbusServer() {
    Close();
}

QString ModbusServer::Listen(const QString& host, quint16 port) {
    Close();
    QHostAddress address(host);
    if (address.isNull()) {
        const QHostInfo info = QHostInfo::fromName(host);
        if (info.addresses().isEmpty())
            return info.error() != QHostInfo::NoError ? info.errorString()
                                                      : QStringLiteral("Host not found");
        address = info.addresses().constFirst();
    }
    listener_ = std::make_unique<Listener>(*this);
    if (!listener_->listen(address, port)) {
        const QString reason = listener_->errorString();
        listener_.reset();
        return reason;
    }
    return {};
}

void ModbusServer::Close() {
    listener_.reset();
    dropped_.clear();
    const bool had = !clients_.empty();
    clients_.clear();
    if (had)
        Q_EMIT clientsChanged(0);
}

bool ModbusServer::listening() const {
    return listener_ && listener_->isListening();
}

quint16 ModbusServer::port() const {
    return listening() ? listener_->serverPort() : 0;
}

void ModbusServer::Accept(qintptr socket) {
    dropped_.clear();
    auto client = std::make_unique<Client>();
    client->context.reset(modbus_new_tcp(nullptr, 0));
    if (!client->context) {
        // Out of memory: the connection is closed with the socket that takes it.
        QTcpSocket closer;
        closer.setSocketDescriptor(socket);
        return;
    }
    modbus_set_socket(client->context.get(), static_cast<int>(socket));
    modbus_set_byte_timeout(client->context.get(), 0, kByteTimeoutUs);
    modbus_set_indication_timeout(client->context.get(), 0, kByteTimeoutUs);
    client->notifier.reset(new QSocketNotifier(socket, QSocketNotifier::Read));
    Client& c = *client;
    connect(c.notifier.get(), &QSocketNotifier::activated, this, [this, &c] { Serve(c); });
    clients_.push_back(std::move(client));
    Q_EMIT clientsChanged(clients());
}

void ModbusServer::Serve(Client& client) {
    // Not the client whose notifier is calling: those dropped before.
    std::erase_if(dropped_, [&client](const auto& c) { return c.get() != &client; });
    std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
    modbus_t* context = client.context.get();
    const int length = modbus_receive(context, request);
    if (length < 0) { // the client went away, or sent what is no Modbus request
        Drop(client);
        return;
    }
    if (length == 0)
        return;
    const int header = modbus_get_header_length(context);
    const int unit = request[header - 1];
    const int function = request[header];
    if (function != MODBUS_FC_READ_INPUT_REGISTERS) {
        ++refused_;
        modbus_reply_exception(context, request, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
        return;
    }
    const std::optional<ModbusRegisters> registers = bank_.Registers(unit);
    if (!registers) {
        ++refused_;
        modbus_reply_exception(context, request, MODBUS_EXCEPTION_GATEWAY_TARGET);
        return;
    }
    // One snapshot of the unit answers the whole request; addresses past the
    // map get libmodbus's exception 02 (illegal data address).
    std::copy(registers->begin(), registers->end(), mapping_->registers->tab_input_registers);
    ++answered_;
    modbus_reply(context, request, length, mapping_->registers);
}

void ModbusServer::Drop(Client& client) {
    // Its notifier is calling: the client goes at the next event, or with
    // the server; its connection is closed now.
    client.notifier->setEnabled(false);
    client.context.reset();
    const auto found = std::find_if(clients_.begin(), clients_.end(),
                                    [&client](const auto& c) { return c.get() == &client; });
    if (found != clients_.end()) {
        dropped_.push_back(std::move(*found));
        clients_.erase(found);
    }
    Q_EMIT clientsChanged(clients());
}

} // namespace publish
