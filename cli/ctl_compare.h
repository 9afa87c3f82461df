// Reading a parameter file to compare it with the sensor or another file
// (verify, diff, guard).
#pragma once

#include "cli/ctl_context.h"
#include "config/parameter_file.h"
#include "config/parameter_model.h"

#include <QString>

#include <vector>

namespace cli {

// One side of a comparison: the words and the file's values outside 0 to
// 65535 (which are differences whatever the other side holds).
struct Compared {
    config::ConfigurationModel model;
    std::vector<config::ValueOutOfRange> outOfRange;
};

// Reads a parameter file for a comparison. False (reported) when it cannot
// be read, is no parameter file of this program's version, or has items
// that cannot be read; with force, the last two only warn and such items
// take their defaults, as for send --force.
bool ReadForComparison(CommandContext& context, const QString& path, bool force,
                       Compared& compared);

} // namespace cli
