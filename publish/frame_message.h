// One measurement frame as JSON, written once for every program that prints
// or publishes frames: kalvoro3ctl's --json lines, and the MQTT messages of
// kalvoro3ctl --mqtt and of kalvoro3-scope's publishing setting.
#pragma once

#include "measure/measurement_frame.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMetaObject>
#include <QString>

#include <utility>
#include <vector>

namespace publish {

class MqttPublisher;

// "red", "green", "blue", "x", "y", "intensity", "deltaC", "color", "group",
// "trigger", "temp", "rawRed", "rawGreen", "rawBlue".
QJsonObject FrameJson(const measure::MeasurementFrame& frame);

// The message of a frame on PREFIX/SENSOR/frame: FrameJson with "sensor" and
// "time" (UTC, ISO 8601 with milliseconds, when the frame was taken), compact.
QByteArray FrameMessage(const measure::MeasurementFrame& frame, const QString& sensor,
                        const QDateTime& taken);

// Frames taken, kept with their time and handed to the publisher when the
// event loop is about to sleep next: by then the GO loop has sent its next
// request, so the publishing overlaps the sensor's answer instead of delaying
// it (a posted call would wake the loop once more for every frame).
class DeferredFrames {
public:
    explicit DeferredFrames(MqttPublisher& publisher);
    ~DeferredFrames();
    DeferredFrames(const DeferredFrames&) = delete;
    DeferredFrames& operator=(const DeferredFrames&) = delete;

    // Keeps the frame with the time now.
    void Take(const measure::MeasurementFrame& frame);
    // Publishes the frames kept so far.
    void Flush();

private:
    MqttPublisher& publisher_;
    std::vector<std::pair<measure::MeasurementFrame, QDateTime>> taken_;
    QMetaObject::Connection beforeSleep_;
};

} // namespace publish
