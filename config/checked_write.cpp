/*
 * Puts a parameter block and teach table into the sensor stage by stage and, on request, writes
 * the earlier set back. Write is the core behind WriteChecked and WriteCheckedOver: it runs its
 * steps through Stages, which records the stage reached and ends at the first failure. The earlier
 * set and the outcome it leaves in CheckedWrite are what RollBack works from. Transfers pass
 * through the link's shared buffers, so a reply must be used before the next exchange. The text
 * functions turn the outcomes into words.
 */
#include "config/checked_write.h"

#include "config/parameter_file.h"
#include "link/frame_codec.h"

namespace config {

namespace {

constexpr std::uint16_t kBlockBytes = kParameterWords * 2; // 34
constexpr std::uint16_t kTableBytes = kTeachWords * 2;     // 496
// Block and table share one argument range: sets 0 and 1 use 0 and 1 for their blocks, 2 and 3 for
// their tables.
constexpr std::uint16_t kTableArgumentOffset = 2;          // table of set s: argument s + 2

bool WriteBlock(com232::Com232& link, int set, const ParameterBlock& block) {
    BlockToWords(block, link.buffers.TransferWords.data());
    if (link.Exchange(link.BuildRequest(com232::Order::WriteBlock, static_cast<std::uint16_t>(set),
                                        kBlockBytes)) != 1)
        return false;
    CheckPlausibility(link, TransferText::RamNotPlausible);
    return true;
}

bool WriteTable(com232::Com232& link, int set, const TeachTable& table) {
    TableToWords(table, link.buffers.TransferWords.data());
    const auto argument = static_cast<std::uint16_t>(set + kTableArgumentOffset);
    if (link.Exchange(link.BuildRequest(com232::Order::WriteBlock, argument, kTableBytes)) != 1)
        return false;
    CheckPlausibility(link, TransferText::RamNotPlausible);
    return true;
}

// After a failed write: whether the sensor answered it with an error reply,
// refusing the order (the reply's header arrived and is valid).
bool Refused(const com232::Com232& link) {
    // Reads the receive buffer as the failed exchange left it, so this must be asked before
    // another exchange runs. An invalid header counts as no answer; only order 0 in a valid one is
    // a refusal.
    const std::uint8_t* header = link.buffers.RxBuffer.data();
    return com232::HeaderIsValid(header) && com232::DecodeHeader(header).order == 0;
}

bool Store(com232::Com232& link) {
    return link.Exchange(link.BuildRequest(com232::Order::StoreEeprom, 0, 0)) == 1;
}

// Loads the EEPROM into RAM and reads the set: what the EEPROM holds.
bool LoadAndReadSet(com232::Com232& link, int set, ConfigurationModel& model) {
    if (link.Exchange(link.BuildRequest(com232::Order::LoadEeprom, 0, 0)) != 1)
        return false;
    // The count is in the reply to the load, so it must be looked at before ReadSet brings in new
    // replies.
    CheckPlausibility(link, TransferText::EepromNotPlausible);
    return ReadSet(link, set, model);
}

// Runs the stages one after the other; each stage is a step that returns
// whether it passed.
class Stages {
public:
    Stages(WriteOutcome& outcome, const WriteObserver& observer)
        : outcome_(outcome), observer_(observer) {}

