// A real mosquitto broker for a test, on 127.0.0.1 at a free port, with a
// generated configuration (anonymous access, optionally persistence in the
// test's folder, optionally a TLS listener beside the plain one); test
// certificates made with openssl; and mosquitto_sub as a subscriber whose
// lines the test reads. They are stopped when they go out of scope.
#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

// Serves events until done() or timeoutMs; true when done.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// A CA, a second CA foreign to the broker, the broker's certificate for the
// host name "localhost" only, and a client certificate, all signed by the
// first CA: made with the openssl program in a folder of their own.
class TestCertificates {
public:
    TestCertificates();
    bool ok() const { return ok_; }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QString ca() const { return file(QStringLiteral("ca.pem")); }
    QString foreignCa() const { return file(QStringLiteral("foreign-ca.pem")); }
    QString serverCert() const { return file(QStringLiteral("server.pem")); }
    QString serverKey() const { return file(QStringLiteral("server.key")); }
    QString clientCert() const { return file(QStringLiteral("client.pem")); }
    QString clientKey() const { return file(QStringLiteral("client.key")); }
    QString log() const { return log_; }

private:
    bool Run(const QStringList& arguments);
    QTemporaryDir dir_;
    bool ok_ = false;
    QString log_;
};

// A TLS listener's files; requireCertificate: clients must show one signed by caFile.
struct BrokerTls {
    QString caFile;
    QString certFile;
    QString keyFile;
    bool requireCertificate = false;
};

class MqttBroker {
public:
    // persistent: the broker keeps its sessions and queued messages in its
    // folder across a stop and a start. users: name and password of each
    // user it admits (then no anonymous client).
    // extraConfig: more lines for its configuration file.
    explicit MqttBroker(bool persistent = false,
                        const QList<std::pair<QString, QString>>& users = {},
                        const QByteArray& extraConfig = {});
    // Also a TLS listener on tlsPort().
    explicit MqttBroker(const BrokerTls& tls);
    ~MqttBroker();
    MqttBroker(const MqttBroker&) = delete;
    MqttBroker& operator=(const MqttBroker&) = delete;

    // Starts it (again, on the same port) and waits until it accepts
    // connections. ok() tells whether it does.
    bool start();
    // SIGTERM, as an operator stops it: it saves its state and ends.
    void stop();
    bool ok() const { return running_; }
    quint16 port() const { return port_; }
    quint16 tlsPort() const { return tlsPort_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    QString log();

private:
    void Configure(bool persistent, const QList<std::pair<QString, QString>>& users,
                   const BrokerTls* tls, const QByteArray& extraConfig = {});
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    quint16 tlsPort_ = 0;
    bool running_ = false;
    QString log_;
};

// mosquitto_sub -v on a topic filter; lines() are "TOPIC PAYLOAD".
class MqttSubscriber {
public:
    // clientId: a persistent session at QoS 1 (its messages are kept by the
    // broker while it is away); empty: a clean one.
    MqttSubscriber(const MqttBroker& broker, const QString& filter, const QString& clientId = {});
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    // Waits until the subscription is in place: probe messages are published
    // under the filter (one that ends in '#') until one arrives.
    bool ready();
    // The lines so far on topic (probe lines left out).
    QStringList payloads(const QString& topic);

private:
    void Collect();
    const MqttBroker& broker_;
    QString filter_;
    std::unique_ptr<QProcess> process_;
    QByteArray pending_;
    QStringList lines_;
};

} // namespace testsupport
