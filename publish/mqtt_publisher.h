// Publishes JSON objects to an MQTT broker through libmosquitto (MQTT 5),
// driven from the Qt event loop: socket notifiers call the library's read and
// write steps and a timer its keep-alive step, so every callback runs on the
// thread that owns the publisher and no second thread touches the program's
// data.
//
// Topics (publish/mqtt_settings.h), the last two retained:
// - PREFIX/SENSOR/frame: the frames;
// - PREFIX/SENSOR/availability: "online" on every connect, "offline" at a
//   clean end and as the last will;
// - PREFIX/SENSOR/state: the sensor's state, {"state":"no frame"} until a
//   frame comes, {"state":"live"} while frames come, {"state":"fault",
//   "text":REASON} after a fault of the sensor's link; once a fault was
//   reported the other states keep its reason as "lastFault". A clean end
//   leaves "no frame" (with the last fault's reason).
// With haDiscovery, Home Assistant's discovery messages (publish/ha_discovery.h)
// go out retained on every connect. With the live statistics on,
// PREFIX/SENSOR/alarm, retained, for the drift alarm.
//
// TLS when the settings name a CA file: the broker's certificate must verify
// against it and name the host connected to; there is no insecure mode.
//
// The queue: up to settings.queueLimit frames wait for the broker, at QoS 1
// unacknowledged or held while it is away, at QoS 0 held while it is away or
// not yet written. Held frames go out when it is back and count as delivered
// late; a frame that finds the queue full is dropped. While frames are held
// the broker is tried every second; with nothing waiting the back-off runs:
// 0.25 s, 0.5 s, 1 s, 2 s, 4 s, then every 8 s. ConnectInBackground never
// waits: a broker that cannot be reached (or does not answer within 5 s) is
// tried again by the same rule until it answers.
//
// A frame is published when the broker acknowledged it (QoS 1) or it was
// written to the broker's socket (QoS 0); every other frame is dropped.
#pragma once

#include "publish/mqtt_settings.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct mosquitto;
struct mqtt5__property;
class QEventLoop;

namespace publish {

class MqttPublisher : public QObject {
    Q_OBJECT
public:
    explicit MqttPublisher(MqttSettings settings, QObject* parent = nullptr);
    ~MqttPublisher() override;
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Connects and waits for the broker's answer, serving events meanwhile.
    // Empty on success, else the reason, such as "Connection refused" or a
    // certificate that does not verify.
    QString Connect(std::chrono::milliseconds timeout);
    // Connects without waiting, the host name looked up in the background;
    // a failed attempt is retried, as a lost broker is.
    // For a program whose operator must never wait on the broker.
    void ConnectInBackground();
    // Not connected: the next attempt now, and the back-off from its start.
    void RetryNow();
    // Frames' JSON objects to PREFIX/SENSOR/frame, one message each, handed
    // to the network together: the broker then takes many with one read
    // instead of waking for each. The sensor's state becomes "live".
    void PublishFrames(const std::vector<QByteArray>& jsons);
    // The sensor's state "fault" with the reason.
    void PublishFault(const QString& text);
    // A retained message at QoS 1 to PREFIX/SENSOR/LEVEL (as the guard's
    // state at PREFIX/SENSOR/guard); not published while the broker is away.
    void PublishAtLevel(const QString& level, const QByteArray& json);
    // The drift alarm's whole state (publish/alarm_message.h) to the
    // retained PREFIX/SENSOR/alarm at QoS 1, now when connected, and again
    // at every connect until the next one replaces it.
    void PublishAlarm(const QByteArray& json);
    // The sensor's state "no frame" (no measurement runs).
    void PublishNoFrame();
    // Waits up to timeout for the frames still on their way, then leaves
    // "no frame" on the state topic, "offline" on the availability topic and
    // disconnects. What is still on its way then is dropped.
    void Finish(std::chrono::milliseconds timeout);

