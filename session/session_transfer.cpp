// SEND and GET of the session: the checked write with its outcome in the
// status log, the rollback of a failed SEND, and the word that a GET from
// the EEPROM left the EEPROM's set in RAM.
#include "config/parameter_compare.h"
#include "session/session.h"
#include "toolkit/dialogs.h"

namespace session {

void Session::Send() {
    // The write's outcome is kept here, and the owner's observer still hears
    // it; with the history kept, the set before is kept and the write logged.
    config::TransferHooks hooks = transferHooks_;
    lastRecorder_ = WriteHistory(QStringLiteral("kalvoro3-scope"));
    if (lastRecorder_)
        hooks.write = lastRecorder_->Observer(hooks.write);
    std::optional<config::CheckedWrite> write;
    hooks.write.AfterWrite =
        [&write, owner = hooks.write.AfterWrite](const config::ConfigurationModel& before,
                                                 const config::WriteOutcome& outcome) {
            write = config::CheckedWrite{before, outcome};
            if (owner)
                owner(before, outcome);
        };
    // A send the sensor took whole (no fault, every word read back as sent)
    // leaves no unsent changes.
    const bool done = Transfer(true, [this, &hooks] {
        return config::Send(link_, model_, memoryTarget_, parameterSet(), hooks);
    });
    if (done && memoryTarget_ != config::Memory::File) {
        // The controls were read into the model as the send began.
        sensorConfiguration_ = model_;
        SetUnsentChanges(false);
    }
    if (!write)
        return;
    if (lastRecorder_)
        Q_EMIT historyAppended();
    lastWrite_ = write;
    QString text = config::WriteOutcomeText(write->outcome) + QLatin1Char('\n');
    for (const config::WordDifference& d : write->outcome.differences)
        text += config::DifferenceLine(d, QStringLiteral("sent"), QStringLiteral("read back")) +
                QLatin1Char('\n');
    statusLog_.Append(text + QLatin1Char('\n'));
    Q_EMIT writeEnded(write->outcome);
    const config::WriteOutcome& outcome = lastWrite_->outcome;
    if (rollbackDialogs_ && !outcome.succeeded() && outcome.anythingWritten() &&
        rollbackDialogs_->Confirm(QStringLiteral("ATTENTION!"),
                                  config::WriteOutcomeText(outcome) +
                                      QStringLiteral("\n\nput the earlier set back?")) == 1)
        RollBackLastWrite();
}

config::RollbackOutcome Session::RollBackLastWrite() {
    if (!lastWrite_)
        return {};
    const config::RollbackOutcome rollback = config::RollBack(
        link_, *lastWrite_,
        lastRecorder_ ? lastRecorder_->Observer(transferHooks_.write) : transferHooks_.write);
    if (lastRecorder_ && rollback.attempted)
        Q_EMIT historyAppended();
    statusLog_.Append(config::RollbackOutcomeText(rollback) + QStringLiteral("\n\n"));
    if (rollback.attempted && rollback.asBefore) {
        sensorConfiguration_ = lastWrite_->before;
        ComparePanels();
    }
    Q_EMIT rollbackEnded(rollback);
    return rollback;
}

void Session::Get() {
    const bool done = Transfer(false, [this] {
        return config::Get(link_, model_, memoryTarget_, parameterSet(), transferHooks_);
    });
    // The sensor gives its EEPROM only by loading it into RAM: GET from
    // EEPROM does so, as the operator asked, and says what RAM holds now.
    if (done && memoryTarget_ == config::Memory::Eeprom)
        statusLog_.Append(QStringLiteral("THE RAM NOW HOLDS THE EEPROM SET\n\n"));
}

} // namespace session
