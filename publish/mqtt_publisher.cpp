#include "publish/mqtt_publisher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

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
constexpr int kQueuedRetryMs = 1000;
constexpr std::array<int, 6> kBackOffMs{250, 500, 1000, 2000, 4000, 8000};

} // namespace

MqttPublisher::MqttPublisher(MqttSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), frameTopic_(FrameTopic(settings_).toUtf8()),
      stateTopic_(StateTopic(settings_).toUtf8()),
      availabilityTopic_(AvailabilityTopic(settings_).toUtf8()),
      alarmTopic_(AlarmTopic(settings_).toUtf8()),
      sensorState_(QByteArrayLiteral("{\"state\":\"no frame\"}")) {
    // Once a process; its result is kept for every publisher after the first.
    static std::once_flag initialised;
    static int initResult = MOSQ_ERR_SUCCESS;
    std::call_once(initialised, [] { initResult = mosquitto_lib_init(); });
    setUpFault_ = initResult == MOSQ_ERR_SUCCESS
                      ? SetUp()
                      : QStringLiteral("Cannot start the MQTT library: %1")
                            .arg(QString::fromUtf8(mosquitto_strerror(initResult)));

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
    if (client_)
        mosquitto_destroy(client_);
}

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc, int, const mqtt5__property*) {
    static_cast<MqttPublisher*>(self)->Connected(rc);
}

void MqttPublisher::OnDisconnect(mosquitto*, void* self, int rc, const mqtt5__property*) {
    static_cast<MqttPublisher*>(self)->Disconnected(rc);
}

void MqttPublisher::OnPublish(mosquitto*, void* self, int mid) {
    static_cast<MqttPublisher*>(self)->Acknowledged(mid);
}

// Runs a nested event loop, so other events are served during the wait. Callbacks that change a
// condition call WakeWaiter; the timer ends the loop after at most a second, so that a change
// without a wake-up is noticed as well.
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
    if (!setUpFault_.isEmpty())
        return setUpFault_;
    // The library's log is read while connecting only: it costs a formatted
    // text for every message sent.
    mosquitto_log_callback_set(client_, &MqttPublisher::OnLog);
    tlsFault_.clear();
    errno = 0;
    const int rc = mosquitto_connect(client_, settings_.host.toUtf8().constData(), settings_.port,
                                     kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS)
        return FaultText(rc, errno);
    WatchSocket();
    keepAlive_.start();
    const QDeadlineTimer deadline(timeout);
    WaitFor([this] { return connackCode_ >= 0 || socket_ < 0; }, deadline);
    if (connected_)
        return {};
    QString reason;
    if (connackCode_ > 0)
        reason = lastFault_;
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
        const QString why = QString::fromUtf8(mosquitto_reason_string(rc));
        // A client id given is named: brokers refuse ids by their rules
        // (mosquitto's clientid_prefixes: "Not authorized").
        if (rc == MQTT_RC_CLIENTID_NOT_VALID)
            lastFault_ = QStringLiteral("The broker refused the client id %1: %2.")
                             .arg(settings_.clientId, why);
        else if (!settings_.clientId.isEmpty())
            lastFault_ = QStringLiteral("The broker refused the connection of the client id %1: "
                                        "%2.")
                             .arg(settings_.clientId, why);
        else
            lastFault_ = QStringLiteral("The broker refused the connection: %1.").arg(why);
        return; // the library closes the connection and reports it
    }
    mosquitto_log_callback_set(client_, nullptr);
    connected_ = true;
    everConnected_ = true;
    backOffStep_ = 0;
    attemptLimit_.stop();
    lastFault_.clear();
    retrying_ = false;
    PublishRetained(availabilityTopic_, QByteArrayLiteral("online"));
    PublishRetained(stateTopic_, sensorState_);
    if (settings_.haDiscovery)
        PublishDiscovery();
    if (!alarm_.isEmpty())
        PublishRetained(alarmTopic_, alarm_);
    while (!held_.empty() && connected_) {
        const QByteArray json = std::move(held_.front());
        held_.pop_front();
        Send(json, true);
    }
    if (writer_)
        writer_->setEnabled(mosquitto_want_write(client_));
    Q_EMIT stateChanged();
    if (std::exchange(lost_, false))
        Q_EMIT connectionRestored();
}

void MqttPublisher::Disconnected(int rc) {
    const bool wasConnected = std::exchange(connected_, false);
    WakeWaiter();
    if (rc != MOSQ_ERR_SUCCESS && (lastFault_.isEmpty() || rc == MQTT_RC_SESSION_TAKEN_OVER))
        lastFault_ = FaultText(rc, errno);
    if (settings_.qos == 0) {
        // Frames the library had not written yet are gone with the connection.
        dropped_ += static_cast<long long>(onTheWay_.size());
        onTheWay_.clear();
    }
    retainedOnTheWay_.clear();
    if (finishing_ || (!everConnected_ && !inBackground_))
        return;
    attemptLimit_.stop();
    mosquitto_log_callback_set(client_, &MqttPublisher::OnLog);
    tlsFault_.clear();
    if (wasConnected && !lost_) {
        lost_ = true;
        Q_EMIT connectionLost(rc == MOSQ_ERR_SUCCESS ? FaultText(MOSQ_ERR_CONN_LOST, 0)
                                                     : lastFault_);
    }
    SetRetrying(true);
    if (!reconnect_.isActive())
        ScheduleReconnect();
}

