#include "cli/ctl_mqtt.h"

#include "cli/ctl_session.h"
#include "publish/mqtt_publisher.h"
#include "session/frame_publishing.h"

using namespace std::chrono_literals;

namespace cli {

namespace {

constexpr auto kConnectTimeout = 5s;
constexpr auto kFinishTimeout = 5s;

} // namespace

void AddMqttOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("mqtt"),
                      QStringLiteral("Also publish every frame to the MQTT broker at HOST "
                                     "(port 1883 unless given)."),
                      QStringLiteral("HOST[:PORT]")});
    parser.addOption({QStringLiteral("topic"),
                      QStringLiteral("Topic prefix: frames go to PREFIX/SENSOR/frame, the link "
                                     "state to PREFIX/SENSOR/state (default kalvoro3)."),
                      QStringLiteral("PREFIX"), QStringLiteral("kalvoro3")});
    parser.addOption({QStringLiteral("qos"),
                      QStringLiteral("MQTT quality of service for the frames, 0 (default) or 1."),
                      QStringLiteral("0|1"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("client-id"),
                      QStringLiteral("MQTT client identifier (default: a random one)."),
                      QStringLiteral("ID")});
    parser.addOption(
        {QStringLiteral("username"), QStringLiteral("MQTT user name."), QStringLiteral("U")});
    parser.addOption({QStringLiteral("password-file"),
                      QStringLiteral("File whose first line is the MQTT password."),
                      QStringLiteral("F")});
    parser.addOption({QStringLiteral("sensor-name"),
                      QStringLiteral("The sensor's name in the topics and the frames."),
                      QStringLiteral("NAME")});
}

MqttChoice MqttFromOptions(CommandContext& context, const QCommandLineParser& parser,
                           const QString& defaultSensor) {
    MqttChoice choice;
    const auto complain = [&context, &choice](const QString& text) {
        context.PrintErr(text + QLatin1Char('\n'));
        choice.ok = false;
        return choice;
    };
    const QStringList needsMqtt{QStringLiteral("topic"),         QStringLiteral("qos"),
                                QStringLiteral("client-id"),     QStringLiteral("username"),
                                QStringLiteral("password-file"), QStringLiteral("sensor-name")};
    if (!parser.isSet(QStringLiteral("mqtt"))) {
        for (const QString& name : needsMqtt) {
            if (parser.isSet(name))
                return complain(QStringLiteral("--%1 goes with --mqtt HOST[:PORT].").arg(name));
        }
        return choice;
    }
    publish::MqttSettings settings;
    QString error;
    if (!publish::ParseBrokerAddress(parser.value(QStringLiteral("mqtt")), settings, error))
        return complain(error);
    settings.topicPrefix = parser.value(QStringLiteral("topic"));
    if (settings.topicPrefix.isEmpty() || settings.topicPrefix.contains(QLatin1Char('+')) ||
        settings.topicPrefix.contains(QLatin1Char('#')))
        return complain(QStringLiteral("--topic takes a topic prefix without '+' or '#'."));
    const QString qos = parser.value(QStringLiteral("qos"));
    if (qos != QLatin1String("0") && qos != QLatin1String("1"))
        return complain(QStringLiteral("--qos takes 0 or 1."));
    settings.qos = qos.toInt();
    settings.clientId = parser.value(QStringLiteral("client-id"));
    settings.username = parser.value(QStringLiteral("username"));
    const bool passwordFile = parser.isSet(QStringLiteral("password-file"));
    if (!settings.username.isEmpty() && !passwordFile)
        return complain(QStringLiteral("--username needs --password-file F (a password is "
                                       "never taken on the command line)."));
    if (passwordFile && settings.username.isEmpty())
        return complain(QStringLiteral("--password-file goes with --username U."));
    if (passwordFile && !publish::ReadPasswordFile(parser.value(QStringLiteral("password-file")),
                                                   settings.password, error))
        return complain(error);
    settings.sensor = parser.isSet(QStringLiteral("sensor-name"))
                          ? parser.value(QStringLiteral("sensor-name"))
                          : defaultSensor;
    if (settings.sensor.isEmpty())
        settings.sensor = QStringLiteral("kalvoro3");
    choice.settings = settings;
    return choice;
}

bool StartPublishing(CtlSession& session, const publish::MqttSettings& settings) {
    session::FramePublishing& publishing = session.session().publishing();
    CommandContext& context = session.context();
    const QString broker = publish::BrokerAddressText(settings);
    const QString reason = publishing.PublishTo(settings, kConnectTimeout);
    if (!reason.isEmpty()) {
        context.PrintErr(
            QStringLiteral("Cannot connect to the MQTT broker %1: %2\n").arg(broker, reason));
        return false;
    }
    QObject::connect(&publishing, &session::FramePublishing::brokerLost, &publishing,
                     [&context, broker](const QString& why) {
                         context.PrintErr(
                             QStringLiteral("Lost the MQTT broker %1: %2 Reconnecting; "
                                            "frames meanwhile may not be published.\n")
                                 .arg(broker, why));
                     });
    QObject::connect(
        &publishing, &session::FramePublishing::brokerBack, &publishing, [&context, broker] {
            context.PrintErr(QStringLiteral("The MQTT broker %1 is back.\n").arg(broker));
        });
    return true;
}

long long FinishPublishing(CtlSession& session) {
    session::FramePublishing& publishing = session.session().publishing();
    publishing.Finish(kFinishTimeout);
    const long long missing = publishing.notPublished();
    // One arg() for all three: a broker text with "%1" in it stays as it is.
    const QString totals = QStringLiteral("%1 frames published to %2, %3 not published.\n")
                               .arg(QString::number(publishing.published()),
                                    publishing.brokerText(), QString::number(missing));
    // Every frame published is no warning: a note.
    if (missing == 0)
        session.context().PrintNote(totals);
    else
        session.context().PrintErr(totals);
    return missing;
}

} // namespace cli