    bool connected() const { return connected_; }
    // An attempt failed or the broker was lost since the last connect; the
    // next attempt is waited for or runs.
    bool retrying() const { return retrying_; }
    bool everConnected() const { return everConnected_; }
    // Why the last attempt failed or the broker was lost.
    const QString& lastFault() const { return lastFault_; }
    long long published() const { return published_; }
    // Of the published frames those held while the broker was away.
    long long deliveredLate() const { return deliveredLate_; }
    long long dropped() const { return dropped_; }
    // Frames waiting for the broker: held while it is away, or on their way.
    int queued() const { return Waiting(); }
    const MqttSettings& settings() const { return settings_; }

Q_SIGNALS:
    // The broker went away (with the reason); it is reconnected.
    void connectionLost(const QString& reason);
    // Connected again after a loss.
    void connectionRestored();
    // connected() or retrying() changed.
    void stateChanged();

private:
    static void OnConnect(mosquitto* client, void* self, int rc, int flags,
                          const mqtt5__property* properties);
    static void OnDisconnect(mosquitto* client, void* self, int rc,
                             const mqtt5__property* properties);
    static void OnPublish(mosquitto* client, void* self, int mid);
    static void OnLog(mosquitto* client, void* self, int level, const char* text);

    // The library's client set up as the settings say; empty, or what failed.
    QString SetUp();
    void Connected(int rc);
    void Disconnected(int rc);
    void Acknowledged(int mid);
    void Logged(int level, const char* text);
    // The reason for a failed attempt or a lost connection.
    QString FaultText(int rc, int error) const;
    void WatchSocket();
    void DropSocket();
    void ReadReady();
    // The library's read step, as often as read data waits for it.
    int ReadSteps();
    void WriteReady();
    void AfterStep(int rc);
    void Reconnect();
    // ConnectInBackground's attempts: the host looked up, then connected.
    void LookUpAndConnect();
    void ConnectTo(const QString& address);
    // An attempt failed or took too long: the next one by the queue's rule.
    void AttemptFailed(const QString& reason);
    // A connection that never got to MQTT ended (a TLS handshake failed).
    void AttemptEnded(const QString& reason);
    void SetRetrying(bool retrying);
    // Serves events until done() or the deadline; true when done.
    bool WaitFor(const std::function<bool()>& done, QDeadlineTimer deadline);
    void WakeWaiter();
    void ScheduleReconnect();
    // A frame was held: the broker is tried within a second.
    void HurryReconnect();
    void Send(const QByteArray& json, bool late);
    // A retained message at QoS 1; its id joins retainedOnTheWay_.
    void PublishRetained(const QByteArray& topic, const QByteArray& payload);
    void PublishSensorState(const char* state, const QString& text = {});
    void PublishDiscovery();
    int Waiting() const { return static_cast<int>(onTheWay_.size() + held_.size()); }

    MqttSettings settings_;
    QByteArray frameTopic_;
    QByteArray stateTopic_;
    QByteArray availabilityTopic_;
    QByteArray alarmTopic_;
    QByteArray alarm_; // the last alarm state given, if any
    mosquitto* client_ = nullptr;
    QString setUpFault_; // why the client cannot be used, if it cannot
    std::unique_ptr<QSocketNotifier> reader_;
    std::unique_ptr<QSocketNotifier> writer_;
    int socket_ = -1;
    QTimer keepAlive_;
    QTimer reconnect_;
    QTimer attemptLimit_; // ConnectInBackground: the broker's answer to an attempt
    bool inBackground_ = false;
    int lookupId_ = -1; // the host name's lookup that runs, if any
    bool retrying_ = false;
    int backOffStep_ = 0;
    bool connected_ = false;
    bool everConnected_ = false;
    bool lost_ = false;
    bool connectPending_ = false;
    bool inPublish_ = false;
    int confirmedInPublish_ = -1;
    QEventLoop* waitLoop_ = nullptr; // the running wait, if any
    bool finishing_ = false;
    int connackCode_ = -1;
    QString lastFault_;
    QString tlsFault_; // the library's last TLS error, with the certificate's verdict
    // The sensor's state as last published, and the last fault's reason.
    QByteArray sensorState_;
    QString lastSensorFault_;
    std::unordered_set<int> retainedOnTheWay_;
    std::unordered_map<int, bool> onTheWay_; // frame message id: held before (late)
    std::deque<QByteArray> held_;            // frames taken while the broker is away
    long long published_ = 0;
    long long deliveredLate_ = 0;
    long long dropped_ = 0;
};

} // namespace publish
