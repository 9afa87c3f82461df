// The drift alarm as JSON, for the plant and for kalvoro3ctl --json; times
// in ISO 8601 with milliseconds in UTC, as the frames' messages have them.
//
// On PREFIX/SENSOR/alarm, retained, QoS 1, the whole state after every
// change (and at every connect): while any colour is in alarm
//   {"schema":2,"state":"active","sensor":S,"time":T,"framesInARow":M,
//    "alarms":[{"colour":2,"signals":["x","t2"]}]}
// and when the last one ended (or none came since the start)
//   {"schema":2,"state":"cleared","sensor":S,"time":T,"framesInARow":M,"alarms":[]}.
// A retained "cleared" message rather than an empty one: a subscriber that
// comes later still learns that the sensor's colours are under control, and
// Home Assistant's MQTT binary sensor reads it with
// value_template "{{ value_json.state }}", payload_on "active" and
// payload_off "cleared" (an empty message deletes the retained one and
// gives such a sensor nothing to read).
#pragma once

#include "quality/drift_alarm.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace publish {

// The message above.
QByteArray AlarmMessage(const std::vector<quality::ColourAlarm>& active, int framesInARow,
                        const QString& sensor, const QDateTime& time);

// One colour's change for kalvoro3ctl's --json output:
// {"schema":2,"type":"alarm","time":T,"colour":2,"state":"active","signals":["x"]},
// "cleared" with no signals when it ended.
QJsonObject AlarmChangeJson(const quality::AlarmChange& change, const QDateTime& time);

// "Drift alarm: colour 2 X, T2 beyond the control limits on 5 frames in a
// row." or "Drift alarm ended: colour 2." (the axes named as the
// calculation mode names them).
QString AlarmChangeText(const quality::AlarmChange& change, int framesInARow,
                        const quality::AxisNames& names = {});

// The colours in alarm on one line, "DRIFT ALARM: colour 2 X, T2; colour 4
// INT"; empty without an alarm.
QString ActiveAlarmsText(const quality::DriftAlarm& alarm, const quality::AxisNames& names = {});

} // namespace publish
