// The publishing of frames to an MQTT broker, apart from any widget, for both
// programs: every frame that GO or a recording takes goes to the broker as
// the JSON object of publish/frame_message.h (PREFIX/SENSOR/frame), and
// the sensor's state with every fault the link reports to the retained state
// topic (PREFIX/SENSOR/state), the publisher's availability to
// PREFIX/SENSOR/availability. With the live statistics on, the drift alarm's
// whole state goes to the retained PREFIX/SENSOR/alarm after every change,
// at every run's start and at every connect (publish/alarm_message.h); an
// alarm of replayed frames is not published.
//
// kalvoro3-scope: the communication page's choice. SENSOR is the PANEL ID, or
// "kalvoro3" without one. It connects in the background when the operator
// turns it on and at the start of GO or a recording while it is on, so a
// broker that cannot be reached never holds up the program: it is retried
// by the publisher's rule, and the frames taken meanwhile wait in its
// queue. Turned off (or the program ending) it drops the connection; the
// broker then says "offline" on the availability topic through the
// publisher's last will.
//
// kalvoro3ctl --mqtt: settings of its own, connected at once and waited for
// (PublishTo), and a clean end that says "offline" (Finish). Its publisher
// runs on a thread of its own: the GO loop only notes each frame with its
// time, and the frames noted go in batches to the publisher's thread, which
// builds their messages and hands them to the broker, so that at full speed
// the GO loop keeps its pace while the publishing runs beside it.
#pragma once

#include "measure/measurement_frame.h"
#include "session/panel_settings.h"

#include <QObject>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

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
    // GO or a recording ended: the sensor's state becomes "no frame" (after
    // the frames taken, keeping the last fault's reason).
    void LoopEnded();

    // Publishes with these settings from now on, the publisher on a thread of
    // its own: connects and waits up to timeout for the broker's answer.
    // Empty on success, else the reason (nothing is published then).
    QString PublishTo(const publish::MqttSettings& settings, std::chrono::milliseconds timeout);
    // Hands on the frames noted, waits up to timeout for those on their way,
    // says "offline" and disconnects. The counts stay as they were at the end.
    void Finish(std::chrono::milliseconds timeout);

    State state() const;
    // "HOST:PORT" of the broker chosen.
    QString brokerText() const;
    // Frames of the present connection (since it was last turned on or
    // changed) published, of those delivered late (held while the broker was
    // away), and not published (dropped).
    long long published() const;
    long long deliveredLate() const;
    long long notPublished() const;
    // Frames waiting for the broker now.
    int queued() const;
    // Why the broker was not reached or was lost; empty when connected.
    QString lastFault() const;

Q_SIGNALS:
    // state(), the broker or the counts changed (the counts at most about
    // four times a second).
    void stateChanged();
    // The broker went away (with the reason); it is reconnected.
    void brokerLost(const QString& reason);
    // Connected again after a loss.
    void brokerBack();

private:
    publish::MqttSettings Settings() const;
    // A new publisher with Settings(), connecting in the background.
    void Connect();
    // The publisher made on its thread, its signals and the frames' way to it.
    void MakePublisher(const publish::MqttSettings& settings);
    void Drop();
    void FrameTaken(const measure::MeasurementFrame& frame);
    // The live statistics' alarm state to the publisher.
    void AlarmStateChanged();
    // Runs work where the publisher lives and waits until it is done.
    void OnPublisherThread(const std::function<void()>& work) const;
    // Runs work where the publisher lives, without waiting.
    void PostToPublisher(std::function<void()> work) const;
    // A value of the publisher, read where it lives; fallback without one.
    template <class Value, class Reader> Value Read(Reader read, Value fallback) const;

    Session& session_;
    PublishChoice choice_;
    // kalvoro3ctl's own settings, which take the place of the choice's.
    std::unique_ptr<publish::MqttSettings> fixed_;
    // The publisher's own thread, when it has one; worker_ lives on it.
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QObject> worker_;
    // Made, used and destroyed where the publisher lives (thread_ or this one).
    std::unique_ptr<publish::MqttPublisher> publisher_;
    std::unique_ptr<publish::DeferredFrames> frames_; // goes before publisher_
    QTimer countsTimer_;
    std::pair<long long, int> countsShown_; // not published and queued, as last told
    // After Finish: the counts of the connection that ended.
    struct Counts {
        long long published = 0;
        long long deliveredLate = 0;
        long long dropped = 0;
    };
    std::optional<Counts> finalCounts_;
};

} // namespace session
