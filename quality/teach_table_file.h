// The teach table the statistics are judged against, from a parameter file
// (kalvoro3ctl review --spc --teach FILE and the shift report).
#pragma once

#include "config/parameter_model.h"

#include <QString>

#include <optional>

namespace quality {

// The file's parameter block (for its calculation mode) and teach table;
// none, with the reason in *problem, when the file cannot be read, is no
// parameter file of this program's version, or has items that cannot be read.
std::optional<config::ConfigurationModel> ReadTeachTableFile(const QString& path, QString* problem);

} // namespace quality
