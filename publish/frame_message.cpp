/*
 * Writes measurement frames as JSON and passes them on in batches. FrameJson and FrameLine walk
 * the same column table and so carry the same frame fields; FrameMessage extends the line by the
 * sensor. DeferredFrames collects frames in Take and empties itself into its sink in Flush, which
 * runs when the event loop is about to block or when a timer ends the wait.
 */
#include "publish/frame_message.h"

#include "publish/json_schema.h"
#include "publish/mqtt_publisher.h"
#include "sensor/frame_columns.h"

#include <QAbstractEventDispatcher>

#include <array>
#include <chrono>
#include <cstdio>

namespace publish {

namespace {

using measure::MeasurementFrame;

// The frame's fields under their JSON names, in the order of the frame's words.
int FieldValue(const MeasurementFrame& frame, const sensor::FrameColumn& column) {
    return measure::FrameWordValue(frame, column.word);
}

// A JSON string: quotes, backslashes and control characters escaped, the
// rest as UTF-8.
void AppendJsonString(QByteArray& out, const QString& text) {
    out += '"';
    for (const char c : text.toUtf8()) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and would
        // pass the test for control characters below. As unsigned values they are 0x80 or more and
        // are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

QJsonObject FrameJson(const MeasurementFrame& frame) {
    QJsonObject object{{kJsonSchemaKey, kFrameJsonSchema}};
    for (const sensor::FrameColumn& column : sensor::kFrameColumns)
        object.insert(QLatin1StringView(column.json.data(), qsizetype(column.json.size())),
                      FieldValue(frame, column));
    return object;
}

QByteArray FrameLine(const MeasurementFrame& frame, const FrameStamp& stamp) {
    QByteArray message;
    message.reserve(360);
    message += "{\"";
    message += QByteArrayView(kJsonSchemaKey.data(), kJsonSchemaKey.size());
    message += "\":";
    message += QByteArray::number(kFrameJsonSchema);
    // Column names are written without escaping, so they must not contain quotes, backslashes or
    // control characters.
    for (const sensor::FrameColumn& column : sensor::kFrameColumns) {
        message += ",\"";
        message += QByteArrayView(column.json.data(), qsizetype(column.json.size()));
        message += "\":";
        message += QByteArray::number(FieldValue(frame, column));
    }
    using namespace std::chrono;
    const auto us = floor<microseconds>(stamp.taken);
    // Splits the time into a date and the time since midnight: 36 hours after the epoch gives
    // 1970-01-02 and 12:00:00.000000. Rounding down, not towards zero, keeps the time of day from
    // going negative before 1970.
    const auto day = floor<days>(us);
    const year_month_day date{day};
    const hh_mm_ss time{us - day};
    // The longest text for a four-digit year, with a 20-digit seq, is 65 characters and the
    // terminating zero.
    char text[80];
    std::snprintf(text, sizeof text,
                  ",\"seq\":%llu,\"time\":\"%04d-%02u-%02uT%02d:%02d:%02lld.%06lldZ\"}",
                  static_cast<unsigned long long>(stamp.seq), static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<long long>(time.seconds().count()),
                  static_cast<long long>(time.subseconds().count()));
    message += text;
    return message;
}

QByteArray FrameMessage(const MeasurementFrame& frame, const FrameStamp& stamp,
                        const QString& sensor) {
    QByteArray message = FrameLine(frame, stamp);
    // Takes off the closing brace so that the sensor can be added; this relies on FrameLine ending
    // in exactly one.
    message.chop(1);
    message += ",\"sensor\":";
    AppendJsonString(message, sensor);
    message += '}';
    return message;
}

void PublishFrames(MqttPublisher& publisher, const TakenFrames& frames) {
    std::vector<QByteArray> messages;
    messages.reserve(frames.size());
    const QString& sensor = publisher.settings().sensor;
    for (const auto& [frame, stamp] : frames)
        messages.push_back(FrameMessage(frame, stamp, sensor));
    publisher.PublishFrames(messages);
}

// The sink holds a reference, so the publisher must outlive this object.
DeferredFrames::DeferredFrames(MqttPublisher& publisher)
    : DeferredFrames([&publisher](TakenFrames&& frames) { PublishFrames(publisher, frames); }) {}

DeferredFrames::DeferredFrames(Sink sink) : sink_(std::move(sink)) {
    // The clock must run before the first elapsed(); the first batch is therefore also held until
    // kBatchMs after construction.
    sinceFlush_.start();
    flushLater_.setSingleShot(true);
    QObject::connect(&flushLater_, &QTimer::timeout, &context_, [this] {
        if (!taken_.empty())
            Flush();
    });
    // instance() is the dispatcher of the current thread, so it must already exist and the object
    // belongs on the thread whose loop it follows.
    beforeSleep_ = QObject::connect(QAbstractEventDispatcher::instance(),
                                    &QAbstractEventDispatcher::aboutToBlock, &context_, [this] {
                                        if (taken_.empty())
                                            return;
                                        // With 5 ms gone since the last hand-over the timer is set
                                        // to 15 ms; from 20 ms on the frames go at once. A running
                                        // timer is not restarted, so new frames cannot prolong the
                                        // wait.
                                        const qint64 left = kBatchMs - sinceFlush_.elapsed();
                                        if (left <= 0)
                                            Flush();
                                        else if (!flushLater_.isActive())
                                            flushLater_.start(static_cast<int>(left));
                                    });
}

// Frames still kept are not handed on here; call Flush first if they are needed.
DeferredFrames::~DeferredFrames() {
    QObject::disconnect(beforeSleep_);
}

void DeferredFrames::Take(const MeasurementFrame& frame, const FrameStamp& stamp) {
    taken_.emplace_back(frame, stamp);
}

void DeferredFrames::Flush() {
    // Timer and clock are reset before the sink runs, so events served inside it already see a new
    // batch period. A direct call with nothing kept still calls the sink, with an empty list.
    flushLater_.stop();
    sinceFlush_.restart();
    // The sink may serve events; frames taken meanwhile wait for the next pass.
    sink_(std::exchange(taken_, {}));
}

} // namespace publish
