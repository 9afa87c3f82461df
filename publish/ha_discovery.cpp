/*
 * Builds the retained-style descriptions by which Home Assistant's MQTT discovery learns of the
 * sensor: one topic and JSON payload for each row of kEntities. The entities share a device block
 * and an availability topic, so they appear under one device and go offline together. Nothing is
 * sent here; the caller gets the list.
 */
#include "publish/ha_discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace publish {

namespace {

// Discovery's node and object ids take letters, digits, '_' and '-'.
QString DiscoveryId(const QString& text) {
    QString id;
    for (const QChar c : text) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('-');
        id += plain ? c : QLatin1Char('_');
    }
    return id;
}

// object ends up in both the unique id and the discovery topic, so changing it makes a new entity
// in Home Assistant; name is only the label shown.
struct Entity {
    const char* object;
    const char* name;
    const char* topic; // "frame" or "state"
    const char* field; // the JSON field shown
};

constexpr Entity kEntities[] = {
    {"x", "X", "frame", "x"},
    {"y", "Y", "frame", "y"},
    {"intensity", "INT", "frame", "intensity"},
    {"color", "COLOR", "frame", "color"},
    {"state", "State", "state", "state"},
};

} // namespace

std::vector<DiscoveryMessage> DiscoveryMessages(const MqttSettings& settings) {
    const QString node = DiscoveryId(settings.topicPrefix + QLatin1Char('_') + settings.sensor);
    const QJsonObject device{
        {QStringLiteral("identifiers"), QJsonArray{node}},
        {QStringLiteral("name"), settings.sensor},
        {QStringLiteral("manufacturer"), QStringLiteral("KALVORO3")},
        {QStringLiteral("model"), QStringLiteral("KALVORO3 colour sensor")},
    };
    std::vector<DiscoveryMessage> messages;
    for (const Entity& entity : kEntities) {
        // Any topic word other than "frame" is taken as the state topic.
        const bool frame = QLatin1String(entity.topic) == QLatin1String("frame");
        const QString stateTopic = frame ? FrameTopic(settings) : StateTopic(settings);
        QJsonObject config{
            {QStringLiteral("name"), QLatin1String(entity.name)},
            {QStringLiteral("unique_id"), node + QLatin1Char('_') + QLatin1String(entity.object)},
            {QStringLiteral("state_topic"), stateTopic},
            {QStringLiteral("value_template"),
             QStringLiteral("{{ value_json.%1 }}").arg(QLatin1String(entity.field))},
            {QStringLiteral("availability_topic"), AvailabilityTopic(settings)},
            {QStringLiteral("payload_available"), QStringLiteral("online")},
            {QStringLiteral("payload_not_available"), QStringLiteral("offline")},
            {QStringLiteral("device"), device},
        };
        // The state class lets Home Assistant keep statistics of the frame's numbers. The state
        // entity shows no frame value and offers its message's JSON fields as attributes instead.
        if (frame)
            config.insert(QStringLiteral("state_class"), QStringLiteral("measurement"));
        else
            config.insert(QStringLiteral("json_attributes_topic"), stateTopic);
        messages.push_back({QStringLiteral("homeassistant/sensor/%1/%2/config")
                                .arg(node, QLatin1String(entity.object))
                                .toUtf8(),
                            QJsonDocument(config).toJson(QJsonDocument::Compact)});
    }
    return messages;
}

} // namespace publish