void MqttPublisher::Acknowledged(int mid) {
    if (retainedOnTheWay_.erase(mid) > 0) {
        WakeWaiter();
        return;
    }
    if (inPublish_) {
        // A QoS 0 frame written within mosquitto_publish, before its id is kept.
        confirmedInPublish_ = mid;
        return;
    }
    const auto frame = onTheWay_.find(mid);
    if (frame == onTheWay_.end())
        return;
    ++published_;
    deliveredLate_ += frame->second ? 1 : 0;
    onTheWay_.erase(frame);
    if (onTheWay_.empty())
        WakeWaiter();
}

void MqttPublisher::WatchSocket() {
    socket_ = mosquitto_socket(client_);
    if (socket_ < 0)
        return;
    reader_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    connect(reader_.get(), &QSocketNotifier::activated, this, &MqttPublisher::ReadReady);
    writer_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Write);
    connect(writer_.get(), &QSocketNotifier::activated, this, &MqttPublisher::WriteReady);
    // An idle socket is nearly always writable, so the notifier would fire without end if left on.
    // It is needed while the library has data to write, and during an asynchronous connect, where
    // becoming writable means that the attempt has finished.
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
    // Only forgotten here: the library owns the socket and closes it itself.
    socket_ = -1;
}

void MqttPublisher::ReadReady() {
    AfterStep(ReadSteps());
}

int MqttPublisher::ReadSteps() {
    int rc = mosquitto_loop_read(client_, 1);
    // With TLS, what was read from the socket beyond one packet waits in the
    // TLS layer, where the socket's notifier never sees it: read on.
    const int socket = socket_;
    while (rc == MOSQ_ERR_SUCCESS && settings_.tls() && mosquitto_socket(client_) == socket) {
        auto* ssl = static_cast<SSL*>(mosquitto_ssl_get(client_));
        if (!ssl || SSL_pending(ssl) <= 0)
            break;
        rc = mosquitto_loop_read(client_, 1);
    }
    return rc;
}

void MqttPublisher::WriteReady() {
    const bool pending = std::exchange(connectPending_, false);
#ifdef Q_OS_UNIX
    // A connect without waiting that failed (nothing listens) shows as a
    // writable socket with an error, which a TLS handshake would not tell.
    int error = 0;
    socklen_t size = sizeof error;
    if (pending && ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0) {
        AttemptEnded(QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
#endif
    // A TLS handshake of a connect without waiting goes on in the library's
    // read step (its write step only writes packets).
    const bool handshake = pending && settings_.tls();
    AfterStep(handshake ? ReadSteps() : mosquitto_loop_write(client_, 1));
}

void MqttPublisher::AfterStep(int rc) {
    // A connection that never got to MQTT (a TLS handshake that failed) ends
    // with the step's result alone, its socket closed or not, and without a
    // word from the library: the attempt has failed.
    if (socket_ >= 0 && !connected_ && rc != MOSQ_ERR_SUCCESS) {
        AttemptEnded(FaultText(rc, errno));
        return;
    }
    // A step may have closed the socket (the library reported the loss).
    if (socket_ >= 0 && mosquitto_socket(client_) != socket_) {
        DropSocket();
        return;
    }
    if (writer_)
        writer_->setEnabled(connectPending_ || mosquitto_want_write(client_));
}

void MqttPublisher::ScheduleReconnect() {
    if (Waiting() > 0) {
        // Frames wait: no back-off, the queue would run out first.
        reconnect_.start(kQueuedRetryMs);
        return;
    }
    const auto step = static_cast<std::size_t>(std::min<int>(backOffStep_, kBackOffMs.size() - 1));
    ++backOffStep_;
    reconnect_.start(kBackOffMs[step]);
}

void MqttPublisher::HurryReconnect() {
    if (reconnect_.isActive() && reconnect_.remainingTime() > kQueuedRetryMs)
        reconnect_.start(kQueuedRetryMs);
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
    tlsFault_.clear();
    connackCode_ = -1;
    const int rc = mosquitto_reconnect_async(client_);
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
        lastFault_ = FaultText(rc, errno);
        ScheduleReconnect();
        return;
    }
    connectPending_ = true;
    attemptLimit_.start(kAttemptLimitMs);
    WatchSocket();
    if (socket_ < 0)
        AttemptEnded(QStringLiteral("No socket to the broker."));
}

void MqttPublisher::ConnectInBackground() {
    if (inBackground_ || finishing_)
        return;
    inBackground_ = true;
    if (!setUpFault_.isEmpty()) {
        lastFault_ = setUpFault_;
        SetRetrying(true);
        return; // nothing to retry: the settings themselves do not fit
    }
    mosquitto_log_callback_set(client_, &MqttPublisher::OnLog);
    keepAlive_.start();
    LookUpAndConnect();
}

void MqttPublisher::RetryNow() {
    if (!inBackground_ || finishing_ || connected_ || attemptLimit_.isActive() || lookupId_ >= 0 ||
        !setUpFault_.isEmpty())
        return;
    reconnect_.stop();
    backOffStep_ = 0;
    Reconnect();
}

void MqttPublisher::LookUpAndConnect() {
    // The library looks a name up with a call that blocks (for seconds when
    // no name server answers): it is looked up here first. Without TLS the
    // library is given the address; with TLS the name, which the broker's
    // certificate must carry (looked up again by the library, by then an
    // answer the resolver had a moment ago).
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
            ConnectTo(settings_.tls() ? settings_.host : info.addresses().constFirst().toString());
    });
}

