// --mqtt on measure and record: the options, and the frames of the run
// published to the broker as the JSON objects of measure --json with the
// sensor's name and the time added.
#pragma once

#include "cli/ctl_context.h"
#include "measure/measurement_frame.h"
#include "publish/frame_message.h"
#include "publish/mqtt_publisher.h"

#include <QCommandLineParser>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace cli {

class CtlSession;

// Broker unreachable at the start.
inline constexpr int kBrokerUnreachable = 3;

// --mqtt, --topic, --qos, --client-id, --username, --password-file,
// --sensor-name.
void AddMqttOptions(QCommandLineParser& parser);

// The settings the options name: nullopt without --mqtt; false (reported on
// stderr) on a usage error. defaultSensor names the sensor when
// --sensor-name is not given.
struct MqttChoice {
    bool ok = true;
    std::optional<publish::MqttSettings> settings;
};
MqttChoice MqttFromOptions(CommandContext& context, const QCommandLineParser& parser,
                           const QString& defaultSensor);

// One run's publishing: connects at once, then publishes every frame the
// session takes and every link fault it reports; a lost and a regained broker
// are told on stderr.
//
// The publisher lives on a thread of its own: the GO loop only notes each
// frame with its time, and the frames noted go in batches to the publisher's
// thread (publish::DeferredFrames), which builds their messages and hands
// them to the broker. At full speed the GO loop's ping-pong with the sensor
// then keeps its pace while the publishing runs beside it.
class MqttRun {
public:
    MqttRun(CtlSession& session, const publish::MqttSettings& settings);
    ~MqttRun();
    // False after the reason was printed (the exit code is then
    // kBrokerUnreachable).
    bool Connect();
    // Waits for the frames on their way, says "offline" and prints the
    // summary line. The number of frames not published.
    long long Finish();
    long long published() const { return published_; }

private:
    // Runs work on the publisher's thread and waits until it is done.
    void OnPublisherThread(const std::function<void()>& work);

    CtlSession& session_;
    publish::MqttSettings settings_;
    // The context of the connections run on this thread: they end with the run.
    QObject here_;
    QThread thread_;
    // Lives on thread_: the publisher's calls are queued to it.
    std::unique_ptr<QObject> worker_;
    // Made, used and destroyed on thread_ only.
    std::unique_ptr<publish::MqttPublisher> publisher_;
    std::unique_ptr<publish::DeferredFrames> noted_;
    long long published_ = 0;
};

} // namespace cli
