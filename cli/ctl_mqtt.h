// --mqtt on measure and record: the options, and the frames of the run
// published to the broker as the JSON objects of measure --json with the
// sensor's name and the time added.
#pragma once

#include "cli/ctl_context.h"
#include "publish/mqtt_settings.h"

#include <QCommandLineParser>
#include <QString>

#include <optional>

namespace cli {

class CtlSession;

// Broker unreachable at the start (refused, or its certificate does not verify).
inline constexpr int kBrokerUnreachable = 3;

// --mqtt, --topic, --qos, --client-id, --username, --password-file,
// --sensor-name, --cafile, --cert, --key, --queue, --ha-discovery.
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

// --mqtt's publishing of one run goes through the session's publishing
// (session/frame_publishing.h), with the options' settings and the
// publisher on a thread of its own: connects now, and from then on a lost and
// a regained broker are told as messages. False after the reason was printed
// (the exit code is then kBrokerUnreachable).
bool StartPublishing(CtlSession& session, const publish::MqttSettings& settings);
// Waits for the frames on their way, says "offline" and prints the summary
// line. The number of frames dropped.
long long FinishPublishing(CtlSession& session);

} // namespace cli
