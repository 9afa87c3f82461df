// Home Assistant's discovery messages for a sensor: one per entity, under
// homeassistant/sensor/NODE/OBJECT/config, each with the keys the MQTT sensor
// integration reads, pointing at the topics the publisher writes.
#include "publish/ha_discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Builds the discovery messages for one sensor and compares each with the row of the same index,
// so their order is checked too. Four entities read values from the frame topic and the last reads
// the state topic. All share one availability topic and one device.
TEST(HaDiscovery, OneConfigPerEntityWithAvailabilityAndTheDevice) {
    publish::MqttSettings settings;
    // The prefix keeps its slash and space in topics, while the sensor's slash becomes an
    // underscore. In the ids all of them are replaced, giving plant_hall_2_Ofen_1.
    settings.topicPrefix = QStringLiteral("plant/hall 2");
    settings.sensor = QStringLiteral("Ofen/1");
    const std::vector<publish::DiscoveryMessage> messages = publish::DiscoveryMessages(settings);
    const struct {
        const char* object;
        const char* name;
        const char* topic;
        const char* value;
    } expected[] = {
        {"x", "X", "plant/hall 2/Ofen_1/frame", "{{ value_json.x }}"},
        {"y", "Y", "plant/hall 2/Ofen_1/frame", "{{ value_json.y }}"},
        {"intensity", "INT", "plant/hall 2/Ofen_1/frame", "{{ value_json.intensity }}"},
        {"color", "COLOR", "plant/hall 2/Ofen_1/frame", "{{ value_json.color }}"},
        {"state", "State", "plant/hall 2/Ofen_1/state", "{{ value_json.state }}"},
    };
    // Asserted because the loop runs over messages and indexes expected; a surplus message would
    // read past the array.
    ASSERT_EQ(messages.size(), std::size(expected));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const auto& e = expected[i];
        // Node and object ids in the characters discovery allows.
        EXPECT_EQ(messages[i].topic,
                  QByteArray("homeassistant/sensor/plant_hall_2_Ofen_1/") + e.object + "/config");
        // A payload that does not parse gives an empty object, which then fails at the name.
        const QJsonObject config = QJsonDocument::fromJson(messages[i].payload).object();
        EXPECT_EQ(config.value(QStringLiteral("name")).toString(), QLatin1String(e.name));
        EXPECT_EQ(config.value(QStringLiteral("state_topic")).toString(), QLatin1String(e.topic));
        EXPECT_EQ(config.value(QStringLiteral("value_template")).toString(),
                  QLatin1String(e.value));
        EXPECT_EQ(config.value(QStringLiteral("unique_id")).toString(),
                  QStringLiteral("plant_hall_2_Ofen_1_") + QLatin1String(e.object));
        EXPECT_EQ(config.value(QStringLiteral("availability_topic")).toString(),
                  QStringLiteral("plant/hall 2/Ofen_1/availability"));
        EXPECT_EQ(config.value(QStringLiteral("payload_available")).toString(),
                  QStringLiteral("online"));
        EXPECT_EQ(config.value(QStringLiteral("payload_not_available")).toString(),
                  QStringLiteral("offline"));
        const QJsonObject device = config.value(QStringLiteral("device")).toObject();
        // The same identifier in each config groups the entities under one device, whose name
        // keeps the original slash.
        EXPECT_EQ(device.value(QStringLiteral("identifiers")).toArray(),
                  QJsonArray{QStringLiteral("plant_hall_2_Ofen_1")});
        EXPECT_EQ(device.value(QStringLiteral("name")).toString(), QStringLiteral("Ofen/1"));
        // Rows 0 to 3 are frame values and row 4 is the state, a text without a state class.
        const bool frame = i < 4;
        EXPECT_EQ(config.contains(QStringLiteral("state_class")), frame);
        // A missing key reads as an empty string, so the frame entities pass without this topic.
        EXPECT_EQ(config.value(QStringLiteral("json_attributes_topic")).toString(),
                  frame ? QString() : QStringLiteral("plant/hall 2/Ofen_1/state"));
    }
}

} // namespace
