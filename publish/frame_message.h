// One measurement frame as JSON, written once for every program that prints
// or publishes frames: kalvoro3ctl's --json lines, and the MQTT messages of
// kalvoro3ctl --mqtt and of kalvoro3-scope's publishing setting.
#pragma once

#include "measure/measurement_frame.h"
#include "publish/frame_stamp.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace publish {

class MqttPublisher;

// "schema" (kFrameJsonSchema, publish/json_schema.h), then each frame column under its JSON
// name (sensor/frame_columns.h): "red", "green", "blue", "x", "y",
// "intensity", "deltaC", "color", "group", "trigger", "temp", "rawRed",
// "rawGreen", "rawBlue".
QJsonObject FrameJson(const measure::MeasurementFrame& frame);

// A frame's line of measure --json: the fields of FrameJson (its "schema"
// kFrameJsonSchema), then "seq" and "time" (when the frame was taken: ISO 8601
// with microseconds, in UTC, its offset written "Z"), compact. Written
// directly, not through a QJsonObject: at full speed it is built thousands
// of times a second.
QByteArray FrameLine(const measure::MeasurementFrame& frame, const FrameStamp& stamp);
// The message of a frame on PREFIX/SENSOR/frame: FrameLine with "sensor"
// last (so the line is the message without it).
QByteArray FrameMessage(const measure::MeasurementFrame& frame, const FrameStamp& stamp,
                        const QString& sensor);

// Frames with their number and the time they were taken.
using TakenFrames = std::vector<std::pair<measure::MeasurementFrame, FrameStamp>>;

// Publishes the frames' messages together (see MqttPublisher::PublishFrames).
void PublishFrames(MqttPublisher& publisher, const TakenFrames& frames);

// Frames taken, kept with their time and handed on when the event loop is
// about to sleep next: by then the GO loop has sent its next request, so the
// publishing overlaps the sensor's answer instead of delaying it (a posted
// call would wake the loop once more for every frame). Within kBatchMs of the
// last hand-over they wait for the next, a timer making sure they wait no
// longer, so that at full speed they go on in batches.
class DeferredFrames {
public:
    static constexpr qint64 kBatchMs = 20;
    using Sink = std::function<void(TakenFrames&& frames)>;

    // Hands the frames to the publisher, on this thread.
    explicit DeferredFrames(MqttPublisher& publisher);
    // Hands the frames to sink.
    explicit DeferredFrames(Sink sink);
    ~DeferredFrames();
    DeferredFrames(const DeferredFrames&) = delete;
    DeferredFrames& operator=(const DeferredFrames&) = delete;

    // Keeps the frame with its stamp.
    void Take(const measure::MeasurementFrame& frame, const FrameStamp& stamp);
    // Hands on the frames kept so far.
    void Flush();

private:
    Sink sink_;
    TakenFrames taken_;
    QObject context_; // ends the connections with this object
    QElapsedTimer sinceFlush_;
    QTimer flushLater_;
    QMetaObject::Connection beforeSleep_;
};

} // namespace publish
