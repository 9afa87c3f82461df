/*
 * Gets the installation's access value and exports a settings file that describes the connected
 * sensor. The export runs the parameter read, the calibration read and the record read over one
 * link, asks for a path, then builds the settings object and writes it. The shared LinkOk flag
 * carries a failure from step to step: it is raised once at the start and tested after each read,
 * so the file dialog appears only when all three reads have left it set.
 */
#include "service/hardware_info.h"

#include "config/parameter_file.h"
#include "link/com232.h"
#include "sensor/sensor_facts.h"
#include "service/service_texts.h"
#include "toolkit/dialogs.h"

#include <QFileInfo>
#include <cstdio>

namespace service {

namespace {
constexpr const char* kInstallationServiceSection = "SERVICE";
}

std::uint16_t DefaultAccessValue() {
    return sensor::kDefaultAccessValue;
}

std::uint16_t ReadAccessValue(const QString& installationPath) {
    config::SettingsFile file = config::Ini_New(0);
    // Held as an int so that the range test sees the whole number before it is narrowed: 70000 is
    // refused and gives the default, where a direct cast would turn it into 4464.
    int value = 0;
    if (!QFileInfo::exists(installationPath) ||
        config::Ini_ReadFromFile(file, installationPath) != 0 ||
        config::Ini_GetInt(file, kInstallationServiceSection, kAccessValueItem, value) != 1 ||
        value < 0 || value > 0xFFFF)
        return DefaultAccessValue();
    return static_cast<std::uint16_t>(value);
}

std::string HardwareDataText(const HardwareRecord& record) {
    std::string text;
    text.reserve(record.size() * 4);
    // Four digits and the terminating zero. The padding turns 0x00AF into 00AF, which keeps word n
    // at character 4 x n of the unseparated text.
    char group[5];
    for (std::uint16_t word : record) {
        std::snprintf(group, sizeof group, "%04X", static_cast<unsigned>(word));
        text += group;
    }
    return text;
}

config::SettingsFile HardwareInfoObject(const HardwareInfoContents& contents) {
    config::SettingsFile object = config::Ini_New(0);
    const std::string_view firmware(contents.firmwareVersion.constData(),
                                    static_cast<std::size_t>(contents.firmwareVersion.size()));
    config::Ini_PutString(object, config::kGeneralInfoSection, config::kFileTypeTag,
                          kHardwareFileType);
    config::Ini_PutString(object, config::kGeneralInfoSection, config::kScopeVersionTag,
                          config::kScopeVersion);
    config::Ini_PutString(object, config::kGeneralInfoSection, kFirmwareVersionTag, firmware);
    config::Ini_PutString(object, kHardwareInfoSection, kDataTag,
                          HardwareDataText(contents.record));
    const char* colours[] = {"RED", "GREEN", "BLUE"};
    for (std::size_t i = 0; i < 3; ++i)
        config::Ini_PutInt(object, kCalibrationFactorSection, colours[i], contents.factors[i]);
    for (std::size_t i = 0; i < 3; ++i)
        config::Ini_PutInt(object, kOffsetSection, colours[i], contents.offsets[i]);
    config::WriteParameterSection(object, contents.model.block);
    config::WriteTeachVectorSections(object, contents.model.table);
    return object;
}

int ReadParametersFromRam(com232::Com232& link, config::ConfigurationModel& model,
                          ParameterSource& source) {
    // Puts the memory target back however the function is left, by return or by exception. The old
    // value is copied here, before the assignment below, and the destructor runs only after Get
    // has finished.
    struct Restore {
        int& target;
        const int remembered;
        ~Restore() { target = remembered; }
    } restore{source.memoryTarget, source.memoryTarget};
    source.memoryTarget = config::Memory::Ram;
    return config::Get(link, model, source.memoryTarget, source.parameterSet, source.hooks);
}

ExportResult ExportHardwareInfo(com232::Com232& link, toolkit::Dialogs& dialogs,
                                std::uint16_t accessValue, QString& rememberedPath,
                                const HardwareExportHooks& hooks) {
    com232::SharedFlags& flags = link.flags();
    // Raised first, so that a fault left from an earlier operation does not end this export. The
    // return values of the reads are not used; the flag alone decides whether the next step runs.
    flags.LinkOk = true;
    hooks.ReadParameters();
    if (!flags.LinkOk)
        return ExportResult::LinkFault;
    hooks.ReadCalibration();
    if (!flags.LinkOk)
        return ExportResult::LinkFault;
    HardwareRecord record{};
    ReadHardwareRecord(link, accessValue, record);
    if (!flags.LinkOk)
        return ExportResult::LinkFault;

    const toolkit::FileChoice choice = dialogs.SelectFile(
        config::ParameterDialogDirectory(rememberedPath),
        QString::fromLatin1(Text::HardwareFileName), QString::fromLatin1(Text::HardwareFileFilter),
        QString::fromLatin1(Text::HardwareFileTitle), toolkit::FileMode::Save);
    if (choice.result == 0 || choice.path.isEmpty()) {
        hooks.AppendStatus(QString::fromLatin1(Text::NoFileSelected));
        return ExportResult::NotSelected;
    }
    // Stored before the write, so the choice is remembered even when writing fails.
    rememberedPath = choice.path;

    HardwareInfoContents contents = hooks.Contents();
    // The link's version and the record read above replace whatever Contents put in these two
    // fields.
    contents.firmwareVersion = link.FirmwareVersion;
    contents.record = record;
    config::SettingsFile object = HardwareInfoObject(contents);
    QString reason;
    const int written =
        config::Ini_WriteToFile(object, choice.path, &reason, files::NonRegular::Stream);
    // Disposed of before the result is examined, so both outcomes below leave with the object
    // released.
    config::Ini_Dispose(object);
    if (written != 0) {
        hooks.AppendStatus(QString::fromLatin1(Text::HardwareFileNotSaved) + choice.path +
                           QLatin1Char('\n') + reason + QStringLiteral("\n\n"));
        return ExportResult::WriteFailed;
    }
    hooks.AppendStatus(QString::fromLatin1(Text::HardwareFileSaved) + choice.path +
                       QStringLiteral("\n\n"));
    return ExportResult::Saved;
}

} // namespace service
