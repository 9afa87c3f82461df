// SEND and GET: the configuration model of one parameter set to and from the
// sensor's RAM or EEPROM, or through the parameter file.
#pragma once

#include "config/parameter_model.h"
#include "link/com232.h"

#include <functional>

namespace config {

// Plausibility notices of the sensor, each preceded by "INFO!\n" and the count.
namespace TransferText {
inline constexpr const char* RamNotPlausible =
    " PARAMETER IN RAM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!";
inline constexpr const char* EepromNotPlausible =
    " PARAMETER FROM EEPROM DID NOT PASS PLAUSIBILITY CHECK AND WERE SET TO DEFAULT VALUE!";
} // namespace TransferText

// What the panels do around a transfer; each may be empty.
struct TransferHooks {
    std::function<void()> ControlsToModel;   // before a send to the sensor
    std::function<void()> ShowModel;         // after a complete get from the sensor
    std::function<bool()> SaveParameterFile; // send with the FILE target: true when written
    std::function<bool()> LoadParameterFile; // get with the FILE source: true when read whole
};

// Writes the model to RAM (orders 1 with the block and the table) and, for
// EEPROM, stores RAM into EEPROM (order 3). Plausibility notices are reported
// and the send goes on. 1 when every write was answered, -1 after a failed
// exchange (already reported); the outcome of order 3 is not examined. With
// the FILE target: 1 when the file was written, else -1.
int Send(com232::Com232& link, ConfigurationModel& model, int memoryTarget, int parameterSet,
         const TransferHooks& hooks);

// Writes only the teach table of the set to RAM (order 1, argument set + 2)
// and, for EEPROM, stores RAM into EEPROM (order 3); the second half of Send.
int SendTeachTable(com232::Com232& link, const TeachTable& table, int memoryTarget,
                   int parameterSet);

// Reads block and table of the set from RAM (orders 2), for EEPROM after
// loading EEPROM into RAM (order 4). What arrived before a failed exchange
// stays in the model. 1 when both reads arrived, -1 otherwise. With the FILE
// source: 1 when every item of the file was read, else -1.
int Get(com232::Com232& link, ConfigurationModel& model, int memoryTarget, int parameterSet,
        const TransferHooks& hooks);

} // namespace config
