// Checked writes against the simulator: each stage failing in turn, with
// and without the rollback, and what the sensor's RAM and EEPROM hold
// afterwards.
#include "config/checked_write.h"
#include "sim_link.h"

#include <gtest/gtest.h>

namespace {

using config::ConfigurationModel;
using config::WriteStage;
using config::Memory::Eeprom;
using config::Memory::Ram;
using testsupport::SimLink;

// What a part of the sensor holds: the set it held before the write, the
// set written, or something else.
enum class Holds { Before, New, Other };

// RAM is judged in two parts because block and table go out in separate orders, so one can be new
// while the other is still old. The EEPROM is judged as one model, since a store takes the whole
// set.
struct Holdings {
    Holds ramBlock;
    Holds ramTable;
    Holds eeprom;
    friend bool operator==(const Holdings&, const Holdings&) = default;
};

// One row drives two runs, one without and one with a rollback. The fields from reached to
// differences must match WriteOutcome in both; after belongs to the first run, while
// rollbackAttempted, asBefore and afterRollback belong to the second.
struct StageCase {
    const char* name;
    QStringList simOptions;
    int memory;
    bool implausiblePower; // the sensor puts its default in place of the POWER sent
    WriteStage reached;
    bool blockWritten;
    bool tableWritten;
    bool stored;
    // Words that came back other than sent. It stays 0 when a stage fails before its read back, so
    // 0 alone does not mean that the write succeeded.
    std::size_t differences;
    Holdings after;         // without a rollback
    bool rollbackAttempted; // whether the rollback had anything to write (an undo after success)
    bool asBefore;          // what the rollback found
    Holdings afterRollback;
    bool unanswered; // the failed write got no answer
};

const QString kFault = QStringLiteral("--fault");
const QString kError = QStringLiteral("error1");
const QString kOrder = QStringLiteral("--fault-order");
const QString kAfter = QStringLiteral("--fault-after");

// Block and table are both written with order 1, so a fault on order 1 hits the block first;
// --fault-after 1 lets the block pass and hits the table instead. A fault on order 3 hits the
// EEPROM store. The rows follow the order of the stages, and a part behind the failing stage is
// expected to hold Before.
const StageCase kStageCases[] = {
    {"block write fails",
     {kFault, kError, kOrder, "1"},
     Eeprom,
     false,
     WriteStage::ParameterBlock,
     false,
     false,
     false,
     0,
     {Holds::Before, Holds::Before, Holds::Before},
     false,
     true,
     {Holds::Before, Holds::Before, Holds::Before},
     false},
    // No answer to the block write: the sensor took it all the same.
    {"block write unanswered",
     {kFault, QStringLiteral("drop"), kOrder, "1"},
     Eeprom,
     false,
     WriteStage::ParameterBlock,
     false,
     false,
     false,
     0,
     {Holds::New, Holds::Before, Holds::Before},
     true,
     true,
     {Holds::Before, Holds::Before, Holds::Before},
     true},
    {"table write fails",
     {kFault, kError, kOrder, "1", kAfter, "1"},
     Eeprom,
     false,
     WriteStage::TeachTable,
     true,
     false,
     false,
     0,
     {Holds::New, Holds::Before, Holds::Before},
     true,
     true,
     {Holds::Before, Holds::Before, Holds::Before},
     false},
    {"read back differs",
     {},
     Eeprom,
     true,
     WriteStage::ReadBack,
     true,
     true,
     false,
     1,
     {Holds::Other, Holds::New, Holds::Before},
     true,
     true,
     {Holds::Before, Holds::Before, Holds::Before},
     false},
    {"store fails",
     {kFault, kError, kOrder, "3"},
     Eeprom,
     false,
     WriteStage::EepromStore,
     true,
     true,
     false,
     0,
     {Holds::New, Holds::New, Holds::Before},
     true,
     true,
     {Holds::Before, Holds::Before, Holds::Before},
     false},
    // The faulty store changes the earlier set as well: the rollback says so.
    {"store changes a word",
     {QStringLiteral("--store-changes-word"), "2"},
     Eeprom,
     false,
     WriteStage::EepromReadBack,
     true,
     true,
     true,
     1,
     {Holds::Other, Holds::New, Holds::Other},
     true,
     false,
     {Holds::Other, Holds::Before, Holds::Other},
     false},
    {"RAM written and read back",
     {},
     Ram,
     false,
     WriteStage::Done,
     true,
     true,
     false,
     0,
     {Holds::New, Holds::New, Holds::Before},
     true,
     true,
     {Holds::Before, Holds::Before, Holds::Before},
     false},
    {"EEPROM stored and read back",
     {},
     Eeprom,
     false,
     WriteStage::Done,
     true,
     true,
     true,
     0,
     {Holds::New, Holds::New, Holds::New},
     true,
     true,
     {Holds::Before, Holds::Before, Holds::Before},
     false},
};

// Before is tested first, so a part that the write left equal to the old set counts as Before and
// can never show as New. A test that expects New must therefore change at least one word in that
// part.
template <typename Part> Holds Compare(const Part& part, const Part& before, const Part& written) {
    if (part == before)
        return Holds::Before;
    return part == written ? Holds::New : Holds::Other;
}

class CheckedWriteTest : public SimLink {
protected:
    // What set 0 of RAM and of the EEPROM hold (the EEPROM by loading it).
    Holdings Read(const ConfigurationModel& before, const ConfigurationModel& written) {
        // The order matters: RAM is read first, because LoadEeprom copies the stored set over set
        // 0 of RAM and the second ReadSet then reads that copy. Afterwards RAM no longer holds
        // what the write left there, so Read has to be the last step of a run.
        ConfigurationModel ram;
        ConfigurationModel eeprom;
        EXPECT_TRUE(config::ReadSet(*link, 0, ram));
        EXPECT_EQ(link->Exchange(link->BuildRequest(com232::Order::LoadEeprom, 0, 0)), 1);
        EXPECT_TRUE(config::ReadSet(*link, 0, eeprom));
        return {Compare(ram.block, before.block, written.block),
                Compare(ram.table, before.table, written.table), Compare(eeprom, before, written)};
    }
};

TEST_F(CheckedWriteTest, EachStageFailingInTurnLeavesWhatTheOutcomeSaysAndTheRollbackUndoesIt) {
    phaseLimit = std::chrono::milliseconds(1000); // the unanswered write waits this long
    for (const StageCase& c : kStageCases) {
        // The two runs cannot share one sensor state, as Read ends by loading the EEPROM into RAM.
        // Each run therefore calls Start and takes its own copy of the set held before.
        for (const bool rollBack : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rollBack ? ", rolled back" : ""));
            Start(c.simOptions);
            ConfigurationModel sensor;
            ASSERT_TRUE(config::ReadSet(*link, 0, sensor));
            ConfigurationModel wanted = sensor;
            // In the implausible case the sensor swaps 1001 for its default, so one word differs.
            // The block is then Other: POWER is not what was written, and AVERAGE is no longer
            // what was there before.
            wanted.word(config::Word::Power) = c.implausiblePower ? 1001 : 777;
            wanted.word(config::Word::Average) = 40;
            // Changes near both ends of the table; row 30, word 7 is its very last word. With
            // POWER and AVERAGE above, both parts differ from the old set, which Compare needs to
            // tell New from Before.
            wanted.teach(3, 0) = 1234;
            wanted.teach(30, 7) = 0xA5A5; // the spare word goes the same way

            // Records the callbacks in the order they come, so that a missing, repeated or swapped
            // call shows up in one comparison.
            QStringList seen;
            config::WriteObserver observer;
            observer.BeforeFirstWrite = [&](const ConfigurationModel& before,
                                            const ConfigurationModel& next,
                                            const config::WritePlan& plan) {
                EXPECT_EQ(before, sensor);
                EXPECT_EQ(next, wanted);
                EXPECT_EQ(plan.memoryTarget, c.memory);
                seen << QStringLiteral("before");
            };
            observer.AfterWrite = [&](const ConfigurationModel& before,
                                      const config::WriteOutcome& outcome) {
                EXPECT_EQ(before, sensor);
                EXPECT_EQ(outcome.reached, c.reached);
                seen << QStringLiteral("after");
            };
            // The plan reads: memory target, set 0, write the block, write the table.
            const config::CheckedWrite write =
                config::WriteChecked(*link, wanted, {c.memory, 0, true, true}, observer);
            const config::WriteOutcome& outcome = write.outcome;

            // Both callbacks run exactly once whatever stage fails, so an observer can rely on
            // AfterWrite to close what BeforeFirstWrite opened.
            EXPECT_EQ(seen, (QStringList{"before", "after"}));
            EXPECT_EQ(write.before, sensor);
            EXPECT_EQ(outcome.reached, c.reached);
            EXPECT_EQ(outcome.succeeded(), c.reached == WriteStage::Done);
            EXPECT_EQ(outcome.blockWritten, c.blockWritten);
            EXPECT_EQ(outcome.tableWritten, c.tableWritten);
            EXPECT_EQ(outcome.stored, c.stored);
            EXPECT_FALSE(outcome.stopped);
            EXPECT_EQ(outcome.unanswered, c.unanswered);
            EXPECT_EQ(outcome.differences.size(), c.differences);
            // Without a rollback the sensor is inspected at once. In the other run this must wait
            // until after RollBack, because Read would replace the RAM that RollBack has to
            // restore.
            if (!rollBack) {
                EXPECT_EQ(Read(sensor, wanted), c.after);
                continue;
            }
            // RollBack gets the whole CheckedWrite, which carries the set held before along with
            // the outcome.
            const config::RollbackOutcome rollback = config::RollBack(*link, write);
            EXPECT_EQ(rollback.attempted, c.rollbackAttempted);
            EXPECT_EQ(rollback.asBefore, c.asBefore);
            EXPECT_EQ(Read(sensor, wanted), c.afterRollback);
        }
    }
}

