#include "publish/frame_message.h"

#include "publish/mqtt_publisher.h"

#include <QAbstractEventDispatcher>
#include <QJsonDocument>

namespace publish {

QJsonObject FrameJson(const measure::MeasurementFrame& f) {
    return {{QStringLiteral("red"), f.red},
            {QStringLiteral("green"), f.green},
            {QStringLiteral("blue"), f.blue},
            {QStringLiteral("x"), f.x},
            {QStringLiteral("y"), f.y},
            {QStringLiteral("intensity"), f.intensity},
            {QStringLiteral("deltaC"), f.deltaC},
            {QStringLiteral("color"), f.color},
            {QStringLiteral("group"), f.group},
            {QStringLiteral("trigger"), f.trigger},
            {QStringLiteral("temp"), f.temp},
            {QStringLiteral("rawRed"), f.rawRed},
            {QStringLiteral("rawGreen"), f.rawGreen},
            {QStringLiteral("rawBlue"), f.rawBlue}};
}

QByteArray FrameMessage(const measure::MeasurementFrame& frame, const QString& sensor,
                        const QDateTime& taken) {
    QJsonObject object = FrameJson(frame);
    object.insert(QStringLiteral("sensor"), sensor);
    object.insert(QStringLiteral("time"), taken.toUTC().toString(Qt::ISODateWithMs));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

DeferredFrames::DeferredFrames(MqttPublisher& publisher) : publisher_(publisher) {
    beforeSleep_ = QObject::connect(QAbstractEventDispatcher::instance(),
                                    &QAbstractEventDispatcher::aboutToBlock, &publisher_, [this] {
                                        if (!taken_.empty())
                                            Flush();
                                    });
}

DeferredFrames::~DeferredFrames() {
    QObject::disconnect(beforeSleep_);
}

void DeferredFrames::Take(const measure::MeasurementFrame& frame) {
    taken_.emplace_back(frame, QDateTime::currentDateTimeUtc());
}

void DeferredFrames::Flush() {
    // The publisher may serve events while it sends; frames taken meanwhile
    // wait for the next pass.
    auto frames = std::exchange(taken_, {});
    const QString& sensor = publisher_.settings().sensor;
    for (const auto& [frame, time] : frames)
        publisher_.PublishFrame(FrameMessage(frame, sensor, time));
}

} // namespace publish
