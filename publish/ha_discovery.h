// Home Assistant's MQTT discovery for a sensor: one retained config message
// per entity under homeassistant/sensor/NODE/OBJECT/config, NODE the prefix
// and the sensor's name in the characters discovery allows ([A-Za-z0-9_-]),
// for X, Y, INT and COLOR (read from the frame topic's JSON) and the
// sensor's state (from the state topic, its fields as attributes). Each names
// the availability topic ("online"/"offline") and one device per sensor, so
// the sensor appears by itself; Node-RED flows read the same topics.
#pragma once

#include "publish/mqtt_settings.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace publish {

struct DiscoveryMessage {
    QByteArray topic;
    QByteArray payload; // compact JSON
};

std::vector<DiscoveryMessage> DiscoveryMessages(const MqttSettings& settings);

} // namespace publish
