#include "publish/mqtt_settings.h"

#include "files/regular_file.h"

#include "link/com_settings.h"

#include <QFile>

namespace publish {

bool ParseBrokerAddress(const QString& text, MqttSettings& settings, QString& error) {
    QString host;
    QString port;
    if (!com232::SplitHostPort(text, host, port, QString::number(kDefaultMqttPort))) {
        error = QStringLiteral("--mqtt %1: expected HOST[:PORT], an IPv6 address in "
                               "brackets ([::1]:1883).")
                    .arg(text);
        return false;
    }
    if (host.isEmpty()) {
        error = QStringLiteral("--mqtt takes HOST[:PORT], the broker's address.");
        return false;
    }
    bool ok = false;
    const uint number = port.toUInt(&ok);
    if (!ok || number < 1 || number > 65535) {
        error = QStringLiteral("--mqtt %1: the port is a number from 1 to 65535.").arg(text);
        return false;
    }
    settings.host = host;
    settings.port = static_cast<quint16>(number);
    return true;
}

QString BrokerAddressText(const MqttSettings& settings) {
    const QString host = settings.host.contains(QLatin1Char(':'))
                             ? QStringLiteral("[%1]").arg(settings.host)
                             : settings.host;
    return QStringLiteral("%1:%2").arg(host).arg(settings.port);
}

QString TopicLevel(const QString& text) {
    QString level = text;
    for (QChar& c : level) {
        if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#') ||
            c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    }
    return level.isEmpty() ? QStringLiteral("_") : level;
}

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

bool ReadPasswordFile(const QString& path, QByteArray& password, QString& error) {
    QFile file(path);
    // A FIFO without a writer would wait forever, a device be read forever.
    QString why = files::WhyNotReadable(path);
    if (why.isEmpty() && !file.open(QIODevice::ReadOnly))
        why = file.errorString();
    if (!why.isEmpty()) {
        error = QStringLiteral("Cannot read the password file %1: %2.").arg(path, why);
        return false;
    }
    QByteArray line = file.readLine(4096);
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
