// The communication page's MQTT publishing, apart from any widget: every
// frame that GO or a recording takes goes to the broker as the JSON object
// kalvoro3ctl --mqtt publishes (PREFIX/SENSOR/frame), and every fault the link
// reports to the retained state topic (PREFIX/SENSOR/state). SENSOR is the
// PANEL ID, or "kalvoro3" without one.
//
// It connects in the background when the operator turns it on and at the
// start of GO or a recording while it is on, so a broker that cannot be
// reached never holds up the program: it is retried with the publisher's
// back-off, and the frames taken meanwhile are counted as not published.
// Turned off (or the program ending) it drops the connection; the broker then
// says "offline" on the state topic through the publisher's last will.
#pragma once

#include "measure/measurement_frame.h"
#include "session/panel_settings.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace publish {
class DeferredFrames;
class MqttPublisher;
struct MqttSettings;
} // namespace publish

namespace session {

class Session;

class FramePublishing : public QObject {
    Q_OBJECT
public:
    enum class State {
        Off,         // not chosen
        NoHost,      // chosen without a broker host
        Waiting,     // chosen; connects at the next GO or recording
        Connecting,  // the first attempt runs
        Connected,   // frames go to the broker
        Unreachable, // never reached since it was turned on: retried
        Lost,        // reached, then lost: retried
    };

    explicit FramePublishing(Session& session);
    ~FramePublishing() override;

    const PublishChoice& choice() const { return choice_; }
    // The operator's choice: turned on, or its broker, port or prefix changed
    // while on, it connects now; turned off, it disconnects.
    void SetChoice(const PublishChoice& choice);
    // The choice kept in the settings file: taken as it is; the next GO or
    // recording connects.
    void RestoreChoice(const PublishChoice& choice);
    // GO or a recording starts: connects (again, should the PANEL ID have
    // changed), or tries a broker not reached yet at once.
    void LoopStarting();

    State state() const;
    // "HOST:PORT" of the broker chosen.
    QString brokerText() const;
    // Frames of the present connection (since it was last turned on or
    // changed) published and not published.
    long long published() const;
    long long notPublished() const;
    // Why the broker was not reached or was lost; empty when connected.
    QString lastFault() const;

Q_SIGNALS:
    // state(), the broker or the counts changed (the counts at most about
    // four times a second).
    void stateChanged();

private:
    publish::MqttSettings Settings() const;
    // A new publisher with Settings(), connecting in the background.
    void Connect();
    void Drop();
    void FrameTaken(const measure::MeasurementFrame& frame);

    Session& session_;
    PublishChoice choice_;
    std::unique_ptr<publish::MqttPublisher> publisher_;
    std::unique_ptr<publish::DeferredFrames> frames_; // goes before publisher_
    QTimer countsTimer_;
    long long notPublishedShown_ = 0;
};

} // namespace session
