/*
 * Puts drift alarms into JSON and into English text. AlarmMessage and ActiveAlarmsText describe
 * the whole set of colours in alarm, AlarmChangeJson and AlarmChangeText the change of a single
 * colour. Both JSON forms share Signals and TimeText, so signal names and times look the same in
 * them, while the texts name the signals by the axis names passed in.
 */
#include "publish/alarm_message.h"

#include "publish/json_schema.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace publish {

namespace {

QJsonArray Signals(std::uint8_t bits) {
    QJsonArray names;
    for (const char* name : quality::SignalJsonNames(bits))
        names.append(QLatin1String(name));
    return names;
}

// Converts to UTC first, so 14:00 at an offset of +02:00 is written as 12:00:00.000Z.
QString TimeText(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

QByteArray AlarmMessage(const std::vector<quality::ColourAlarm>& active, int framesInARow,
                        const QString& sensor, const QDateTime& time) {
    QJsonArray alarms;
    for (const quality::ColourAlarm& alarm : active)
        alarms.append(QJsonObject{{QStringLiteral("colour"), alarm.colour},
                                  {QStringLiteral("signals"), Signals(alarm.signalBits)}});
    // An empty list changes only the state and leaves "alarms" as an empty array, so a reader
    // finds the same keys either way. QJsonObject sorts its keys, so their order here is not the
    // order in the message.
    const QJsonObject object{
        {kJsonSchemaKey, kJsonSchema},
        {QStringLiteral("state"),
         active.empty() ? QStringLiteral("cleared") : QStringLiteral("active")},
        {QStringLiteral("sensor"), sensor},
        {QStringLiteral("time"), TimeText(time)},
        {QStringLiteral("framesInARow"), framesInARow},
        {QStringLiteral("alarms"), alarms},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// State and signals both come from change.after, where 0 means that the alarm ended.
QJsonObject AlarmChangeJson(const quality::AlarmChange& change, const QDateTime& time) {
    return {
        {kJsonSchemaKey, kJsonSchema},
        {QStringLiteral("type"), QStringLiteral("alarm")},
        {QStringLiteral("time"), TimeText(time)},
        {QStringLiteral("colour"), change.colour},
        {QStringLiteral("state"),
         change.after ? QStringLiteral("active") : QStringLiteral("cleared")},
        {QStringLiteral("signals"), Signals(change.after)},
    };
}

QString ActiveAlarmsText(const quality::DriftAlarm& alarm, const quality::AxisNames& names) {
    QStringList parts;
    for (const quality::ColourAlarm& a : alarm.ActiveAlarms()) {
        QStringList signalNames;
        for (const char* name : quality::SignalNames(a.signalBits, names))
            signalNames << QLatin1String(name);
        parts << QStringLiteral("colour %1 %2")
                     .arg(a.colour)
                     .arg(signalNames.join(QStringLiteral(", ")));
    }
    // Returns an empty string rather than the bare heading, so a caller can test for "no alarm".
    if (parts.isEmpty())
        return {};
    return QStringLiteral("DRIFT ALARM: ") + parts.join(QStringLiteral("; "));
}

QString AlarmChangeText(const quality::AlarmChange& change, int framesInARow,
                        const quality::AxisNames& names) {
    if (!change.after)
        return QStringLiteral("Drift alarm ended: colour %1.").arg(change.colour);
    QStringList signalNames;
    for (const char* name : quality::SignalNames(change.after, names))
        signalNames << QLatin1String(name);
    // Each arg() fills the lowest place marker left, so the calls must stay in the order colour,
    // signals, frames.
    return QStringLiteral("Drift alarm: colour %1 %2 beyond the control limits on %3 frames in a "
                          "row.")
        .arg(change.colour)
        .arg(signalNames.join(QStringLiteral(", ")))
        .arg(framesInARow);
}

} // namespace publish
