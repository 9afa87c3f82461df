// The history of checked writes (config/checked_write.h): before the first
// write the set read from the sensor is kept, after the write its entry is
// appended with the words it changed and its outcome, and after a rollback
// an entry for the rollback. A set that cannot be kept stops the write
// before its first stage, so that no write goes unrecorded.
#pragma once

#include "config/checked_write.h"
#include "history/history_store.h"

#include <QString>

#include <functional>

namespace history {

class WriteRecorder {
public:
    // facts: program, reason (and user and host when not the process's own);
    // the time, the sensor and the set come with each write. report gets
    // what could not be kept or appended.
    WriteRecorder(SensorHistory history, ChangeEntry facts,
                  std::function<void(const QString&)> report);

    // The observer for one checked write and its rollback; inner's members
    // run too, after the history's.
    config::WriteObserver Observer(config::WriteObserver inner = {});

    SensorHistory& history() { return history_; }
    // The entry of the last write (or rollback) appended.
    const ChangeEntry& lastEntry() const { return last_; }

private:
    void BeforeFirstWrite(const config::ConfigurationModel& before,
                          const config::ConfigurationModel& wanted, const config::WritePlan& plan);
    void AfterWrite(const config::WriteOutcome& outcome);
    void AfterRollback(const config::RollbackOutcome& outcome);
    void Append(ChangeEntry entry);

    SensorHistory history_;
    ChangeEntry facts_;
    std::function<void(const QString&)> report_;
    ChangeEntry current_;
    ChangeEntry last_;
    config::ConfigurationModel before_;
    config::ConfigurationModel expected_;
    bool kept_ = false;
    bool keepFailed_ = false;
};

} // namespace history
