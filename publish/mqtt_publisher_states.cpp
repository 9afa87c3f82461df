// The publisher's retained messages: availability, the sensor's state, the
// drift alarm, a level of the caller's (the guard's state) and Home
// Assistant's discovery (publish/mqtt_publisher.h).
#include "publish/mqtt_publisher.h"

#include "publish/ha_discovery.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <mosquitto.h>

namespace publish {

void MqttPublisher::PublishRetained(const QByteArray& topic, const QByteArray& payload) {
    if (!connected_)
        return; // published again on the next connect
    int mid = 0;
    if (mosquitto_publish(client_, &mid, topic.constData(), static_cast<int>(payload.size()),
                          payload.constData(), 1, true) == MOSQ_ERR_SUCCESS)
        retainedOnTheWay_.insert(mid);
    if (writer_)
        writer_->setEnabled(mosquitto_want_write(client_));
}

void MqttPublisher::PublishSensorState(const char* state, const QString& text) {
    // "state" first, the reason after it, as a reader of the topic expects.
    const auto jsonString = [](const QString& value) {
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
    };
    QByteArray json = "{\"state\":\"" + QByteArray(state) + '"';
    if (!text.isEmpty())
        json += ",\"text\":" + jsonString(text);
    else if (!lastSensorFault_.isEmpty())
        json += ",\"lastFault\":" + jsonString(lastSensorFault_);
    json += '}';
    sensorState_ = json;
    PublishRetained(stateTopic_, sensorState_);
}

void MqttPublisher::PublishFault(const QString& text) {
    lastSensorFault_ = text;
    PublishSensorState("fault", text);
}

void MqttPublisher::PublishNoFrame() {
    if (!sensorState_.startsWith("{\"state\":\"no frame\""))
        PublishSensorState("no frame");
}

void MqttPublisher::PublishAtLevel(const QString& level, const QByteArray& json) {
    PublishRetained((settings_.topicPrefix + QLatin1Char('/') + TopicLevel(settings_.sensor) +
                     QLatin1Char('/') + level)
                        .toUtf8(),
                    json);
}

void MqttPublisher::PublishAlarm(const QByteArray& json) {
    alarm_ = json; // published again at every connect
    PublishRetained(alarmTopic_, json);
}

void MqttPublisher::PublishDiscovery() {
    for (const DiscoveryMessage& message : DiscoveryMessages(settings_))
        PublishRetained(message.topic, message.payload);
}

} // namespace publish
