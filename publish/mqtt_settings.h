// What a publisher needs to know about its broker and its topics.
#pragma once

#include <QByteArray>
#include <QString>

namespace publish {

inline constexpr quint16 kDefaultMqttPort = 1883;
inline constexpr quint16 kDefaultMqttTlsPort = 8883;
inline constexpr int kDefaultMqttQueue = 10000;
// MQTT's strings (client id, topic, user name, password) carry a 16-bit length.
inline constexpr qsizetype kMaxMqttStringBytes = 65535;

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
    // Without a password: the file whose first line is read when connecting.
    QString passwordFile;
    // TLS when caFile is set: the broker's certificate is verified against
    // this CA, its host name included; certFile and keyFile: the client's own.
    QString caFile;
    QString certFile;
    QString keyFile;
    // Frames that may wait for the broker (unacknowledged or held while it is away).
    int queueLimit = kDefaultMqttQueue;
    // Retained Home Assistant discovery messages on every connect.
    bool haDiscovery = false;

    bool tls() const { return !caFile.isEmpty(); }
    friend bool operator==(const MqttSettings&, const MqttSettings&) = default;
};

// "HOST" or "HOST:PORT" (a bracketed IPv6 address "[::1]:PORT" too); without
// a port settings.port stays. False with an error text on a missing or
// malformed host (blanks, control characters, "[ ]") or a bad port.
bool ParseBrokerAddress(const QString& text, MqttSettings& settings, QString& error);
// "HOST:PORT" for messages.
QString BrokerAddressText(const MqttSettings& settings);

// A topic level from a free text: the characters MQTT reserves for levels and
// wildcards ('/', '+', '#'), blanks (a PANEL ID "LINE 3": a topic a shell, a
// subscriber's pattern or a dashboard's id takes whole) and control
// characters become '_'.
QString TopicLevel(const QString& text);
// PREFIX/SENSOR/frame, PREFIX/SENSOR/state, PREFIX/SENSOR/availability and
// PREFIX/SENSOR/alarm.
QString FrameTopic(const MqttSettings& settings);
QString StateTopic(const MqttSettings& settings);
QString AvailabilityTopic(const MqttSettings& settings);
QString AlarmTopic(const MqttSettings& settings);

// True when text has a control character (U+0000 to U+001F, U+007F to U+009F).
bool HasControlCharacter(const QString& text);
// Empty when the settings fit MQTT's rules, else what does not, naming the
// value by its kalvoro3ctl option: a client id, user name, password or topic
// over 65,535 bytes, control characters in them, a wildcard in the prefix.
QString MqttSettingsFault(const MqttSettings& settings);

// The password file's first line without its line end. False with an error
// text (which names the file, never its content) when it cannot be read, is
// no regular file, or holds no password.
bool ReadPasswordFile(const QString& path, QByteArray& password, QString& error);

} // namespace publish