// The simulator alters word 2 of the block while storing. Counting from 0 that is AVERAGE, so the
// 40 that was sent comes back from the EEPROM as 41.
TEST_F(CheckedWriteTest, TheReadBackNamesTheWordsThatCameBackOther) {
    Start({QStringLiteral("--store-changes-word"), QStringLiteral("2")});
    ConfigurationModel wanted;
    ASSERT_TRUE(config::ReadSet(*link, 0, wanted));
    wanted.word(config::Word::Average) = 40;

    const config::WriteOutcome outcome =
        config::WriteChecked(*link, wanted, {Eeprom, 0, true, true}).outcome;

    // Must be an ASSERT: front() on an empty list is undefined, so the test has to end here if no
    // difference was found.
    ASSERT_EQ(outcome.differences.size(), 1u);
    const config::WordDifference& d = outcome.differences.front();
    EXPECT_EQ(config::DifferencePlace(d), QStringLiteral("AVERAGE"));
    EXPECT_EQ(d.first, 40);
    EXPECT_EQ(d.second, 41);
    EXPECT_EQ(config::WriteOutcomeText(outcome),
              QStringLiteral("NOT SENT, EEPROM READ BACK DIFFERS IN 1 WORD: PARAMETER BLOCK "
                             "WRITTEN, TEACH TABLE WRITTEN, EEPROM STORED"));
}

