// A frame's MQTT message, written by hand for speed, is the JSON object of
// the frame's fields with the sensor's name and the time, for any name.
#include "publish/frame_message.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(FrameMessage, ParsesToTheFrameWithTheSensorAndTheTime) {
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
    const QDateTime taken(QDate(2026, 1, 2), QTime(3, 4, 5, 67), QTimeZone::utc());
    const QString names[] = {
        QStringLiteral("line-1"),
        QStringLiteral("Line 2/A \"left\" \\ back"),
        QStringLiteral("tab\there\nnew line\x01"),
        QStringLiteral("Ofen Süd 東"),
        QString(),
    };
    for (const QString& name : names) {
        const QByteArray message = publish::FrameMessage(frame, name, taken);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(message, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << message.toStdString();
        QJsonObject expected = publish::FrameJson(frame);
        expected.insert(QStringLiteral("sensor"), name);
        expected.insert(QStringLiteral("time"), QStringLiteral("2026-01-02T03:04:05.067Z"));
        EXPECT_EQ(document.object(), expected) << message.toStdString();
    }
    // A time in another zone is written as UTC.
    const QDateTime local(QDate(2026, 12, 31), QTime(23, 30, 0, 5),
                          QTimeZone(QByteArrayLiteral("UTC+02:00")));
    EXPECT_EQ(QJsonDocument::fromJson(publish::FrameMessage(frame, QString(), local))
                  .object()
                  .value(QStringLiteral("time"))
                  .toString(),
              QStringLiteral("2026-12-31T21:30:00.005Z"));
}

} // namespace
