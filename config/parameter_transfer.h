// SEND and GET: the configuration model of one parameter set to and from the
// sensor's RAM or EEPROM, or through the parameter file.
#pragma once

#include "config/checked_write.h"
#include "config/parameter_model.h"
#include "link/com232.h"

#include <functional>

namespace config {

// What the panels do around a transfer; each may be empty.
struct TransferHooks {
    std::function<void()> ControlsToModel;   // before a send to the sensor
    std::function<void()> ShowModel;         // after a complete get from the sensor
    std::function<bool()> SaveParameterFile; // send with the FILE target: true when written
    std::function<bool()> LoadParameterFile; // get with the FILE source: true when read whole
    WriteObserver write;                     // around a send to the sensor
};

// Writes the model to RAM and, for EEPROM, stores RAM into EEPROM, through
// WriteChecked: the set is read first, RAM read back and compared, only a
// set that read back equal is stored, the EEPROM read back. Plausibility
// notices are reported and show as read-back differences. 1 when every
// stage passed, -1 otherwise. With the FILE target: 1 when the file was
// written, else -1.
int Send(com232::Com232& link, ConfigurationModel& model, int memoryTarget, int parameterSet,
         const TransferHooks& hooks);

// Writes only the teach table of the set the same way; the parameter block
// stays as the sensor holds it.
int SendTeachTable(com232::Com232& link, const TeachTable& table, int memoryTarget,
                   int parameterSet, const WriteObserver& observer = {});

// Reads block and table of the set from RAM (orders 2), for EEPROM after
// loading EEPROM into RAM (order 4). What arrived before a failed exchange
// stays in the model. 1 when both reads arrived, -1 otherwise. With the FILE
// source: 1 when every item of the file was read, else -1.
int Get(com232::Com232& link, ConfigurationModel& model, int memoryTarget, int parameterSet,
        const TransferHooks& hooks);

} // namespace config