// StopRequested turns true as soon as ParameterBlock has been reported as passed, so the next
// question between two stages ends the write with the block new and the table old.
TEST_F(CheckedWriteTest, AStopBetweenStagesEndsTheWriteAfterTheStageThatRan) {
    Start();
    ConfigurationModel wanted;
    ASSERT_TRUE(config::ReadSet(*link, 0, wanted));
    const ConfigurationModel before = wanted;
    wanted.word(config::Word::Power) = 777;
    wanted.teach(0, 0) = 4321;
    QList<WriteStage> passed;
    config::WriteObserver observer;
    observer.StagePassed = [&passed](WriteStage stage) { passed << stage; };
    observer.StopRequested = [&passed] { return passed.contains(WriteStage::ParameterBlock); };
    // Marks the orders sent so far, so that the ReadSet above stays out of the list compared
    // below.
    ordersBefore = Orders().size();

    const config::CheckedWrite write =
        config::WriteChecked(*link, wanted, {Eeprom, 0, true, true}, observer);

    EXPECT_EQ(passed, (QList<WriteStage>{WriteStage::ReadBefore, WriteStage::ParameterBlock}));
    EXPECT_TRUE(write.outcome.stopped);
    // After a stop, reached names the stage that was about to run, not the last one that did.
    EXPECT_EQ(write.outcome.reached, WriteStage::TeachTable);
    // Block and table of set 0 are read as 0 and 2, then the block is written: 17 words of 2 bytes
    // make 34. No second order 1 follows, so the table was never sent.
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0", "1 0 34"}));
    EXPECT_EQ(config::WriteOutcomeText(write.outcome),
              QStringLiteral("NOT SENT, STOPPED BEFORE TEACH TABLE: PARAMETER BLOCK WRITTEN, "
                             "TEACH TABLE NOT WRITTEN, EEPROM NOT STORED"));
    const config::RollbackOutcome rollback = config::RollBack(*link, write);
    EXPECT_TRUE(rollback.asBefore);
    EXPECT_EQ(Read(before, wanted), (Holdings{Holds::Before, Holds::Before, Holds::Before}));
}

// The plan has the block switched off, so the zeros in wanted.block may neither be sent nor count
// as a difference in the read back.
TEST_F(CheckedWriteTest, ATeachTableWriteLeavesTheBlockAsTheSensorHoldsIt) {
    Start();
    ConfigurationModel before;
    ASSERT_TRUE(config::ReadSet(*link, 1, before));
    ConfigurationModel wanted; // a block of zeros that must not be written
    wanted.table = before.table;
    wanted.teach(7, 1) = 999;
    ordersBefore = Orders().size();

    const config::CheckedWrite write = config::WriteChecked(*link, wanted, {Ram, 1, false, true});

    EXPECT_TRUE(write.outcome.succeeded());
    // Set 1 uses 1 for its block and 3 for its table. Both are read before and after, but only the
    // table is written: 31 rows of 8 words of 2 bytes make 496. With Ram as the target no store
    // follows.
    EXPECT_EQ(NewOrders(), (QStringList{"2 1 0", "2 3 0", "1 3 496", "2 1 0", "2 3 0"}));
    EXPECT_EQ(config::WriteOutcomeText(write.outcome),
              QStringLiteral("SENT TO RAM, READ BACK EQUAL"));
    ConfigurationModel ram;
    ASSERT_TRUE(config::ReadSet(*link, 1, ram));
    EXPECT_EQ(ram.block, before.block);
    EXPECT_EQ(ram.table, wanted.table);
}

} // namespace
