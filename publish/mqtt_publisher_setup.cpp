// The publisher's client set up as its settings say, and the reasons of
// failed attempts in words, TLS's included (publish/mqtt_publisher.h).
#include "publish/mqtt_publisher.h"

#include <QFile>

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>

namespace publish {

namespace {

// The library's text for a result code; for a failed system call the
// system's text, read before anything else can change errno.
QString ReasonText(int rc, int error) {
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(error));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

// Empty when the file can be read, else the system's reason.
QString UnreadableFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
}

} // namespace

QString MqttPublisher::SetUp() {
    if (const QString fault = MqttSettingsFault(settings_); !fault.isEmpty())
        return fault;
    const QByteArray id = settings_.clientId.toUtf8();
    errno = 0;
    client_ = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, this);
    if (!client_)
        return QStringLiteral("Cannot make the MQTT client: %1")
            .arg(errno == EINVAL ? QStringLiteral("the client id is not valid.")
                                 : QString::fromLocal8Bit(std::strerror(errno)));
    int rc = mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    if (rc != MOSQ_ERR_SUCCESS)
        return QStringLiteral("Cannot choose MQTT 5: %1").arg(ReasonText(rc, errno));
    if (!settings_.username.isEmpty()) {
        QByteArray password = settings_.password;
        QString error;
        if (password.isEmpty() && !settings_.passwordFile.isEmpty() &&
            !ReadPasswordFile(settings_.passwordFile, password, error))
            return error;
        if (password.size() > kMaxMqttStringBytes)
            return QStringLiteral("The password is longer than MQTT's limit of 65535 bytes.");
        rc = mosquitto_username_pw_set(client_, settings_.username.toUtf8().constData(),
                                       password.isEmpty() ? nullptr : password.constData());
        if (rc != MOSQ_ERR_SUCCESS)
            return QStringLiteral("Cannot use the MQTT user name: %1").arg(ReasonText(rc, errno));
    }
    static constexpr char kOffline[] = "offline";
    rc = mosquitto_will_set(client_, availabilityTopic_.constData(), sizeof kOffline - 1, kOffline,
                            1, true);
    if (rc != MOSQ_ERR_SUCCESS)
        return QStringLiteral("Cannot set the last will: %1").arg(ReasonText(rc, errno));
    if (settings_.tls()) {
        for (const QString& path : {settings_.caFile, settings_.certFile, settings_.keyFile}) {
            if (path.isEmpty())
                continue;
            if (const QString why = UnreadableFile(path); !why.isEmpty())
                return QStringLiteral("Cannot read %1: %2.").arg(path, why);
        }
        const QByteArray ca = QFile::encodeName(settings_.caFile);
        const QByteArray cert = QFile::encodeName(settings_.certFile);
        const QByteArray key = QFile::encodeName(settings_.keyFile);
        rc = mosquitto_tls_set(client_, ca.constData(), nullptr,
                               cert.isEmpty() ? nullptr : cert.constData(),
                               key.isEmpty() ? nullptr : key.constData(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            return QStringLiteral("Cannot use the CA file %1 or the client certificate: %2")
                .arg(settings_.caFile, ReasonText(rc, errno));
        // The peer is verified, its host name included (the library's default
        // unless made insecure, which it never is here).
        rc = mosquitto_tls_opts_set(client_, 1, nullptr, nullptr);
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_tls_insecure_set(client_, false);
        if (rc != MOSQ_ERR_SUCCESS)
            return QStringLiteral("Cannot set up TLS: %1").arg(ReasonText(rc, errno));
    }
    mosquitto_connect_v5_callback_set(client_, &MqttPublisher::OnConnect);
    mosquitto_disconnect_v5_callback_set(client_, &MqttPublisher::OnDisconnect);
    mosquitto_publish_callback_set(client_, &MqttPublisher::OnPublish);
    return {};
}

void MqttPublisher::OnLog(mosquitto*, void* self, int level, const char* text) {
    static_cast<MqttPublisher*>(self)->Logged(level, text);
}

void MqttPublisher::Logged(int level, const char* text) {
    // Only TLS errors are kept: the library tells their reason only here.
    if (!(level & MOSQ_LOG_ERR) || !settings_.tls())
        return;
    if (std::strstr(text, "host name verification failed")) {
        tlsFault_ = QStringLiteral("The broker's certificate does not verify: it is not for the "
                                   "host %1 (host name mismatch).")
                        .arg(settings_.host);
        return;
    }
    if (tlsFault_.contains(QLatin1String("host name mismatch")))
        return; // the reason, told before the library's general error
    auto* ssl = static_cast<SSL*>(mosquitto_ssl_get(client_));
    const long verdict = ssl ? SSL_get_verify_result(ssl) : X509_V_OK;
    if (verdict != X509_V_OK)
        tlsFault_ = QStringLiteral("The broker's certificate does not verify: %1.")
                        .arg(QString::fromUtf8(X509_verify_cert_error_string(verdict)));
    else if (tlsFault_.isEmpty())
        tlsFault_ = QStringLiteral("TLS failed: %1").arg(QString::fromUtf8(text));
}

QString MqttPublisher::FaultText(int rc, int error) const {
    if (!tlsFault_.isEmpty())
        return tlsFault_;
    if (rc == MQTT_RC_SESSION_TAKEN_OVER)
        return QStringLiteral("The broker gave the client id %1 to another connection (session "
                              "taken over).")
            .arg(settings_.clientId);
    if (rc >= 0x80)
        return QString::fromUtf8(mosquitto_reason_string(rc)) + QLatin1Char('.');
    // Brokers that do not say why (mosquitto 2.0) close a connection without
    // a word when another one takes its client id.
    if (rc == MOSQ_ERR_CONN_LOST && !settings_.clientId.isEmpty())
        return QStringLiteral("The broker closed the connection (as it does when another "
                              "connection takes the client id %1).")
            .arg(settings_.clientId);
    return ReasonText(rc, error);
}

} // namespace publish
