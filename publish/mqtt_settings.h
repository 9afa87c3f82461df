// What a publisher needs to know about its broker and its topics.
#pragma once

#include <QByteArray>
#include <QString>

namespace publish {

inline constexpr quint16 kDefaultMqttPort = 1883;

struct MqttSettings {
    QString host;
    quint16 port = kDefaultMqttPort;
    QString topicPrefix = QStringLiteral("kalvoro3");
    // The sensor's name: the second level of the topics.
    QString sensor = QStringLiteral("kalvoro3");
    int qos = 0;         // 0 or 1
    QString clientId;    // empty: the library makes one up
    QString username;    // empty: none
    QByteArray password; // read from a file; never shown
};

// "HOST" or "HOST:PORT" (a bracketed IPv6 address "[::1]:PORT" too). False
// with an error text on a missing host or a bad port.
bool ParseBrokerAddress(const QString& text, MqttSettings& settings, QString& error);
// "HOST:PORT" for messages.
QString BrokerAddressText(const MqttSettings& settings);

// A topic level from a free text: the characters MQTT reserves for levels and
// wildcards ('/', '+', '#'), blanks (a PANEL ID "LINE 3": a topic a shell, a
// subscriber's pattern or a dashboard's id takes whole) and control
// characters become '_'.
QString TopicLevel(const QString& text);
// PREFIX/SENSOR/frame, PREFIX/SENSOR/state and PREFIX/SENSOR/alarm.
QString FrameTopic(const MqttSettings& settings);
QString StateTopic(const MqttSettings& settings);
QString AlarmTopic(const MqttSettings& settings);

// The password file's first line without its line end. False with an error
// text (which names the file, never its content) when it cannot be read or
// holds no password.
bool ReadPasswordFile(const QString& path, QByteArray& password, QString& error);

} // namespace publish
