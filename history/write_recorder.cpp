/*
 * Turns the callbacks of one checked write into history entries. The observer's first callback
 * keeps the set read from the sensor and prepares current_, which the later callbacks copy and
 * complete with changes, result and detail. kept_ and keepFailed_ carry the outcome of that first
 * step to the others: without a kept set the stop request answers true and no entry is appended. A
 * rollback adds a second entry beside that of the write.
 */
#include "history/write_recorder.h"

namespace history {

WriteRecorder::WriteRecorder(SensorHistory history, ChangeEntry facts,
                             std::function<void(const QString&)> report)
    : history_(std::move(history)), facts_(std::move(facts)), report_(std::move(report)) {}

config::WriteObserver WriteRecorder::Observer(config::WriteObserver inner) {
    // Starting from a copy keeps those members of inner that are not replaced below. The lambdas
    // hold this, so the recorder must outlive the observer.
    config::WriteObserver observer = inner;
    observer.BeforeFirstWrite = [this, inner](const config::ConfigurationModel& before,
                                              const config::ConfigurationModel& wanted,
                                              const config::WritePlan& plan) {
        BeforeFirstWrite(before, wanted, plan);
        if (inner.BeforeFirstWrite)
            inner.BeforeFirstWrite(before, wanted, plan);
    };
    observer.AfterWrite = [this, inner](const config::ConfigurationModel& before,
                                        const config::WriteOutcome& outcome) {
        AfterWrite(outcome);
        if (inner.AfterWrite)
            inner.AfterWrite(before, outcome);
    };
    observer.AfterRollback = [this, inner](const config::RollbackOutcome& outcome) {
        AfterRollback(outcome);
        if (inner.AfterRollback)
            inner.AfterRollback(outcome);
    };
    // A set that could not be kept ends the write before its first stage.
    observer.StopRequested = [this, inner] {
        return keepFailed_ || (inner.StopRequested && inner.StopRequested());
    };
    return observer;
}

void WriteRecorder::BeforeFirstWrite(const config::ConfigurationModel& before,
                                     const config::ConfigurationModel& wanted,
                                     const config::WritePlan& plan) {
    before_ = before;
    // The set the sensor is to hold: the plan's parts of wanted over before.
    expected_ = before;
    // With only plan.block set, expected_ has the wanted block and the old table, so table
    // differences that are not written stay out of the entry.
    if (plan.block)
        expected_.block = wanted.block;
    if (plan.table)
        expected_.table = wanted.table;
    current_ = facts_;
    current_.time = QDateTime::currentDateTimeUtc();
    if (current_.user.isEmpty())
        current_.user = UserName();
    if (current_.host.isEmpty())
        current_.host = HostName();
    current_.sensor = history_.sensor().name;
    current_.firmware = history_.sensor().firmware;
    current_.connection = history_.sensor().connection;
    current_.memory = plan.memoryTarget == config::Memory::Eeprom ? QStringLiteral("eeprom")
                                                                  : QStringLiteral("ram");
    current_.set = plan.parameterSet;
    // An empty result means the set was not kept; the entry and the kept set share one time.
    current_.kept = history_.KeepSet(before, current_.time);
    kept_ = !current_.kept.isEmpty();
    keepFailed_ = !kept_;
    if (keepFailed_ && report_)
        report_(history_.error() + QStringLiteral(" Nothing written."));
}

void WriteRecorder::AfterWrite(const config::WriteOutcome& outcome) {
    if (!kept_)
        return; // the write never began, or was stopped because nothing was kept
    ChangeEntry entry = current_;
    // Compared with the planned set, not with a new reading, so a failed write also lists every
    // change it was meant to make.
    entry.changes = config::CompareConfigurations(before_, expected_);
    entry.result = outcome.succeeded() ? QStringLiteral("written") : QStringLiteral("failed");
    entry.detail = config::WriteOutcomeText(outcome);
    Append(std::move(entry));
}

void WriteRecorder::AfterRollback(const config::RollbackOutcome& outcome) {
    if (!kept_ || !outcome.attempted)
        return;
    ChangeEntry entry = current_;
    entry.time = QDateTime::currentDateTimeUtc();
    // The arguments are swapped against AfterWrite: a word written from 5 to 9 is compared here as
    // 9 to 5.
    entry.changes = config::CompareConfigurations(expected_, before_);
    entry.result =
        outcome.asBefore ? QStringLiteral("rolled back") : QStringLiteral("rollback failed");
    entry.detail = config::RollbackOutcomeText(outcome);
    Append(std::move(entry));
}

void WriteRecorder::Append(ChangeEntry entry) {
    // A failed append is only reported, and last_ takes the entry either way.
    if (!history_.Append(entry) && report_)
        report_(history_.error());
    last_ = std::move(entry);
}

} // namespace history
