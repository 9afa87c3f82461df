// The EEPROM image on disk: a small text file, one line per item,
//   kalvoro3-sim eeprom 1
//   set0.block <17 decimal words>
//   set0.table <248 decimal words>
//   set1.block ... / set1.table ...
//   factors <3 words>
//   offsets <3 words>
// Items missing or unreadable keep their factory value.
#pragma once

#include "sim/sensor_state.h"

#include <QString>

namespace sim {

// Reads the image; a missing file is created with the factory contents.
// Returns false (with a reason) only when the file cannot be written.
bool LoadOrCreateEeprom(const QString& path, SensorMemory& memory, QString* error);
bool SaveEeprom(const QString& path, const SensorMemory& memory, QString* error);

QByteArray FormatEeprom(const SensorMemory& memory);
SensorMemory ParseEeprom(const QByteArray& text);

} // namespace sim