    // False ends the write: the step failed or a stop came before it.
    bool Run(WriteStage stage, const std::function<bool()>& step) {
        // Set before the stop is asked for, so a stop names the stage that did not begin: a
        // request after the parameter block leaves TeachTable here and reads as STOPPED BEFORE
        // TEACH TABLE.
        outcome_.reached = stage;
        if (stage != WriteStage::ReadBefore && observer_.StopRequested &&
            observer_.StopRequested()) {
            outcome_.stopped = true;
            return false;
        }
        if (!step())
            return false;
        if (observer_.StagePassed)
            observer_.StagePassed(stage);
        return true;
    }

private:
    WriteOutcome& outcome_;
    const WriteObserver& observer_;
};

// The set the sensor should hold once the plan is written over before.
ConfigurationModel Expected(const ConfigurationModel& before, const ConfigurationModel& wanted,
                            const WritePlan& plan) {
    // Starting from before keeps the part the plan leaves out: with block false and table true,
    // the result has the earlier block and the wanted table.
    ConfigurationModel expected = before;
    if (plan.block)
        expected.block = wanted.block;
    if (plan.table)
        expected.table = wanted.table;
    return expected;
}

// Compares what the sensor gave with what it should hold; the differences
// go into the outcome.
bool ReadBackEqual(bool read, const ConfigurationModel& expected, const ConfigurationModel& back,
                   std::vector<WordDifference>& differences) {
    // A failed read leaves differences empty, so the outcome text says FAILED rather than giving a
    // word count.
    if (!read)
        return false;
    differences = ReadBackDifferences(expected, back);
    return differences.empty();
}

} // namespace

void CheckPlausibility(com232::Com232& link, const char* text) {
    const std::uint16_t count = link.responseHeader().argument;
    if (count != 0)
        link.ReportLinkError(QStringLiteral("INFO!\n") + QString::number(count) +
                             QString::fromLatin1(text));
}

bool ReadSet(com232::Com232& link, int parameterSet, ConfigurationModel& model) {
    const auto set = static_cast<std::uint16_t>(parameterSet);
    // Points into the shared buffer, which each CopyToTransferWords call refills; the block is
    // therefore decoded before the table is requested.
    const auto* words = link.buffers.TransferWords.data();
    if (link.Exchange(link.BuildRequest(com232::Order::ReadBlock, set, 0)) != 1)
        return false;
    com232::CopyToTransferWords(link.buffers);
    WordsToBlock(words, model.block);
    const auto tableArgument = static_cast<std::uint16_t>(set + kTableArgumentOffset);
    // If this exchange fails, model already has the new block but still its old table, so after
    // false it is not a whole set.
    if (link.Exchange(link.BuildRequest(com232::Order::ReadBlock, tableArgument, 0)) != 1)
        return false;
    com232::CopyToTransferWords(link.buffers);
    WordsToTable(words, model.table);
    return true;
}

std::vector<WordDifference> ReadBackDifferences(const ConfigurationModel& expected,
                                                const ConfigurationModel& actual) {
    std::vector<WordDifference> differences = CompareConfigurations(expected, actual);
    for (int row = 0; row < kTeachRows; ++row) {
        // Spare words, from kStoredTeachWords up, follow the differences CompareConfigurations
        // found, with 0 as their third field.
        for (int w = kStoredTeachWords; w < kTeachWordsPerRow; ++w) {
            if (expected.teach(row, w) != actual.teach(row, w))
                differences.push_back({row, w, 0, QStringLiteral("spare word %1").arg(w),
                                       expected.teach(row, w), actual.teach(row, w)});
        }
    }
    return differences;
}

namespace {

// Both forms of the write; readBefore empty: the set is read first.
CheckedWrite Write(com232::Com232& link, const ConfigurationModel* readBefore,
                   const ConfigurationModel& wanted, const WritePlan& plan,
                   const WriteObserver& observer) {
    CheckedWrite write;
    WriteOutcome& outcome = write.outcome;
    outcome.plan = plan;
    Stages stages(outcome, observer);
    const int set = plan.parameterSet;
    ConfigurationModel expected;
    ConfigurationModel back;

    // The lambda is called on the spot so that a failing stage can leave with a plain return,
    // while the closing steps, the Done mark and AfterWrite, stay in one place for every path.
    const bool passed = [&] {
        if (!stages.Run(WriteStage::ReadBefore, [&] {
                if (!readBefore)
                    return ReadSet(link, set, write.before);
                write.before = *readBefore;
                return true;
            }))
            return false;
        expected = Expected(write.before, wanted, plan);
        // Runs ahead of the stop request for the first write, so this call does not promise that a
        // write follows. It gets expected, not the caller's wanted set.
        if (observer.BeforeFirstWrite)
            observer.BeforeFirstWrite(write.before, expected, plan);
        if (plan.block && !stages.Run(WriteStage::ParameterBlock, [&] {
                outcome.blockWritten = WriteBlock(link, set, expected.block);
                // Refused must look at the receive buffer now, before another exchange reuses it.
                // Without a valid header unanswered becomes true; an error reply of order 0 makes
                // it false.
                outcome.unanswered = !outcome.blockWritten && !Refused(link);
                return outcome.blockWritten;
            }))
            return false;
        if (plan.table && !stages.Run(WriteStage::TeachTable, [&] {
                outcome.tableWritten = WriteTable(link, set, expected.table);
                outcome.unanswered = !outcome.tableWritten && !Refused(link);
                return outcome.tableWritten;
            }))
            return false;
        // Runs whatever the plan contains and compares the whole set, so a change in a part that
        // was not written is caught too.
        if (!stages.Run(WriteStage::ReadBack, [&] {
                return ReadBackEqual(ReadSet(link, set, back), expected, back, outcome.differences);
            }))
            return false;
        if (plan.memoryTarget != Memory::Eeprom)
            return true;
        if (!stages.Run(WriteStage::EepromStore, [&] {
                // Set before the order goes out: if its reply is lost, the EEPROM may have
                // changed, and RollBack uses this flag to decide whether it must store again.
                outcome.storeAttempted = true;
                return outcome.stored = Store(link);
            }))
            return false;
        // Comparing again after a fresh load tests the EEPROM's content, not the RAM already found
        // equal.
        return stages.Run(WriteStage::EepromReadBack, [&] {
            return ReadBackEqual(LoadAndReadSet(link, set, back), expected, back,
                                 outcome.differences);
        });
    }();
    if (passed)
        outcome.reached = WriteStage::Done;
    if (observer.AfterWrite)
        observer.AfterWrite(write.before, outcome);
    return write;
}

} // namespace

CheckedWrite WriteChecked(com232::Com232& link, const ConfigurationModel& wanted,
                          const WritePlan& plan, const WriteObserver& observer) {
    return Write(link, nullptr, wanted, plan, observer);
}

CheckedWrite WriteCheckedOver(com232::Com232& link, const ConfigurationModel& before,
                              const ConfigurationModel& wanted, const WritePlan& plan,
                              const WriteObserver& observer) {
    return Write(link, &before, wanted, plan, observer);
}

// Ends at the first failing step and leaves the flags to tell how far it came. StopRequested and
// StagePassed are not called, so a stop request cannot interrupt it.
RollbackOutcome RollBack(com232::Com232& link, const CheckedWrite& write,
                         const WriteObserver& observer) {
    RollbackOutcome rollback;
    const WriteOutcome& outcome = write.outcome;
    if (!outcome.anythingWritten()) {
        rollback.asBefore = true;
        if (observer.AfterRollback)
            observer.AfterRollback(rollback);
        return rollback;
    }
    rollback.attempted = true;
    const int set = outcome.plan.parameterSet;
    [&] {
        // Both parts go back, whichever were written: a write that timed out
        // may have reached the sensor all the same.
        if ((outcome.plan.block && !WriteBlock(link, set, write.before.block)) ||
            (outcome.plan.table && !WriteTable(link, set, write.before.table)))
            return;
        rollback.written = true;
        ConfigurationModel back;
        // RAM must read back equal before the store below, or a wrong set would go into the
        // EEPROM.
        if (!ReadBackEqual(ReadSet(link, set, back), write.before, back, rollback.differences))
            return;
        if (!outcome.storeAttempted) {
            rollback.asBefore = true;
            return;
        }
        if (!Store(link))
            return;
        rollback.stored = true;
        rollback.asBefore = ReadBackEqual(LoadAndReadSet(link, set, back), write.before, back,
                                          rollback.differences);
    }();
    if (observer.AfterRollback)
        observer.AfterRollback(rollback);
    return rollback;
}

QString StageName(WriteStage stage) {
    switch (stage) {
    case WriteStage::ReadBefore:
        return QStringLiteral("readBefore");
    case WriteStage::ParameterBlock:
        return QStringLiteral("parameterBlock");
    case WriteStage::TeachTable:
        return QStringLiteral("teachTable");
    case WriteStage::ReadBack:
        return QStringLiteral("readBack");
    case WriteStage::EepromStore:
        return QStringLiteral("eepromStore");
    case WriteStage::EepromReadBack:
        return QStringLiteral("eepromReadBack");
    case WriteStage::Done:
        break;
    }
    // Done leaves the switch and ends here. There is no default case, so a compiler can warn when
    // a new stage has no name.
    return QStringLiteral("done");
}

QString StageText(WriteStage stage) {
    switch (stage) {
    case WriteStage::ReadBefore:
        return QStringLiteral("READING THE SENSOR'S SET");
    case WriteStage::ParameterBlock:
        return QStringLiteral("PARAMETER BLOCK");
    case WriteStage::TeachTable:
        return QStringLiteral("TEACH TABLE");
    case WriteStage::ReadBack:
        return QStringLiteral("READ BACK");
    case WriteStage::EepromStore:
        return QStringLiteral("EEPROM STORE");
    case WriteStage::EepromReadBack:
        return QStringLiteral("EEPROM READ BACK");
    case WriteStage::Done:
        break;
    }
    return QStringLiteral("DONE");
}

// Builds the reason first, then a list of the parts the plan asked for. A RAM write whose block
// was answered and whose table timed out gives NOT SENT, TEACH TABLE FAILED: PARAMETER BLOCK
// WRITTEN, TEACH TABLE UNANSWERED.
QString WriteOutcomeText(const WriteOutcome& outcome) {
    const bool eeprom = outcome.plan.memoryTarget == Memory::Eeprom;
    if (outcome.succeeded())
        return eeprom ? QStringLiteral("SENT TO EEPROM, READ BACK EQUAL")
                      : QStringLiteral("SENT TO RAM, READ BACK EQUAL");
    QString why;
    const auto count = outcome.differences.size();
    // A stop comes first because its stage never ran. After it, a count above 0 means a read back
    // arrived but differed, and 0 means that an exchange failed.
    if (outcome.stopped)
        why = QStringLiteral("STOPPED BEFORE ") + StageText(outcome.reached);
    else if (count > 0)
        why = StageText(outcome.reached) +
              (count == 1 ? QStringLiteral(" DIFFERS IN 1 WORD")
                          : QStringLiteral(" DIFFERS IN %1 WORDS").arg(count));
    else
        why = StageText(outcome.reached) + QStringLiteral(" FAILED");
    // A write without an answer may have reached the sensor all the same.
    const auto part = [&outcome](const char* name, bool written, WriteStage stage) {
        const QString text = QString::fromLatin1(name);
        if (written)
            return text + QStringLiteral(" WRITTEN");
        // One flag serves the whole outcome, so the stage reached tells which part it belongs to:
        // after an unanswered block, the table is still NOT WRITTEN.
        if (outcome.unanswered && outcome.reached == stage)
            return text + QStringLiteral(" UNANSWERED");
        return text + QStringLiteral(" NOT WRITTEN");
    };
    QStringList parts;
    if (outcome.plan.block)
        parts << part("PARAMETER BLOCK", outcome.blockWritten, WriteStage::ParameterBlock);
    if (outcome.plan.table)
        parts << part("TEACH TABLE", outcome.tableWritten, WriteStage::TeachTable);
    if (eeprom)
        parts << (outcome.stored ? QStringLiteral("EEPROM STORED")
                                 : QStringLiteral("EEPROM NOT STORED"));
    return QStringLiteral("NOT SENT, %1: %2").arg(why, parts.join(QStringLiteral(", ")));
}

QString RollbackOutcomeText(const RollbackOutcome& outcome) {
    if (!outcome.attempted)
        return QStringLiteral("NOTHING WRITTEN, THE SENSOR HOLDS THE EARLIER SET");
    if (outcome.asBefore)
        return QStringLiteral("ROLLED BACK, THE SENSOR HOLDS THE EARLIER SET");
    const QString text =
        QStringLiteral("ROLLBACK FAILED, THE SENSOR DOES NOT HOLD THE EARLIER SET");
    // No differences here means an exchange failed before a comparison could find any, so there is
    // no count to add.
    const auto count = outcome.differences.size();
    if (count == 0)
        return text;
    return text + (count == 1 ? QStringLiteral(" (1 WORD DIFFERS)")
                              : QStringLiteral(" (%1 WORDS DIFFER)").arg(count));
}

} // namespace config