void MqttPublisher::ConnectTo(const QString& address) {
    errno = 0;
    tlsFault_.clear();
    connackCode_ = -1;
    const int rc = mosquitto_connect_async(client_, address.toUtf8().constData(), settings_.port,
                                           kKeepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_CONN_PENDING) {
        AttemptFailed(FaultText(rc, errno));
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
    // Without this, lookupId_ would stay set and RetryNow would take the attempt for a running
    // one.
    if (lookupId_ >= 0) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
    lastFault_ = reason;
    // The library closes the socket of a given-up attempt at the next one.
    DropSocket();
    SetRetrying(true);
    // A retry already planned keeps its time, and the pause is not lengthened twice for one
    // failure.
    if (!reconnect_.isActive())
        ScheduleReconnect();
}

void MqttPublisher::AttemptEnded(const QString& stepReason) {
    // A broker that refused the connection said why.
    const QString reason = connackCode_ > 0 && !lastFault_.isEmpty() ? lastFault_ : stepReason;
    attemptLimit_.stop();
    if (inBackground_) {
        AttemptFailed(reason);
        return;
    }
    lastFault_ = reason;
    DropSocket();
    WakeWaiter();
    if (finishing_ || !everConnected_)
        return; // Connect tells the reason
    SetRetrying(true);
    if (!reconnect_.isActive())
        ScheduleReconnect();
}

void MqttPublisher::SetRetrying(bool retrying) {
    if (std::exchange(retrying_, retrying) != retrying)
        Q_EMIT stateChanged();
}

void MqttPublisher::PublishFrames(const std::vector<QByteArray>& jsons) {
    if (jsons.empty())
        return;
    if (!sensorState_.startsWith("{\"state\":\"live\""))
        PublishSensorState("live");
#ifdef TCP_CORK
    // Corked, the socket sends full segments and the rest when uncorked.
    int on = 1;
    const bool corked =
        socket_ >= 0 && ::setsockopt(socket_, IPPROTO_TCP, TCP_CORK, &on, sizeof on) == 0;
#endif
    for (const QByteArray& json : jsons)
        Send(json, false);
#ifdef TCP_CORK
    if (corked && socket_ >= 0) {
        int off = 0;
        ::setsockopt(socket_, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
    }
#endif
}

void MqttPublisher::Send(const QByteArray& json, bool late) {
    if (!connected_) {
        if (Waiting() >= settings_.queueLimit || !setUpFault_.isEmpty()) {
            ++dropped_;
            return;
        }
        held_.push_back(json);
        HurryReconnect();
        return;
    }
    if (Waiting() >= settings_.queueLimit) {
        ++dropped_;
        return;
    }
    int mid = 0;
    inPublish_ = true;
    confirmedInPublish_ = -1;
    const int rc =
        mosquitto_publish(client_, &mid, frameTopic_.constData(), static_cast<int>(json.size()),
                          json.constData(), settings_.qos, false);
    inPublish_ = false;
    if (rc != MOSQ_ERR_SUCCESS) {
        ++dropped_;
    } else if (confirmedInPublish_ == mid) {
        ++published_;
        deliveredLate_ += late ? 1 : 0;
    } else {
        onTheWay_.emplace(mid, late);
    }
    if (writer_)
        writer_->setEnabled(mosquitto_want_write(client_));
}

void MqttPublisher::Finish(std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    WaitFor([this] { return onTheWay_.empty() && held_.empty(); }, deadline);
    finishing_ = true;
    reconnect_.stop();
    attemptLimit_.stop();
    if (connected_) {
        PublishNoFrame();
        PublishRetained(availabilityTopic_, QByteArrayLiteral("offline"));
        WaitFor([this] { return !connected_ || retainedOnTheWay_.empty(); }, deadline);
        mosquitto_disconnect(client_);
    }
    dropped_ += static_cast<long long>(onTheWay_.size() + held_.size());
    onTheWay_.clear();
    held_.clear();
    connected_ = false;
    keepAlive_.stop();
    DropSocket();
}

} // namespace publish

#include "moc_mqtt_publisher.cpp"
