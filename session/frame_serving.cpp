/*
 * Enters the session's live frames and link faults in a register bank and runs a Modbus server
 * over that bank while the choice is on. The bank outlives each server, so a change of address
 * keeps the values already entered.
 */
#include "session/frame_serving.h"

#include "publish/modbus_server.h"
#include "session/session.h"

namespace session {

namespace {

constexpr int kUnit = 1;

} // namespace

FrameServing::FrameServing(Session& session) : session_(session) {
    connect(&session, &Session::frameTaken, this, [this](const measure::MeasurementFrame& frame) {
        if (server_ && !session_.takingReplayedFrame())
            bank_.TakeFrame(kUnit, frame);
    });
    connect(&session.link(), &com232::Com232::linkErrorReported, this, [this] {
        if (server_)
            bank_.TakeFault(kUnit);
    });
}

FrameServing::~FrameServing() = default;

void FrameServing::SetChoice(const ServeChoice& choice) {
    // The same choice does nothing once it has led to a server or a fault, so a failed address is
    // not tried again until the choice changes.
    if (choice == choice_ && (server_ || !fault_.isEmpty() || !choice.on))
        return;
    choice_ = choice;
    // The old listener closes first, which frees its port for the new one.
    server_.reset();
    fault_.clear();
    if (choice_.on)
        Listen();
    Q_EMIT stateChanged();
}

void FrameServing::Listen() {
    // Held locally until listening succeeds, because state() takes a set server_ to mean
    // Listening.
    auto server = std::make_unique<publish::ModbusServer>(bank_);
    fault_ = server->Listen(choice_.host.trimmed(), choice_.port);
    if (!fault_.isEmpty())
        return;
    connect(server.get(), &publish::ModbusServer::clientsChanged, this,
            &FrameServing::stateChanged);
    server_ = std::move(server);
}

FrameServing::State FrameServing::state() const {
    if (!choice_.on)
        return State::Off;
    return server_ ? State::Listening : State::Failed;
}

QString FrameServing::addressText() const {
    return publish::ModbusAddressText(choice_.host.trimmed(),
                                      server_ ? server_->port() : choice_.port);
}

int FrameServing::clients() const {
    return server_ ? server_->clients() : 0;
}

} // namespace session
