// kalvoro3-scope's Modbus TCP server, apart from any widget: while the
// communication page's choice is on it listens on the address chosen and
// serves the connected sensor as unit 1 (publish/modbus_registers.h): every
// frame GO or a recording takes, and every fault the link reports. Between
// loops the registers keep the last frame, its age growing. A replayed
// record file is not served.
#pragma once

#include "publish/modbus_registers.h"
#include "session/panel_settings.h"

#include <QObject>
#include <QString>

#include <memory>

namespace publish {
class ModbusServer;
}

namespace session {

class Session;

class FrameServing : public QObject {
    Q_OBJECT
public:
    enum class State {
        Off,       // not chosen
        Listening, // chosen, and listening
        Failed,    // chosen, and the address cannot be listened on (lastFault())
    };

    explicit FrameServing(Session& session);
    ~FrameServing() override;

    const ServeChoice& choice() const { return choice_; }
    // Turned on (or its address changed while on) it listens anew; turned off
    // it closes the listener and every client's connection.
    void SetChoice(const ServeChoice& choice);

    State state() const;
    // "HOST:PORT" listened on (the port taken when the choice's is 0).
    QString addressText() const;
    int clients() const;
    QString lastFault() const { return fault_; }
    const publish::ModbusRegisterBank& registers() const { return bank_; }

Q_SIGNALS:
    // state(), the address or the number of clients changed.
    void stateChanged();

private:
    void Listen();

    Session& session_;
    ServeChoice choice_;
    publish::ModbusRegisterBank bank_{1};
    std::unique_ptr<publish::ModbusServer> server_;
    QString fault_;
};

} // namespace session
