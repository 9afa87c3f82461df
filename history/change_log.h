// The change log of one sensor's history folder: one JSON object a line in
// changes.jsonl, appended whole and never rewritten.
#pragma once

#include "config/parameter_compare.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace history {

inline constexpr const char* kChangeLogName = "changes.jsonl";

// One write to a sensor: who, where, what it replaced, and how it ended.
struct ChangeEntry {
    QDateTime time; // UTC
    QString user;
    QString host;
    QString program;    // kalvoro3ctl send, kalvoro3-scope, kalvoro3ctl guard --restore, ...
    QString sensor;     // the sensors file's name or the PANEL ID
    QString firmware;   // the sensor's firmware text
    QString connection; // "tcp 127.0.0.1:10001", "serial /dev/ttyUSB0"
    QString memory;     // "ram" or "eeprom"
    int set = 0;
    QString kept; // file name (in the sensor's folder) of the set before the write
    // Every word the write changed: first the sensor's value before, second
    // the value written.
    std::vector<config::WordDifference> changes;
    QString result; // "written", "failed", "rolled back", "rollback failed"
    QString detail; // the outcome for the operator: "SENT TO RAM, READ BACK EQUAL", ...
    QString reason; // the operator's reason; may be empty
};

QJsonObject ChangeEntryJson(const ChangeEntry& entry);
// The entry of a log line; nullopt-like: an entry with an invalid time when
// the line is no entry (a line cut by a killed program).
ChangeEntry ChangeEntryFromJson(const QJsonObject& object);

// Appends the entry as one line. The file keeps whole lines only: a line cut
// short by a killed program is closed first, and a write that fails is cut
// back. Empty on success, else the system's reason.
QString AppendChangeEntry(const QString& logPath, const ChangeEntry& entry);

// Every entry of the log, oldest first; lines that are no entry are skipped.
std::vector<ChangeEntry> ReadChangeLog(const QString& logPath);

} // namespace history
