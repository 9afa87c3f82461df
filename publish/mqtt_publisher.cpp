#include "publish/mqtt_publisher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <mosquitto.h>

#ifdef Q_OS_UNIX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace publish {

namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr int kAttemptLimitMs = 5000;
constexpr std::array<int, 6> kBackOffMs{250, 500, 1000, 2000, 4000, 8000};

QByteArray StateJson(const char* state, const QString& text = {}) {
    QJsonObject object{{QStringLiteral("state"), QLatin1String(state)}};
    if (!text.isEmpty())
        object.insert(QStringLiteral("text"), text);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The library's text for a result code; for a failed system call the
// system's text, read before anything else can change errno.
QString ReasonText(int rc, int error) {
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(error));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

} // namespace

MqttPublisher::MqttPublisher(MqttSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), frameTopic_(FrameTopic(settings_).toUtf8()),
      stateTopic_(StateTopic(settings_).toUtf8()), alarmTopic_(AlarmTopic(settings_).toUtf8()) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mosquitto_lib_init(); });
    const QByteArray id = settings_.clientId.toUtf8();
    client_ = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, this);
    mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    if (!settings_.username.isEmpty())
        mosquitto_username_pw_set(client_, settings_.username.toUtf8().constData(),
                                  settings_.password.constData());
    const QByteArray offline = StateJson("offline");
    mosquitto_will_set(client_, stateTopic_.constData(), static_cast<int>(offline.size()),
                       offline.constData(), 1, true);
    mosquitto_connect_callback_set(client_, &MqttPublisher::OnConnect);
    mosquitto_disconnect_callback_set(client_, &MqttPublisher::OnDisconnect);
    mosquitto_publish_callback_set(client_, &MqttPublisher::OnPublish);

    keepAlive_.setInterval(1000);
    connect(&keepAlive_, &QTimer::timeout, this, [this] {
        if (socket_ >= 0)
            AfterStep(mosquitto_loop_misc(client_));
    });
    reconnect_.setSingleShot(true);
    connect(&reconnect_, &QTimer::timeout, this, &MqttPublisher::Reconnect);
    attemptLimit_.setSingleShot(true);
    connect(&attemptLimit_, &QTimer::timeout, this, [this] {
        AttemptFailed(
            QStringLiteral("No answer from the broker within %1 s.").arg(kAttemptLimitMs / 1000));
    });
}

MqttPublisher::~MqttPublisher() {
    if (lookupId_ >= 0)
        QHostInfo::abortHostLookup(lookupId_);
    // The notifiers go before the library closes their socket. Without a
    // clean Finish the broker sends the last will.
    DropSocket();
    mosquitto_destroy(client_);
}

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc) {
    static_cast<MqttPublisher*>(self)->Connected(rc);
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int rc) {
    static_cast<MqttPublisher*>(self)->Disconnected(rc);
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int mid) {
    static_cast<MqttPublisher*>(self)->Acknowledged(mid);
}

bool MqttPublisher::WaitFor(const std::function<bool()>& done, QDeadlineTimer deadline) {
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        waitLoop_ = &loop;
        QTimer::singleShot(std::min<qint64>(deadline.remainingTime(), 1000), &loop,
                           &QEventLoop::quit);
        loop.exec();
        waitLoop_ = nullptr;
    }
    return done();
}

void MqttPublisher::WakeWaiter() {
    if (waitLoop_)
        waitLoop_->quit();
}

QString MqttPublisher::Connect(std::chrono::milliseconds timeout) {
    errno = 0;
    const int rc = mosquitto_connect(client_, settings_.host.toUtf8().constData(), settings_.port,
                                     kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS)
        return ReasonText(rc, errno);
    WatchSocket();
    keepAlive_.start();
    const QDeadlineTimer deadline(timeout);
    WaitFor([this] { return connackCode_ >= 0 || socket_ < 0; }, deadline);
    if (connected_)
        return {};
    QString reason;
    if (connackCode_ > 0)
        reason = QString::fromUtf8(mosquitto_connack_string(connackCode_));
    else if (socket_ < 0)
        reason =
            lastFault_.isEmpty() ? QStringLiteral("The broker closed the connection.") : lastFault_;
    else
        reason = QStringLiteral("No answer from the broker within %1 s.")
                     .arg(static_cast<double>(timeout.count()) / 1000.0);
    finishing_ = true;
    keepAlive_.stop();
    DropSocket();
    return reason;
}

