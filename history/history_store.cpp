/*
 * Maps a sensor's name and firmware text to a folder under the history root, and keeps replaced
 * sets and the change log there. SensorHistory works on one such folder and creates it at the
 * first write, so merely reading leaves the disk as it is. EntriesOfSensor goes the other way: it
 * gathers the logs of one sensor name across its firmware folders into one list by time.
 */
#include "history/history_store.h"

#include "config/parameter_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <algorithm>

namespace history {

QString DefaultHistoryRoot() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kalvoro3/history"));
}

QString SafeFileName(const QString& text) {
    QString safe;
    bool replaced = false;
    for (const QChar c : text) {
        const bool fit = c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
                         c == QLatin1Char('_');
        if (fit) {
            safe += c;
            replaced = false;
        } else if (!replaced) {
            safe += QLatin1Char('_');
            replaced = true;
        }
    }
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    safe = safe.left(120);
    while (safe.endsWith(QLatin1Char('_')) && safe.size() > 1)
        safe.chop(1);
    const bool nothing = safe.isEmpty() || safe.count(QLatin1Char('_')) == safe.size();
    return nothing ? QStringLiteral("sensor") : safe;
}

QString SensorFolderName(const SensorIdentity& sensor) {
    return SafeFileName(sensor.name.trimmed() + QLatin1Char('_') + sensor.firmware.trimmed());
}

// The folder is named from the member, not the parameter, which has been moved from by then. This
// needs sensor_ declared before folder_.
SensorHistory::SensorHistory(const QString& root, SensorIdentity sensor)
    : sensor_(std::move(sensor)), folder_(QDir(root).filePath(SensorFolderName(sensor_))) {}

QString SensorHistory::logPath() const {
    return QDir(folder_).filePath(QLatin1String(kChangeLogName));
}

QString SensorHistory::KeptPath(const QString& kept) const {
    return QDir(folder_).filePath(kept);
}

bool SensorHistory::MakeFolder() {
    if (QDir().mkpath(folder_))
        return true;
    error_ = QStringLiteral("Cannot create the history folder %1.").arg(folder_);
    return false;
}

QString SensorHistory::KeepSet(const config::ConfigurationModel& before, const QDateTime& time) {
    if (!MakeFolder())
        return {};
    const QString stem =
        QStringLiteral("set-") + time.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    QString name = stem + QStringLiteral(".ini");
    // Sets kept within the same millisecond get -2, -3 and so on; the first has no number.
    for (int n = 2; QFileInfo::exists(KeptPath(name)); ++n)
        name = stem + QStringLiteral("-%1.ini").arg(n);
    // The firmware text in GENERAL INFO, as get writes it.
    if (!config::SaveParameterFile(KeptPath(name), before, sensor_.firmware)) {
        error_ = QStringLiteral("Cannot write %1.").arg(KeptPath(name));
        return {};
    }
    return name;
}

bool SensorHistory::Append(const ChangeEntry& entry) {
    if (!MakeFolder())
        return false;
    const QString reason = AppendChangeEntry(logPath(), entry);
    if (reason.isEmpty())
        return true;
    // The error text is not cleared by a later success, so it means something only right after a
    // call that failed.
    error_ = QStringLiteral("Cannot append to %1: %2").arg(logPath(), reason);
    return false;
}

std::vector<ChangeEntry> SensorHistory::Entries() const {
    return ReadChangeLog(logPath());
}

std::vector<KeptEntry> EntriesOfSensor(const QString& root, const QString& name) {
    std::vector<KeptEntry> all;
    // Folders NAME_FIRMWARE; another sensor's name may start the same way,
    // so each entry's own sensor name decides.
    const QString prefix = SafeFileName(name.trimmed()) + QLatin1Char('_');
    const QDir dir(root);
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // With an empty firmware text the name's trailing '_' is chopped off, so the folder is the
        // bare sensor name and lacks the prefix.
        if (!folder.startsWith(prefix) && folder != SafeFileName(name.trimmed()))
            continue;
        const QDir sensorDir(dir.filePath(folder));
        for (ChangeEntry& entry :
             ReadChangeLog(sensorDir.filePath(QLatin1String(kChangeLogName)))) {
            if (entry.sensor != name)
                continue;
            // Built before the entry is moved into the list, as the move may empty its texts.
            const QString kept = sensorDir.filePath(entry.kept);
            all.push_back({std::move(entry), kept});
        }
    }
    // Stable, so entries of the same time keep the order of their log lines.
    std::stable_sort(all.begin(), all.end(), [](const KeptEntry& a, const KeptEntry& b) {
        return a.entry.time < b.entry.time;
    });
    return all;
}

QString UserName() {
    // The first variable that is set and not empty wins.
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("unknown");
}

QString HostName() {
    return QSysInfo::machineHostName();
}

} // namespace history
