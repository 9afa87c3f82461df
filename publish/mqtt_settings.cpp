/*
 * Turns a typed broker address into settings, builds the topic names and checks the settings
 * before an MQTT client is made from them. The functions keep no state of their own: values travel
 * in MqttSettings, and faults come back as text for the operator. The host and port are checked
 * only while the address is parsed; MqttSettingsFault looks at the other values. The publisher's
 * SetUp calls that check first and reads the password file later, so a password from the file has
 * its length checked there.
 */
#include "publish/mqtt_settings.h"

#include "files/regular_file.h"

#include "link/com_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

namespace publish {

namespace {

bool MalformedHost(const QString& host, bool bracketed) {
    if (host.isEmpty())
        return true;
    for (const QChar c : host) {
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('[') ||
            c == QLatin1Char(']') || c == QLatin1Char('/'))
            return true;
    }
    // Brackets hold an IPv6 address and nothing else.
    return bracketed && QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol;
}

} // namespace

// The settings are written only after the last check, so a refused address leaves the old host and
// port in place.
bool ParseBrokerAddress(const QString& text, MqttSettings& settings, QString& error) {
    QString host;
    QString port;
    if (!com232::SplitHostPort(text, host, port, QString::number(settings.port))) {
        error = QStringLiteral("--mqtt %1: expected HOST[:PORT], an IPv6 address in "
                               "brackets ([::1]:1883).")
                    .arg(text);
        return false;
    }
    if (text.trimmed().isEmpty()) {
        error = QStringLiteral("--mqtt takes HOST[:PORT], the broker's address.");
        return false;
    }
    // The brackets are looked for in the typed text, because the host must arrive here without
    // them: MalformedHost refuses any bracket left in it.
    if (MalformedHost(host, text.trimmed().startsWith(QLatin1Char('[')))) {
        error = QStringLiteral("--mqtt %1: the host is a name or an address without blanks, "
                               "an IPv6 address in brackets ([::1]:1883).")
                    .arg(text);
        return false;
    }
    bool ok = false;
    const uint number = port.toUInt(&ok);
    // The order matters: an empty port fails the conversion, so front() is never called on an
    // empty string. The digit test refuses a sign or blank before the number, as in "+1883".
    if (!ok || number < 1 || number > 65535 || !port.front().isDigit()) {
        error = QStringLiteral("--mqtt %1: the port is a number from 1 to 65535.").arg(text);
        return false;
    }
    settings.host = host;
    settings.port = static_cast<quint16>(number);
    return true;
}

// A colon in the host marks an IPv6 address, and the brackets keep its colons apart from the
// port's: "::1" with port 1883 gives "[::1]:1883".
QString BrokerAddressText(const MqttSettings& settings) {
    const QString host = settings.host.contains(QLatin1Char(':'))
                             ? QStringLiteral("[%1]").arg(settings.host)
                             : settings.host;
    return host + QLatin1Char(':') + QString::number(settings.port);
}

QString TopicLevel(const QString& text) {
    QString level = text;
    for (QChar& c : level) {
        if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#') ||
            c.isSpace() || c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            c = QLatin1Char('_');
    }
    // An empty name still fills its level, so the topic becomes PREFIX/_/frame and not
    // PREFIX//frame.
    return level.isEmpty() ? QStringLiteral("_") : level;
}

// Only the sensor's name is made into a single level; the prefix goes in as it is and may hold
// several levels, such as "plant/hall".
QString FrameTopic(const MqttSettings& settings) {
    return settings.topicPrefix + QLatin1Char('/') + TopicLevel(settings.sensor) +
           QStringLiteral("/frame");
}

QString StateTopic(const MqttSettings& settings) {
    return settings.topicPrefix + QLatin1Char('/') + TopicLevel(settings.sensor) +
           QStringLiteral("/state");
}

QString AlarmTopic(const MqttSettings& settings) {
    return settings.topicPrefix + QLatin1Char('/') + TopicLevel(settings.sensor) +
           QStringLiteral("/alarm");
}

QString AvailabilityTopic(const MqttSettings& settings) {
    return settings.topicPrefix + QLatin1Char('/') + TopicLevel(settings.sensor) +
           QStringLiteral("/availability");
}

bool HasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    }
    return false;
}

// Reports the first fault found. Lengths are measured on the UTF-8 bytes that are sent, not on
// QString's characters: 40000 times "é" is 80000 bytes and too long.
QString MqttSettingsFault(const MqttSettings& settings) {
    const auto tooLong = [](const QByteArray& bytes) { return bytes.size() > kMaxMqttStringBytes; };
    if (tooLong(settings.clientId.toUtf8()))
        return QStringLiteral("--client-id is longer than MQTT's limit of 65535 bytes.");
    if (HasControlCharacter(settings.clientId))
        return QStringLiteral("--client-id takes no control characters.");
    if (tooLong(settings.username.toUtf8()))
        return QStringLiteral("--username is longer than MQTT's limit of 65535 bytes.");
    if (HasControlCharacter(settings.username))
        return QStringLiteral("--username takes no control characters.");
    if (tooLong(settings.password))
        return QStringLiteral("The password is longer than MQTT's limit of 65535 bytes.");
    if (settings.topicPrefix.isEmpty() || settings.topicPrefix.contains(QLatin1Char('+')) ||
        settings.topicPrefix.contains(QLatin1Char('#')) ||
        HasControlCharacter(settings.topicPrefix))
        return QStringLiteral(
            "--topic takes a topic prefix without '+', '#' or control characters.");
    // "/availability" is the longest of the four endings, so when this topic fits, the frame,
    // state and alarm topics fit too.
    if (tooLong(AvailabilityTopic(settings).toUtf8()))
        return QStringLiteral("--topic and --sensor-name make topics longer than MQTT's limit "
                              "of 65535 bytes.");
    if (settings.queueLimit < 1)
        return QStringLiteral("--queue takes a number of frames, 1 or more.");
    if ((!settings.certFile.isEmpty() || !settings.keyFile.isEmpty()) && !settings.tls())
        return QStringLiteral("--cert and --key go with --cafile FILE (TLS).");
    // A CA file alone passes, since a client certificate is optional, but a certificate needs its
    // key and a key its certificate.
    if (settings.certFile.isEmpty() != settings.keyFile.isEmpty())
        return QStringLiteral("--cert and --key go together.");
    return {};
}

bool ReadPasswordFile(const QString& path, QByteArray& password, QString& error) {
    const QFileInfo info(path);
    // A path that does not exist passes here and gets its reason from the checks below.
    if (info.exists() && !info.isFile()) {
        error = QStringLiteral("The password file %1 is no regular file.").arg(path);
        return false;
    }
    QFile file(path);
    // A FIFO without a writer would wait forever, a device be read forever.
    QString why = files::WhyNotReadable(path);
    if (why.isEmpty() && !file.open(QIODevice::ReadOnly))
        why = file.errorString();
    if (!why.isEmpty()) {
        error = QStringLiteral("Cannot read the password file %1: %2.").arg(path, why);
        return false;
    }
    // The longest valid line is 65535 bytes plus "\r\n", 65537 in all. Reading up to 65538 bounds
    // the read and still leaves a longer password over the limit, so SetUp refuses it instead of
    // using a shortened one.
    QByteArray line = file.readLine(kMaxMqttStringBytes + 3);
    // Only line ends are removed; blanks at either end belong to the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        error =
            QStringLiteral("The password file %1 holds no password on its first line.").arg(path);
        return false;
    }
    password = line;
    return true;
}

} // namespace publish
