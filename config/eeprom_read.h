// The EEPROM's set without losing the RAM's: the sensor gives its EEPROM
// only by loading it into RAM (order 4), so the RAM sets are read first and
// written back afterwards, each write checked.
#pragma once

#include "config/checked_write.h"
#include "config/parameter_model.h"
#include "link/com232.h"

#include <QString>

#include <optional>

namespace config {

struct EepromRead {
    bool loaded = false;      // the EEPROM was loaded into RAM
    bool read = false;        // the EEPROM's set arrived
    bool ramRestored = false; // RAM holds its sets again, read back equal
    // The write back of a RAM set that failed, when one did.
    std::optional<WriteOutcome> failedRestore;
};

// Reads both RAM sets, loads the EEPROM into RAM, reads set parameterSet
// into eeprom and, unless keepEepromInRam, writes back each RAM set the
// load changed (checked, through observer). What failed is reported on the
// link.
EepromRead ReadEeprom(com232::Com232& link, int parameterSet, bool keepEepromInRam,
                      ConfigurationModel& eeprom, const WriteObserver& observer = {});

// "RAM KEPT: ITS SET WAS WRITTEN BACK AND READ BACK EQUAL", or what is left
// in RAM.
QString EepromReadText(const EepromRead& read, bool keepEepromInRam);

} // namespace config