void MqttPublisher::Connected(int rc) {
    connackCode_ = rc;
    WakeWaiter();
    if (rc != 0) {
        lastFault_ = QString::fromUtf8(mosquitto_connack_string(rc));
        return; // the library closes the connection and reports it
    }
    connected_ = true;
    everConnected_ = true;
    backOffStep_ = 0;
    attemptLimit_.stop();
    lastFault_.clear();
    retrying_ = false;
    Q_EMIT stateChanged();
    PublishState(StateJson("connected"));
    if (!alarm_.isEmpty())
        PublishAlarm(alarm_);
    while (!held_.empty() && connected_) {
        const QByteArray json = std::move(held_.front());
        held_.pop_front();
        Send(json);
    }
    if (std::exchange(lost_, false))
        Q_EMIT connectionRestored();
}

void MqttPublisher::Disconnected(int rc) {
    const bool wasConnected = std::exchange(connected_, false);
    WakeWaiter();
    if (rc != MOSQ_ERR_SUCCESS && lastFault_.isEmpty())
        lastFault_ = ReasonText(rc, errno);
    if (settings_.qos == 0) {
        // Frames the library had not written yet are gone with the connection.
        notPublished_ += static_cast<long long>(onTheWay_.size());
        onTheWay_.clear();
    }
    if (finishing_ || (!everConnected_ && !inBackground_))
        return;
    attemptLimit_.stop();
    if (wasConnected && !lost_) {
        lost_ = true;
        Q_EMIT connectionLost(ReasonText(rc == MOSQ_ERR_SUCCESS ? MOSQ_ERR_CONN_LOST : rc, errno));
    }
    SetRetrying(true);
    if (!reconnect_.isActive())
        ScheduleReconnect();
}

void MqttPublisher::Acknowledged(int mid) {
    if (mid == stateMid_) {
        stateAcknowledged_ = true;
        WakeWaiter();
        return;
    }
    if (inPublish_) {
        // A QoS 0 frame written within mosquitto_publish, before its id is kept.
        confirmedInPublish_ = mid;
        return;
    }
    if (onTheWay_.erase(mid) > 0) {
        ++published_;
        if (onTheWay_.empty())
            WakeWaiter();
    }
}

void MqttPublisher::WatchSocket() {
    socket_ = mosquitto_socket(client_);
    if (socket_ < 0)
        return;
    reader_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    connect(reader_.get(), &QSocketNotifier::activated, this, &MqttPublisher::ReadReady);
    writer_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Write);
    connect(writer_.get(), &QSocketNotifier::activated, this, &MqttPublisher::WriteReady);
    writer_->setEnabled(connectPending_ || mosquitto_want_write(client_));
}

void MqttPublisher::DropSocket() {
    // Possibly called from a notifier's own signal: it is deleted later.
    for (auto* notifier : {&reader_, &writer_}) {
        if (*notifier) {
            (*notifier)->setEnabled(false);
            notifier->release()->deleteLater();
        }
    }
    socket_ = -1;
}

void MqttPublisher::ReadReady() {
    AfterStep(mosquitto_loop_read(client_, 1));
}

void MqttPublisher::WriteReady() {
    connectPending_ = false;
    AfterStep(mosquitto_loop_write(client_, 1));
}

void MqttPublisher::AfterStep(int) {
    // A step may have closed the socket (the library reported the loss).
    if (socket_ >= 0 && mosquitto_socket(client_) != socket_) {
        DropSocket();
        return;
    }
    if (writer_)
        writer_->setEnabled(connectPending_ || mosquitto_want_write(client_));
}

void MqttPublisher::ScheduleReconnect() {
    const auto step = static_cast<std::size_t>(std::min<int>(backOffStep_, kBackOffMs.size() - 1));
    ++backOffStep_;
    reconnect_.start(kBackOffMs[step]);
}

void MqttPublisher::Reconnect() {
    if (finishing_)
        return;
    DropSocket();
    if (inBackground_) {
        LookUpAndConnect();
        return;
    }
    errno = 0;
    const int rc = mosquitto_reconnect_async(client_);
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
        ScheduleReconnect();
        return;
    }
    connectPending_ = true;
    WatchSocket();
    if (socket_ < 0)
        ScheduleReconnect();
}

void MqttPublisher::ConnectInBackground() {
    if (inBackground_ || finishing_)
        return;
    inBackground_ = true;
    keepAlive_.start();
    LookUpAndConnect();
}

void MqttPublisher::RetryNow() {
    if (!inBackground_ || finishing_ || connected_ || attemptLimit_.isActive() || lookupId_ >= 0)
        return;
    reconnect_.stop();
    backOffStep_ = 0;
    Reconnect();
}

void MqttPublisher::LookUpAndConnect() {
    // The library looks a name up with a call that blocks (for seconds when
    // no name server answers): it is given the address instead.
    if (!QHostAddress(settings_.host).isNull()) {
        ConnectTo(settings_.host);
        return;
    }
    attemptLimit_.start(kAttemptLimitMs);
    lookupId_ = QHostInfo::lookupHost(settings_.host, this, [this](const QHostInfo& info) {
        lookupId_ = -1;
        if (!attemptLimit_.isActive())
            return; // given up meanwhile
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            AttemptFailed(info.errorString());
        else
            ConnectTo(info.addresses().constFirst().toString());
    });
}

