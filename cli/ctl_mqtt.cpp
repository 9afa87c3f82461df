/*
 * Handles publishing for a command in three steps that must run in this order. MqttFromOptions
 * turns the parsed options into checked settings, StartPublishing connects the session's publisher
 * with them and reports later changes of the broker link, and FinishPublishing waits for what is
 * still queued and prints the totals. Without --mqtt the settings stay empty, and the caller skips
 * the other two steps.
 */
#include "cli/ctl_mqtt.h"

#include "cli/ctl_session.h"
#include "publish/mqtt_publisher.h"
#include "session/frame_publishing.h"

using namespace std::chrono_literals;

namespace cli {

namespace {

// The longest a command waits for the broker at its start; PublishTo gets it as its limit.
constexpr auto kConnectTimeout = 5s;
// Bounds the wait at the end of a run, so a broker that stays away cannot hold the command
// forever.
constexpr auto kFinishTimeout = 5s;
constexpr char kPasswordVariable[] = "KALVORO3_MQTT_PASSWORD";

} // namespace

void AddMqttOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("mqtt"),
                      QStringLiteral("Also publish every frame to the MQTT broker at HOST "
                                     "(port 1883 unless given, 8883 with --cafile)."),
                      QStringLiteral("HOST[:PORT]")});
    parser.addOption({QStringLiteral("topic"),
                      QStringLiteral("Topic prefix: frames go to PREFIX/SENSOR/frame, the link "
                                     "state to PREFIX/SENSOR/state (default kalvoro3)."),
                      QStringLiteral("PREFIX"), QStringLiteral("kalvoro3")});
    parser.addOption({QStringLiteral("qos"),
                      QStringLiteral("MQTT quality of service for the frames, 0 (default) or 1."),
                      QStringLiteral("0|1"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("client-id"),
                      QStringLiteral("MQTT client identifier (default: a random one; with "
                                     "--sensors {name} in it, or the name appended)."),
                      QStringLiteral("ID")});
    parser.addOption(
        {QStringLiteral("username"), QStringLiteral("MQTT user name."), QStringLiteral("U")});
    parser.addOption({QStringLiteral("password-file"),
                      QStringLiteral("File whose first line is the MQTT password (else the "
                                     "environment's KALVORO3_MQTT_PASSWORD)."),
                      QStringLiteral("F")});
    parser.addOption({QStringLiteral("cafile"),
                      QStringLiteral("TLS: verify the broker against this CA certificate "
                                     "(PEM), its host name included."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("cert"),
                      QStringLiteral("TLS: the client's certificate (PEM), with --key."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("key"),
                      QStringLiteral("TLS: the client certificate's private key (PEM)."),
                      QStringLiteral("FILE")});
    // The default comes from the constant, but the help text states it as a literal; change both
    // together. The same goes for the ports named under --mqtt.
    parser.addOption({QStringLiteral("queue"),
                      QStringLiteral("Frames that may wait for the broker (default 10000)."),
                      QStringLiteral("N"), QString::number(publish::kDefaultMqttQueue)});
    parser.addOption({QStringLiteral("ha-discovery"),
                      QStringLiteral("Also publish Home Assistant discovery messages "
                                     "(retained, under homeassistant/sensor/).")});
    parser.addOption({QStringLiteral("sensor-name"),
                      QStringLiteral("The sensor's name in the topics and the frames."),
                      QStringLiteral("NAME")});
}

// Checks the options one by one and stops at the first problem, which is printed. Settings are
// filled in only at the very end, so a refused choice has ok false and no settings.
MqttChoice MqttFromOptions(CommandContext& context, const QCommandLineParser& parser,
                           const QString& defaultSensor) {
    MqttChoice choice;
    // Changes the outer choice and returns a copy of it, which lets each check below report and
    // leave in one statement.
    const auto complain = [&context, &choice](const QString& text) {
        context.PrintErr(text + QLatin1Char('\n'));
        choice.ok = false;
        return choice;
    };
    // Every option of AddMqttOptions except --mqtt itself. A new one belongs here too, or it would
    // be silently ignored when --mqtt is missing.
    const QStringList needsMqtt{
        QStringLiteral("topic"),    QStringLiteral("qos"),           QStringLiteral("client-id"),
        QStringLiteral("username"), QStringLiteral("password-file"), QStringLiteral("sensor-name"),
        QStringLiteral("cafile"),   QStringLiteral("cert"),          QStringLiteral("key"),
        QStringLiteral("queue"),    QStringLiteral("ha-discovery")};
    if (!parser.isSet(QStringLiteral("mqtt"))) {
        for (const QString& name : needsMqtt) {
            // isSet rather than value(): --topic, --qos and --queue have defaults, so their values
            // are not empty even when the user gave none.
            if (parser.isSet(name))
                return complain(QStringLiteral("--%1 goes with --mqtt HOST[:PORT].").arg(name));
        }
        return choice;
    }
    publish::MqttSettings settings;
    settings.caFile = parser.value(QStringLiteral("cafile"));
    settings.certFile = parser.value(QStringLiteral("cert"));
    settings.keyFile = parser.value(QStringLiteral("key"));
    // An empty value, as an unset shell variable leaves it, would otherwise look the same as no
    // --cafile at all.
    if (parser.isSet(QStringLiteral("cafile")) && settings.caFile.isEmpty())
        return complain(QStringLiteral("--cafile takes the CA certificate's file."));
    // Order matters: the file paths are set above because tls() decides the default port, and the
    // port is set before the address is parsed so that a port in HOST:PORT can replace it. With
    // --cafile and a bare host, the TLS port stays.
    settings.port = settings.tls() ? publish::kDefaultMqttTlsPort : publish::kDefaultMqttPort;
    QString error;
    if (!publish::ParseBrokerAddress(parser.value(QStringLiteral("mqtt")), settings, error))
        return complain(error);
    settings.topicPrefix = parser.value(QStringLiteral("topic"));
    const QString qos = parser.value(QStringLiteral("qos"));
    // Compared as text, so "01" and "+1" are refused although toInt would accept them.
    if (qos != QLatin1String("0") && qos != QLatin1String("1"))
        return complain(QStringLiteral("--qos takes 0 or 1."));
    settings.qos = qos.toInt();
    settings.clientId = parser.value(QStringLiteral("client-id"));
    settings.username = parser.value(QStringLiteral("username"));
    const bool passwordFile = parser.isSet(QStringLiteral("password-file"));
    // Asks only whether the variable exists; one that is set but empty passes this check as well.
    const bool passwordVariable = qEnvironmentVariableIsSet(kPasswordVariable);
    if (!settings.username.isEmpty() && !passwordFile && !passwordVariable)
        return complain(QStringLiteral("--username needs --password-file F or the password in "
                                       "the environment's KALVORO3_MQTT_PASSWORD (a password is "
                                       "never taken on the command line)."));
    if (passwordFile && settings.username.isEmpty())
        return complain(QStringLiteral("--password-file goes with --username U."));
    if (passwordFile && !publish::ReadPasswordFile(parser.value(QStringLiteral("password-file")),
                                                   settings.password, error))
        return complain(error);
    // The file wins when both are given. Without --username the variable is ignored, so it may
    // stay set in the environment for runs that log in without a user.
    if (!settings.username.isEmpty() && !passwordFile)
        settings.password = qgetenv(kPasswordVariable);
    bool queueOk = false;
    settings.queueLimit = parser.value(QStringLiteral("queue")).toInt(&queueOk);
    // toInt fails on empty text, so queueOk keeps front() from being called on an empty string.
    // The digit test refuses forms such as "+5" that toInt accepts.
    if (!queueOk || settings.queueLimit < 1 ||
        !parser.value(QStringLiteral("queue")).front().isDigit())
        return complain(QStringLiteral("--queue takes a number of frames, 1 or more."));
    settings.haDiscovery = parser.isSet(QStringLiteral("ha-discovery"));
    // A given --sensor-name replaces the caller's default even when it is empty; the fallback
    // below then covers that case and an empty default alike.
    settings.sensor = parser.isSet(QStringLiteral("sensor-name"))
                          ? parser.value(QStringLiteral("sensor-name"))
                          : defaultSensor;
    if (settings.sensor.isEmpty())
        settings.sensor = QStringLiteral("kalvoro3");
    // Runs last, because it judges the settings as a whole, with the sensor name already filled
    // in. An empty text means no fault.
    if (const QString fault = publish::MqttSettingsFault(settings); !fault.isEmpty())
        return complain(fault);
    choice.settings = settings;
    return choice;
}

// Connects and waits for the outcome, at most kConnectTimeout; an empty reason means success. The
// caller must not go on to FinishPublishing after false.
bool StartPublishing(CtlSession& session, const publish::MqttSettings& settings) {
    session::FramePublishing& publishing = session.session().publishing();
    CommandContext& context = session.context();
    const QString broker = publish::BrokerAddressText(settings);
    const QString reason = publishing.PublishTo(settings, kConnectTimeout);
    if (!reason.isEmpty()) {
        context.NoteBrokerFault();
        context.PrintErr(
            QStringLiteral("Cannot connect to the MQTT broker %1: %2\n").arg(broker, reason));
        return false;
    }
    // Connected only after the first connection succeeded, so a broker missing at the start is
    // reported once, by the message above. The lambdas copy the broker text because it is a local
    // of this function, but hold the context by reference, so the context must outlive the
    // publishing.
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

// Ends the publishing of a run and returns the frames that were dropped; RunMeasure turns any
// number above 0 into exit code 1.
long long FinishPublishing(CtlSession& session) {
    session::FramePublishing& publishing = session.session().publishing();
    // Must come before the counters are read, since frames still on their way are settled during
    // this wait.
    publishing.Finish(kFinishTimeout);
    const long long dropped = publishing.notPublished();
    // One arg() for all: a broker text with "%1" in it stays as it is.
    const QString totals =
        QStringLiteral("%1 frames published to %2 (%3 of them delivered late), %4 dropped.\n")
            .arg(QString::number(publishing.published()), publishing.brokerText(),
                 QString::number(publishing.deliveredLate()), QString::number(dropped));
    // Every frame published is no warning: a note.
    if (dropped == 0)
        session.context().PrintNote(totals);
    else
        session.context().PrintErr(totals);
    return dropped;
}

} // namespace cli
