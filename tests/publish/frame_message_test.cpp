// A frame's line and MQTT message, written by hand for speed: the JSON object
// of the frame's fields with its seq and its time in microseconds, the
// message the line with the sensor's name, for any name.
#include "publish/frame_message.h"

#include "publish/json_schema.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// Checks the JSON text in two ways: parsed back, it must equal the object from FrameJson with the
// stamp and sensor added, and its tail is compared as plain text. Stamp builds a time from a day
// and an offset since midnight. FrameLine ends with seq and time, and FrameMessage goes on from
// there with the sensor.
publish::FrameStamp Stamp(std::uint64_t seq, sys_days day, microseconds sinceMidnight) {
    return {seq, system_clock::time_point(day) + sinceMidnight};
}

// The values include a negative number, a zero and 65535, so the number writing meets a sign, a
// single digit and the full 16 bits.
measure::MeasurementFrame SomeFrame() {
    measure::MeasurementFrame frame;
    frame.red = 65535;
    frame.green = 1;
    frame.blue = 4095;
    frame.x = 3123;
    frame.y = 613;
    frame.intensity = 1110;
    frame.deltaC = -1;
    frame.color = 255;
    frame.group = 255;
    frame.trigger = 1;
    frame.temp = 350;
    frame.rawRed = 2578;
    frame.rawGreen = 544;
    frame.rawBlue = 0;
    return frame;
}

TEST(FrameMessage, ParsesToTheFrameWithItsStampAndTheSensor) {
    const measure::MeasurementFrame frame = SomeFrame();
    const publish::FrameStamp stamp =
        Stamp(7, sys_days(2026y / 1 / 2), hours(3) + minutes(4) + seconds(5) + microseconds(67));
    // Quotes, a backslash, control characters, letters beyond ASCII and an empty name: each has to
    // come back from the parser unchanged.
    const QString names[] = {
        QStringLiteral("line-1"),
        QStringLiteral("Line 2/A \"left\" \\ back"),
        QStringLiteral("tab\there\nnew line\x01"),
        QStringLiteral("Ofen Süd 東"),
        QString(),
    };
    const QByteArray line = publish::FrameLine(frame, stamp);
    for (const QString& name : names) {
        const QByteArray message = publish::FrameMessage(frame, stamp, name);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(message, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << message.toStdString();
        QJsonObject expected = publish::FrameJson(frame);
        expected.insert(QStringLiteral("seq"), 7);
        expected.insert(QStringLiteral("time"), QStringLiteral("2026-01-02T03:04:05.000067Z"));
        EXPECT_EQ(QJsonDocument::fromJson(line).object(), expected) << line.toStdString();
        // Inserted only after the line has been compared, because the line carries no sensor.
        expected.insert(QStringLiteral("sensor"), name);
        EXPECT_EQ(document.object(), expected) << message.toStdString();
        // The line is the message without its last field, the sensor.
        EXPECT_TRUE(message.startsWith(line.chopped(1) + ",\"sensor\":")) << message.toStdString();
    }
    EXPECT_EQ(publish::FrameJson(frame).value(QStringLiteral("schema")).toInt(),
              publish::kFrameJsonSchema);
}

TEST(FrameMessage, TimesWithMicrosecondsInUtc) {
    // Compared as text because 18446744073709551615, the largest unsigned 64-bit value, would be
    // rounded as a double. The times show that the fraction keeps six digits, as .000001 and
    // .000000, and that 23:59:59.999999 is not rounded up into the next year.
    const struct {
        publish::FrameStamp stamp;
        const char* seq;
        const char* time;
    } cases[] = {
        {Stamp(1, sys_days(2026y / 12 / 31),
               hours(23) + minutes(59) + seconds(59) + microseconds(999999)),
         "\"seq\":1,", "\"time\":\"2026-12-31T23:59:59.999999Z\"}"},
        {Stamp(18446744073709551615ULL, sys_days(2028y / 2 / 29), microseconds(1)),
         "\"seq\":18446744073709551615,", "\"time\":\"2028-02-29T00:00:00.000001Z\"}"},
        {Stamp(42, sys_days(1970y / 1 / 1), seconds(0)), "\"seq\":42,",
         "\"time\":\"1970-01-01T00:00:00.000000Z\"}"},
    };
    for (const auto& c : cases) {
        const QByteArray line = publish::FrameLine(SomeFrame(), c.stamp);
        EXPECT_TRUE(line.endsWith(QByteArray(c.seq) + c.time)) << line.toStdString();
    }
    // Two frames a microsecond apart carry two times.
    const auto at = sys_days(2027y / 1 / 4) + hours(5);
    // The seq is the same in both lines, so the time alone has to make them differ.
    EXPECT_NE(publish::FrameLine(SomeFrame(), {1, at}),
              publish::FrameLine(SomeFrame(), {1, at + microseconds(1)}));
}

} // namespace
