// The history of sensor sets: under a root folder one folder per sensor,
// named from the sensor's name and its firmware text, holding the sets the
// writes replaced (parameter files) and the change log (history/change_log.h).
// Nothing in it is ever overwritten.
#pragma once

#include "config/parameter_model.h"
#include "history/change_log.h"

#include <QString>

#include <vector>

namespace history {

// The sensor a write goes to.
struct SensorIdentity {
    QString name;     // the sensors file's name, the PANEL ID, or the connection
    QString firmware; // the firmware text of order 7
    QString connection;
};

// The history root when none is named: "kalvoro3/history" in the user's
// generic data folder (QStandardPaths::GenericDataLocation, on Linux
// $XDG_DATA_HOME or ~/.local/share), so that kalvoro3ctl and kalvoro3-scope
// keep one history.
QString DefaultHistoryRoot();

// A text fit as one file name: letters and digits of any script, '.', '-'
// and '_' stay, every run of other characters becomes one '_', no leading
// '.' and no trailing '_', at most 120 characters; "sensor" for a text with
// nothing left.
QString SafeFileName(const QString& text);

// The sensor's folder name: NAME_FIRMWARE, made safe.
QString SensorFolderName(const SensorIdentity& sensor);

// The parameter file kept for the set before a write and the log entry of
// the write, in one sensor's folder.
class SensorHistory {
public:
    SensorHistory(const QString& root, SensorIdentity sensor);

    const SensorIdentity& sensor() const { return sensor_; }
    QString folder() const { return folder_; }
    QString logPath() const;

    // Writes the set as a parameter file set-TIME.ini with the sensor's
    // firmware text, as get writes it (a new name, never one that exists); the file name, or empty
    // with error() set.
    QString KeepSet(const config::ConfigurationModel& before, const QDateTime& time);
    // Appends the entry; false with error() set.
    bool Append(const ChangeEntry& entry);

    std::vector<ChangeEntry> Entries() const;
    // The path of a kept set's file name.
    QString KeptPath(const QString& kept) const;

    const QString& error() const { return error_; }

private:
    bool MakeFolder();

    SensorIdentity sensor_;
    QString folder_;
    QString error_;
};

// An entry of a sensor's change log with the path of the set it kept.
struct KeptEntry {
    ChangeEntry entry;
    QString keptPath;
};

// Every entry of the sensor of this name under the root, of whatever
// firmware (each firmware text has a folder of its own), oldest first.
std::vector<KeptEntry> EntriesOfSensor(const QString& root, const QString& name);

// Who and where: the user's login name and the host name.
QString UserName();
QString HostName();

} // namespace history
