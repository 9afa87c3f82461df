/*
 * Sets up MQTT test surroundings from external programs: openssl makes the certificates, mosquitto
 * is the broker, and mosquitto_sub and mosquitto_pub are its clients. The broker writes its
 * configuration once, on construction, and start() can then be repeated on the same ports and
 * folder. A subscriber keeps a reference to its broker, which must outlive it, and gathers printed
 * lines whenever the test asks for them. Because mosquitto_sub connects in its own time, a test
 * calls ready() before it publishes what it expects to see.
 */
#include "support/mqtt_broker.h"

#include "support/ser2net_process.h" // FreeLoopbackPort

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

namespace testsupport {

// Runs the event loop in slices of 50 ms and asks done() between them, so done() is called
// repeatedly and must bear that. It is asked once more after the loop, which means a condition met
// during the last slice still counts, and also that done() runs again after it has already
// returned true.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

TestCertificates::TestCertificates() {
    QFile extensions(file(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return;
    extensions.write("subjectAltName=DNS:localhost\n");
    extensions.close();
    const QStringList ecKey{
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // With -x509, req writes a self-signed certificate directly, with no signing request in
    // between.
    const auto makeCa = [&](const QString& name, const QString& subject) {
        return Run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                   QStringList{QStringLiteral("-keyout"), file(name + QStringLiteral(".key")),
                               QStringLiteral("-out"), file(name + QStringLiteral(".pem")),
                               QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), subject});
    };
    // Two steps: req makes the key and a signing request, then x509 signs that request with the
    // first CA's key. The second runs only if the first succeeded.
    const auto makeSigned = [&](const QString& name, const QString& subject, bool server) {
        QStringList sign{QStringLiteral("x509"),
                         QStringLiteral("-req"),
                         QStringLiteral("-in"),
                         file(name + QStringLiteral(".csr")),
                         QStringLiteral("-CA"),
                         ca(),
                         QStringLiteral("-CAkey"),
                         file(QStringLiteral("ca.key")),
                         QStringLiteral("-CAcreateserial"),
                         QStringLiteral("-out"),
                         file(name + QStringLiteral(".pem")),
                         QStringLiteral("-days"),
                         QStringLiteral("2")};
        if (server)
            sign << QStringLiteral("-extfile") << extensions.fileName();
        return Run(QStringList{QStringLiteral("req")} + ecKey +
                   QStringList{QStringLiteral("-keyout"), file(name + QStringLiteral(".key")),
                               QStringLiteral("-out"), file(name + QStringLiteral(".csr")),
                               QStringLiteral("-subj"), subject}) &&
               Run(sign);
    };
    // The first CA must come first, since makeSigned reads its ca.pem and ca.key. The chain stops
    // at the first failure, leaving ok_ false and openssl's words in log_.
    ok_ = makeCa(QStringLiteral("ca"), QStringLiteral("/CN=Plant test CA")) &&
          makeCa(QStringLiteral("foreign-ca"), QStringLiteral("/CN=Foreign test CA")) &&
          makeSigned(QStringLiteral("server"), QStringLiteral("/CN=localhost"), true) &&
          makeSigned(QStringLiteral("client"), QStringLiteral("/CN=station-1"), false);
}

bool TestCertificates::Run(const QStringList& arguments) {
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // Also false when openssl could not be started, so a missing program counts as a failed run.
    const bool done = openssl.waitForFinished(30000);
    log_ += QString::fromLocal8Bit(openssl.readAll());
    return done && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

MqttBroker::MqttBroker(bool persistent, const QList<std::pair<QString, QString>>& users,
                       const QByteArray& extraConfig) {
    Configure(persistent, users, nullptr, extraConfig);
}

MqttBroker::MqttBroker(const BrokerTls& tls) {
    Configure(false, {}, &tls);
}

void MqttBroker::Configure(bool persistent, const QList<std::pair<QString, QString>>& users,
                           const BrokerTls* tls, const QByteArray& extraConfig) {
    port_ = FreeLoopbackPort();
    QFile config(dir_.filePath(QStringLiteral("mosquitto.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return;
    QByteArray text = "listener " + QByteArray::number(port_) + " 127.0.0.1\n";
    if (tls) {
        // Nothing listens on port_ yet, so a second pick could return the same number; two
        // listeners on one port would keep the broker from starting.
        do
            tlsPort_ = FreeLoopbackPort();
        while (tlsPort_ == port_);
        // The settings after a listener are that listener's.
        text += "listener " + QByteArray::number(tlsPort_) + " 127.0.0.1\n";
        text += "cafile " + tls->caFile.toLocal8Bit() + "\n";
        text += "certfile " + tls->certFile.toLocal8Bit() + "\n";
        text += "keyfile " + tls->keyFile.toLocal8Bit() + "\n";
        if (tls->requireCertificate)
            text += "require_certificate true\n";
    }
    if (users.isEmpty()) {
        text += "allow_anonymous true\n";
    } else {
        // mosquitto_passwd writes the hashed password file.
        const QString passwords = dir_.filePath(QStringLiteral("passwords"));
        // Creates the empty file first: without -c, mosquitto_passwd only updates a password file
        // that exists.
        QFile(passwords).open(QIODevice::WriteOnly);
        for (const auto& [user, password] : users)
            QProcess::execute(QStringLiteral("mosquitto_passwd"),
                              {QStringLiteral("-b"), passwords, user, password});
        text += "allow_anonymous false\npassword_file " + passwords.toLocal8Bit() + "\n";
    }
    text += extraConfig;
    if (persistent)
        text += "persistence true\npersistence_location " + dir_.path().toLocal8Bit() + "/\n";
    // Started by root, mosquitto would become the user "mosquitto", who may
    // not write the test's folder.
    if (::geteuid() == 0)
        text += "user root\n";
    config.write(text);
    // Closing flushes the text to disk before mosquitto reads it.
    config.close();
    start();
}

MqttBroker::~MqttBroker() {
    stop();
}

// Can be called on a running broker: it is stopped first, which also saves its output to log_
// before the old process object is replaced.
bool MqttBroker::start() {
    stop();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->start(QStringLiteral("mosquitto"),
                    {QStringLiteral("-c"), dir_.filePath(QStringLiteral("mosquitto.conf"))});
    if (!process_->waitForStarted(5000))
        return false;
    running_ = WaitUntil(
        [this] {
            // True here only ends the wait, for instance when the configuration was refused; the
            // state check after the wait turns it into a failure.
            if (process_->state() == QProcess::NotRunning)
                return true;
            // A completed TCP connection to the plain listener is the sign of readiness; the TLS
            // port is not probed.
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            return probe.waitForConnected(200);
        },
        10000);
    running_ = running_ && process_->state() == QProcess::Running;
    return running_;
}

void MqttBroker::stop() {
    if (!process_)
        return;
    // The broker gets 5 seconds to end after SIGTERM, time to write its persistent state, before
    // it is killed.
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(3000);
        }
    }
    log_ += QString::fromLocal8Bit(process_->readAll());
    running_ = false;
}

QString MqttBroker::log() {
    if (process_)
        log_ += QString::fromLocal8Bit(process_->readAll());
    return log_;
}

// The -v option puts the topic before each payload, which payloads() relies on. With a clientId,
// -c turns off the clean session and -i fixes the name the broker keeps that session under, so a
// later subscriber with the same id resumes it.
MqttSubscriber::MqttSubscriber(const MqttBroker& broker, const QString& filter,
                               const QString& clientId)
    : broker_(broker), filter_(filter), process_(std::make_unique<QProcess>()) {
    QStringList arguments{QStringLiteral("-h"),
                          QStringLiteral("127.0.0.1"),
                          QStringLiteral("-p"),
                          QString::number(broker.port()),
                          QStringLiteral("-v"),
                          QStringLiteral("-t"),
                          filter};
    if (!clientId.isEmpty())
        arguments << QStringLiteral("-c") << QStringLiteral("-i") << clientId
                  << QStringLiteral("-q") << QStringLiteral("1");
    process_->start(QStringLiteral("mosquitto_sub"), arguments);
    process_->waitForStarted(5000);
}

MqttSubscriber::~MqttSubscriber() {
    process_->terminate();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

// Cuts the output into whole lines and keeps an unfinished tail for the next call: "a/b 1\na/b"
// yields "a/b 1" and leaves "a/b" pending. Decoding whole lines only also keeps a multi-byte
// character from being split between two reads.
void MqttSubscriber::Collect() {
    pending_ += process_->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = pending_.indexOf('\n')) >= 0) {
        lines_.append(QString::fromUtf8(pending_.left(end)));
        pending_.remove(0, end + 1);
    }
}

bool MqttSubscriber::ready() {
    if (!filter_.endsWith(QLatin1Char('#')))
        return false;
    // The filter "plant/#" gives the probe topic "plant/probe".
    const QString probe = filter_.chopped(1) + QStringLiteral("probe");
    return WaitUntil(
        [&] {
            // Published anew on each round, because a message sent before the subscription exists
            // is not delivered to it. The probes that arrive stay in lines_, under their own
            // topic.
            QProcess::execute(QStringLiteral("mosquitto_pub"),
                              {QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                               QStringLiteral("-p"), QString::number(broker_.port()),
                               QStringLiteral("-t"), probe, QStringLiteral("-m"),
                               QStringLiteral("probe")});
            Collect();
            return lines_.contains(probe + QStringLiteral(" probe"));
        },
        10000);
}

QStringList MqttSubscriber::payloads(const QString& topic) {
    Collect();
    QStringList found;
    // The blank ends the topic, so "a/b" finds "a/b 12" and returns "12" but does not match "a/bc
    // 12".
    const QString head = topic + QLatin1Char(' ');
    for (const QString& line : lines_) {
        if (line.startsWith(head))
            found.append(line.mid(head.size()));
    }
    return found;
}

} // namespace testsupport
