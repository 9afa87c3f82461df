#include "cli/ctl_mqtt.h"

#include "cli/ctl_session.h"
#include "publish/frame_message.h"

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

MqttRun::MqttRun(CtlSession& session, const publish::MqttSettings& settings)
    : session_(session), settings_(settings), worker_(std::make_unique<QObject>()) {
    thread_.setObjectName(QStringLiteral("mqtt"));
    worker_->moveToThread(&thread_);
    thread_.start();
}

MqttRun::~MqttRun() {
    // Without a clean Finish the broker sends the last will.
    OnPublisherThread([this] { publisher_.reset(); });
    thread_.quit();
    thread_.wait();
}

void MqttRun::OnPublisherThread(const std::function<void()>& work) {
    QMetaObject::invokeMethod(worker_.get(), work, Qt::BlockingQueuedConnection);
}

bool MqttRun::Connect() {
    QString reason;
    // The messages are printed on this thread, where stderr's texts are kept.
    QObject& here = here_;
    const QString broker = publish::BrokerAddressText(settings_);
    OnPublisherThread([&] {
        publisher_ = std::make_unique<publish::MqttPublisher>(settings_);
        QObject::connect(publisher_.get(), &publish::MqttPublisher::connectionLost, &here,
                         [this, broker](const QString& why) {
                             session_.context().PrintErr(
                                 QStringLiteral("Lost the MQTT broker %1: %2 Reconnecting; "
                                                "frames meanwhile may not be published.\n")
                                     .arg(broker, why));
                         });
        QObject::connect(publisher_.get(), &publish::MqttPublisher::connectionRestored, &here,
                         [this, broker] {
                             session_.context().PrintErr(
                                 QStringLiteral("The MQTT broker %1 is back.\n").arg(broker));
                         });
        reason = publisher_->Connect(kConnectTimeout);
    });
    if (!reason.isEmpty()) {
        session_.context().PrintErr(
            QStringLiteral("Cannot connect to the MQTT broker %1: %2\n").arg(broker, reason));
        return false;
    }
    noted_ = std::make_unique<publish::DeferredFrames>([this](publish::TakenFrames&& frames) {
        QMetaObject::invokeMethod(worker_.get(), [this, frames = std::move(frames)] {
            publish::PublishFrames(*publisher_, frames);
        });
    });
    QObject::connect(&session_.session(), &session::Session::frameTaken, &here,
                     [this](const measure::MeasurementFrame& frame) { noted_->Take(frame); });
    QObject::connect(&session_.link(), &com232::Com232::linkErrorReported, &here,
                     [this](const QString& message) {
                         QMetaObject::invokeMethod(
                             worker_.get(), [this, message] { publisher_->PublishFault(message); });
                     });
    return true;
}

long long MqttRun::Finish() {
    noted_->Flush();
    long long missing = 0;
    // Queued after every frame passed on: they are all handed over first.
    OnPublisherThread([&] {
        publisher_->Finish(kFinishTimeout);
        missing = publisher_->notPublished();
        published_ = publisher_->published();
    });
    session_.context().PrintErr(QStringLiteral("%1 frames published to %2, %3 not published.\n")
                                    .arg(published_)
                                    .arg(publish::BrokerAddressText(settings_))
                                    .arg(missing));
    return missing;
}

} // namespace cli
