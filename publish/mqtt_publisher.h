// Publishes JSON objects to an MQTT broker through libmosquitto, driven from
// the Qt event loop: socket notifiers call the library's read and write steps
// and a timer its keep-alive step, so every callback runs on the thread that
// owns the publisher and no second thread touches the program's data.
//
// Topics: PREFIX/SENSOR/frame for the frames, PREFIX/SENSOR/state for the link
// state, retained: {"state":"connected"}, {"state":"fault","text":...} and,
// as the last will and after a clean end, {"state":"offline"}; with the live
// statistics on, PREFIX/SENSOR/alarm, retained, for the drift alarm.
//
// A lost broker is reconnected with back-off: 0.25 s, 0.5 s, 1 s, 2 s, 4 s,
// then every 8 s. ConnectInBackground never waits: a broker that cannot be
// reached (or does not answer within 5 s) is tried again with the same
// back-off until it answers.
//
// At QoS 1 up to kQueueLimit frames wait for the broker (unacknowledged or
// held while it is away); at QoS 0 up to kQueueLimit wait to be written, and
// a frame taken while the broker is away is not published.
// A frame is published when the broker acknowledged it (QoS 1) or it was
// written to the broker's socket (QoS 0); every other frame is counted as not
// published.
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
#include <unordered_set>
#include <vector>

struct mosquitto;
class QEventLoop;

namespace publish {

class MqttPublisher : public QObject {
    Q_OBJECT
public:
    static constexpr int kQueueLimit = 1000;

    explicit MqttPublisher(MqttSettings settings, QObject* parent = nullptr);
    ~MqttPublisher() override;
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Connects and waits for the broker's answer, serving events meanwhile.
    // Empty on success (the state topic then says "connected"), else the
    // reason, such as "Connection refused".
    QString Connect(std::chrono::milliseconds timeout);
    // Connects without waiting, the host name looked up in the background;
    // a failed attempt is retried with the back-off, as a lost broker is.
    // For a program whose operator must never wait on the broker.
    void ConnectInBackground();
    // Not connected: the next attempt now, and the back-off from its start.
    void RetryNow();
    // Frames' JSON objects to PREFIX/SENSOR/frame, one message each, handed
    // to the network together: the broker then takes many with one read
    // instead of waking for each.
    void PublishFrames(const std::vector<QByteArray>& jsons);
    // The retained state {"state":"fault","text":TEXT}.
    void PublishFault(const QString& text);
    // A retained message at QoS 1 to PREFIX/SENSOR/LEVEL (as the guard's
    // state at PREFIX/SENSOR/guard); not published while the broker is away.
    void PublishRetained(const QString& level, const QByteArray& json);
    // The drift alarm's whole state (publish/alarm_message.h) to the
    // retained PREFIX/SENSOR/alarm at QoS 1, now when connected, and again
    // at every connect until the next one replaces it.
    void PublishAlarm(const QByteArray& json);
    // Waits up to timeout for the frames still on their way, then says
    // "offline" on the state topic and disconnects. What is still on its way
    // then is counted as not published.
    void Finish(std::chrono::milliseconds timeout);

    bool connected() const { return connected_; }
    // An attempt failed or the broker was lost since the last connect; the
    // next attempt is waited for or runs.
    bool retrying() const { return retrying_; }
    bool everConnected() const { return everConnected_; }
    // Why the last attempt failed or the broker was lost.
    const QString& lastFault() const { return lastFault_; }
    long long published() const { return published_; }
    long long notPublished() const { return notPublished_; }
    const MqttSettings& settings() const { return settings_; }

Q_SIGNALS:
    // The broker went away (with the library's reason); it is reconnected.
    void connectionLost(const QString& reason);
    // Connected again after a loss.
    void connectionRestored();
    // connected() or retrying() changed.
    void stateChanged();

private:
    static void OnConnect(mosquitto* client, void* self, int rc);
    static void OnDisconnect(mosquitto* client, void* self, int rc);
    static void OnPublish(mosquitto* client, void* self, int mid);

    void Connected(int rc);
    void Disconnected(int rc);
    void Acknowledged(int mid);
    void WatchSocket();
    void DropSocket();
    void ReadReady();
    void WriteReady();
    void AfterStep(int rc);
    void Reconnect();
    // ConnectInBackground's attempts: the host looked up, then connected.
    void LookUpAndConnect();
    void ConnectTo(const QString& address);
    // An attempt failed or took too long: the next one after the back-off.
    void AttemptFailed(const QString& reason);
    void SetRetrying(bool retrying);
    // Serves events until done() or the deadline; true when done.
    bool WaitFor(const std::function<bool()>& done, QDeadlineTimer deadline);
    void WakeWaiter();
    void ScheduleReconnect();
    void Send(const QByteArray& json);
    void PublishState(const QByteArray& json);
    int Waiting() const { return static_cast<int>(onTheWay_.size() + held_.size()); }

    MqttSettings settings_;
    QByteArray frameTopic_;
    QByteArray stateTopic_;
    QByteArray alarmTopic_;
    QByteArray alarm_; // the last alarm state given, if any
    mosquitto* client_ = nullptr;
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
    int stateMid_ = -1;
    bool stateAcknowledged_ = false;
    QEventLoop* waitLoop_ = nullptr; // the running wait, if any
    bool finishing_ = false;
    int connackCode_ = -1;
    QString lastFault_;
    std::unordered_set<int> onTheWay_; // frame message ids not yet confirmed
    std::deque<QByteArray> held_;      // QoS 1 frames taken while the broker is away
    long long published_ = 0;
    long long notPublished_ = 0;
};

} // namespace publish
