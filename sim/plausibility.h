// The sensor's plausibility check: every word outside its accepted range is
// set to its default, and the number of words changed is the result.
#pragma once

#include "sim/sensor_state.h"

namespace sim {

int CheckParameterBlock(ParameterBlock& block);
int CheckTeachTable(TeachTable& table);
int CheckFactors(Triple& factors);
int CheckOffsets(Triple& offsets);

// Checks both sets of a memory image (blocks and tables); calibration is not counted.
int CheckParameterSets(SensorMemory& memory);

} // namespace sim
