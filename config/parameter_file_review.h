// GET with the FILE source: the file is read aside first, and the operator
// sees how it differs from the sensor's configuration (and whether it came
// from a sensor of another firmware) before it replaces the panels'.
#pragma once

#include "config/parameter_file.h"

namespace config {

// The file dialog, the header questions and the reports as for
// LoadParameterFileWithDialog, then the differences from sensor as a list
// ("NAME: sensor V, file W") to accept or cancel; no list when the file
// holds the sensor's configuration and names no other firmware, nor when no
// sensor's configuration is known (sensor null). Accepted, the file's set
// goes into model and showModel runs; cancelled, model is left as it was
// (Cancelled). sensorFirmware empty: no firmware to compare.
LoadOutcome LoadParameterFileAfterReview(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                         ConfigurationModel& model,
                                         const ConfigurationModel* sensor,
                                         const QString& sensorFirmware,
                                         const std::function<void()>& showModel);

// The question's text above the list.
QString ReviewText(const QString& path, std::size_t differences, const QString& fileFirmware,
                   const QString& sensorFirmware);

} // namespace config
