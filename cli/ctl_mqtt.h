// --mqtt on measure and record: the options, and the frames of the run
// published to the broker as the JSON objects of measure --json with the
// sensor's name and the time added.
#pragma once

#include "publish/frame_message.h"
#include "publish/mqtt_publisher.h"

#include <QCommandLineParser>
#include <QString>

#include <memory>
#include <optional>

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
MqttChoice MqttFromOptions(const QCommandLineParser& parser, const QString& defaultSensor);

// One run's publishing: connects at once, then publishes every frame the
// session takes and every link fault it reports; a lost and a regained broker
// are told on stderr.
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
    long long published() const { return publisher_->published(); }

private:
    std::unique_ptr<publish::MqttPublisher> publisher_;
    CtlSession& session_;
    // The frames taken, published when the event loop is about to sleep.
    std::unique_ptr<publish::DeferredFrames> frames_;
};

} // namespace cli
