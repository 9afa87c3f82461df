// HARDWARE FILE: the hardware-information file from the sensor's RAM
// parameters, calibration factors and offsets, read into the panels first.
#pragma once

namespace pages {
struct PageContext;
}

namespace service {

// CBF_ButtonGenHwInfoFile: asks before it discards unsent changes, then
// reads, asks for the file and writes it inside an operation that owns the
// link. Nothing while another operation runs.
void GenerateHardwareInfoFile(pages::PageContext& context);

} // namespace service
