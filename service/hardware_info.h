// The hardware-information file for the supplier's service: program and
// firmware versions, the sensor's 256-word hardware record, calibration
// factors, offsets, parameter block and teach table, in one settings file of
// the program's dialect. Also the access value that order 194 carries.
#pragma once

#include "config/parameter_model.h"
#include "config/parameter_transfer.h"
#include "config/settings_file.h"
#include "service/service_orders.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace toolkit {
class Dialogs;
}

namespace service {

inline constexpr const char* kHardwareFileType = "Hardware Initial File";
inline constexpr const char* kFirmwareVersionTag = "FIRMWARE VERSION:";
inline constexpr const char* kHardwareInfoSection = "HARDWARE INFO";
inline constexpr const char* kDataTag = "DATA";
inline constexpr const char* kCalibrationFactorSection = "CALIBRATION FACTOR";
inline constexpr const char* kOffsetSection = "OFFSET";

// The access value lives in the installation file beside the service
// password: section "SERVICE", item "HARDWARE ACCESS VALUE" (decimal).
inline constexpr const char* kAccessValueItem = "HARDWARE ACCESS VALUE";
std::uint16_t DefaultAccessValue();
// The installation's access value; the default when the file or the item is
// missing or the item is not a number from 0 to 65535.
std::uint16_t ReadAccessValue(const QString& installationPath);

// The record as text: every word as four upper-case hex digits, word 0
// first, no separators (1024 characters).
std::string HardwareDataText(const HardwareRecord& record);

struct HardwareInfoContents {
    QByteArray firmwareVersion;
    HardwareRecord record{};
    Triple factors{};
    Triple offsets{};
    config::ConfigurationModel model;
};

// The file's settings object, sections and items in their fixed order.
config::SettingsFile HardwareInfoObject(const HardwareInfoContents& contents);

// The shell's parameter transfer as the export uses it: references to the
// shell's own MemoryTarget and ParameterSet, and its transfer hooks.
struct ParameterSource {
    int& memoryTarget;
    const int& parameterSet;
    config::TransferHooks hooks;
};

// GET of the current set from RAM: MemoryTarget is RAM during the read and
// back to its value afterwards, whatever the read came to.
int ReadParametersFromRam(com232::Com232& link, config::ConfigurationModel& model,
                          ParameterSource& source);

// What the export needs from the pages.
struct HardwareExportHooks {
    std::function<int()> ReadParameters;  // step 1: the RAM read above
    std::function<int()> ReadCalibration; // step 2: get CF, which fills the boxes
    // After the file was chosen: controls to model, the CF and offset boxes.
    std::function<HardwareInfoContents()> Contents;
    std::function<void(const QString& text)> AppendStatus;
};

enum class ExportResult { LinkFault, NotSelected, Saved, WriteFailed };

// The three reads (ending at the first that clears LinkOk), the file
// selection (rememberedPath: start directory, and the chosen path after),
// the file written atomically and the status lines: where it was saved, or
// where it could not be saved and why.
ExportResult ExportHardwareInfo(com232::Com232& link, toolkit::Dialogs& dialogs,
                                std::uint16_t accessValue, QString& rememberedPath,
                                const HardwareExportHooks& hooks);

} // namespace service