void MqttPublisher::ConnectTo(const QString& address) {
    errno = 0;
    const int rc = mosquitto_connect_async(client_, address.toUtf8().constData(), settings_.port,
                                           kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
        AttemptFailed(ReasonText(rc, errno));
        return;
    }
    attemptLimit_.start(kAttemptLimitMs);
    connectPending_ = true;
    WatchSocket();
    if (socket_ < 0)
        AttemptFailed(QStringLiteral("No socket to the broker."));
}

void MqttPublisher::AttemptFailed(const QString& reason) {
    attemptLimit_.stop();
    if (lookupId_ >= 0) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
    lastFault_ = reason;
    // The library closes the socket of a given-up attempt at the next one.
    DropSocket();
    SetRetrying(true);
    if (!reconnect_.isActive())
        ScheduleReconnect();
}

void MqttPublisher::SetRetrying(bool retrying) {
    if (std::exchange(retrying_, retrying) != retrying)
        Q_EMIT stateChanged();
}

void MqttPublisher::PublishFrames(const std::vector<QByteArray>& jsons) {
#ifdef TCP_CORK
    // Corked, the socket sends full segments and the rest when uncorked.
    int on = 1;
    const bool corked =
        socket_ >= 0 && ::setsockopt(socket_, IPPROTO_TCP, TCP_CORK, &on, sizeof on) == 0;
#endif
    for (const QByteArray& json : jsons)
        Send(json);
#ifdef TCP_CORK
    if (corked && socket_ >= 0) {
        int off = 0;
        ::setsockopt(socket_, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
    }
#endif
}

void MqttPublisher::Send(const QByteArray& json) {
    if (!connected_ || Waiting() >= kQueueLimit) {
        if (!connected_ && settings_.qos == 1 && Waiting() < kQueueLimit)
            held_.push_back(json);
        else
            ++notPublished_;
        return;
    }
    int mid = 0;
    inPublish_ = true;
    confirmedInPublish_ = -1;
    const int rc =
        mosquitto_publish(client_, &mid, frameTopic_.constData(), static_cast<int>(json.size()),
                          json.constData(), settings_.qos, false);
    inPublish_ = false;
    if (rc != MOSQ_ERR_SUCCESS)
        ++notPublished_;
    else if (confirmedInPublish_ == mid)
        ++published_;
    else
        onTheWay_.insert(mid);
    if (writer_)
        writer_->setEnabled(mosquitto_want_write(client_));
}

void MqttPublisher::PublishState(const QByteArray& json) {
    stateAcknowledged_ = false;
    mosquitto_publish(client_, &stateMid_, stateTopic_.constData(), static_cast<int>(json.size()),
                      json.constData(), 1, true);
    if (writer_)
        writer_->setEnabled(mosquitto_want_write(client_));
}

void MqttPublisher::PublishRetained(const QString& level, const QByteArray& json) {
    if (!connected_)
        return;
    const QByteArray topic = (settings_.topicPrefix + QLatin1Char('/') +
                              TopicLevel(settings_.sensor) + QLatin1Char('/') + level)
                                 .toUtf8();
    mosquitto_publish(client_, nullptr, topic.constData(), static_cast<int>(json.size()),
                      json.constData(), 1, true);
    if (writer_)
        writer_->setEnabled(mosquitto_want_write(client_));
}

void MqttPublisher::PublishFault(const QString& text) {
    if (connected_)
        PublishState(StateJson("fault", text));
}

void MqttPublisher::PublishAlarm(const QByteArray& json) {
    alarm_ = json;
    if (!connected_)
        return;
    mosquitto_publish(client_, nullptr, alarmTopic_.constData(), static_cast<int>(json.size()),
                      json.constData(), 1, true);
    if (writer_)
        writer_->setEnabled(mosquitto_want_write(client_));
}

void MqttPublisher::Finish(std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    WaitFor([this] { return !connected_ || (onTheWay_.empty() && held_.empty()); }, deadline);
    finishing_ = true;
    reconnect_.stop();
    attemptLimit_.stop();
    if (connected_) {
        PublishState(StateJson("offline"));
        WaitFor([this] { return !connected_ || stateAcknowledged_; }, deadline);
        mosquitto_disconnect(client_);
    }
    notPublished_ += static_cast<long long>(onTheWay_.size() + held_.size());
    onTheWay_.clear();
    held_.clear();
    connected_ = false;
    keepAlive_.stop();
    DropSocket();
}

} // namespace publish

#include "moc_mqtt_publisher.cpp"
