// The one path of every write of a parameter block and teach table to the
// sensor: the set the sensor holds is read first (kept for a rollback), the
// block and the table are written, RAM is read back and compared word by
// word, and only a set that read back equal is stored into the EEPROM, which
// is then loaded and read back in turn. The outcome names the stage reached.
#pragma once

#include "config/parameter_compare.h"
#include "config/parameter_model.h"
#include "link/com232.h"

#include <QString>

#include <functional>
#include <vector>

namespace config {

// Plausibility notices of the sensor, each preceded by "INFO!\n" and the count.
namespace TransferText {
inline constexpr const char* RamNotPlausible =
    " PARAMETER IN RAM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!";
inline constexpr const char* EepromNotPlausible =
    " PARAMETER FROM EEPROM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!";
} // namespace TransferText

// Reports a non-zero plausibility count from the last response argument
// ("INFO!\n", the count, the text); the transfer goes on.
void CheckPlausibility(com232::Com232& link, const char* text);

// The stages of a checked write, in the order they run.
enum class WriteStage {
    ReadBefore,     // reading the set the sensor holds
    ParameterBlock, // writing the parameter block into RAM
    TeachTable,     // writing the teach table into RAM
    ReadBack,       // reading RAM back and comparing
    EepromStore,    // storing RAM into the EEPROM
    EepromReadBack, // loading the EEPROM into RAM, reading it back and comparing
    Done,           // every stage passed
};

// What a write is to put into the sensor.
struct WritePlan {
    int memoryTarget = Memory::Ram; // Memory::Ram or Memory::Eeprom
    int parameterSet = 0;
    bool block = true; // false: the teach table only (teach)
    bool table = true; // false: the parameter block only
};

struct WriteOutcome {
    WritePlan plan;
    WriteStage reached = WriteStage::ReadBefore; // Done, or the stage that failed
    bool blockWritten = false;
    bool tableWritten = false;
    bool storeAttempted = false;
    bool stored = false;
    bool stopped = false; // a stop request ended the write between two stages
    // The failed write got no answer (a time-out, a bad or lost reply), so the
    // sensor may have carried it out; a write it refused with an error reply
    // it did not.
    bool unanswered = false;
    // Where the set read back differs from the set written (ReadBack or
    // EepromReadBack failed): first what was sent, second what came back.
    std::vector<WordDifference> differences;

    bool succeeded() const { return reached == WriteStage::Done; }
    // Whether anything may have reached the sensor (then a rollback has work
    // to do).
    bool anythingWritten() const {
        return blockWritten || tableWritten || storeAttempted || unanswered;
    }
};

struct RollbackOutcome {
    bool attempted = false; // false: nothing had been written, the sensor is as it was
    bool written = false;   // every write of the rollback was answered
    bool stored = false;    // the EEPROM got the earlier set again (when the store was part)
    bool asBefore = false;  // the sensor reads back the earlier set
    std::vector<WordDifference> differences; // earlier set against what was read back
};

// What a caller wants to know around a write; every member may be empty.
struct WriteObserver {
    // Before the first write: the set read from the sensor, the set to be
    // written and the plan (memory target, set).
    std::function<void(const ConfigurationModel& before, const ConfigurationModel& wanted,
                       const WritePlan& plan)>
        BeforeFirstWrite;
    // Once the write ends, whatever its stage (before is empty when it
    // could not be read).
    std::function<void(const ConfigurationModel& before, const WriteOutcome& outcome)> AfterWrite;
    // Once a rollback ends.
    std::function<void(const RollbackOutcome& outcome)> AfterRollback;
    // Each stage as it passes (for a progress line).
    std::function<void(WriteStage passed)> StagePassed;
    // Asked between two stages: true ends the write there.
    std::function<bool()> StopRequested;
};

// A write and the set it replaced.
struct CheckedWrite {
    ConfigurationModel before; // as read before the first write
    WriteOutcome outcome;
};

// Writes wanted as the plan says (words the plan leaves out are written as
// the sensor holds them). Plausibility notices of the sensor are reported on
// the link as before and show as read-back differences.
CheckedWrite WriteChecked(com232::Com232& link, const ConfigurationModel& wanted,
                          const WritePlan& plan, const WriteObserver& observer = {});

// The same when the caller has just read the set (before) from the sensor:
// the ReadBefore stage takes it instead of reading again.
CheckedWrite WriteCheckedOver(com232::Com232& link, const ConfigurationModel& before,
                              const ConfigurationModel& wanted, const WritePlan& plan,
                              const WriteObserver& observer = {});

// Writes the earlier set back after a failed write (RAM, and the EEPROM when
// the store was attempted), reads it back and says whether the sensor is as
// it was. Nothing is written when the write wrote nothing.
RollbackOutcome RollBack(com232::Com232& link, const CheckedWrite& write,
                         const WriteObserver& observer = {});

// Every word in which actual differs from expected, the spare teach words too.
std::vector<WordDifference> ReadBackDifferences(const ConfigurationModel& expected,
                                                const ConfigurationModel& actual);

// Reads block and table of one set from RAM; false after a failed exchange
// (reported on the link).
bool ReadSet(com232::Com232& link, int parameterSet, ConfigurationModel& model);

// JSON and text name of a stage: "readBefore", "parameterBlock", ...
QString StageName(WriteStage stage);
// The stage for the operator: "PARAMETER BLOCK", "TEACH TABLE", ...
QString StageText(WriteStage stage);

// One line for the status box, the foot line and stderr:
// "SENT TO RAM, READ BACK EQUAL", or what failed and what was written.
QString WriteOutcomeText(const WriteOutcome& outcome);
// "ROLLED BACK, THE SENSOR HOLDS THE EARLIER SET" or what is left.
QString RollbackOutcomeText(const RollbackOutcome& outcome);

} // namespace config
