// The parameter file: one parameter block and one teach table in the
// settings-file dialect, its writers and readers, and the save and load with
// their popups.
#pragma once

#include "config/parameter_model.h"
#include "config/settings_file.h"
#include "config/settings_file_dialogs.h"
#include "toolkit/dialogs.h"

#include <QString>
#include <array>
#include <functional>

namespace config {

inline constexpr const char* kParameterFileType = "Parameter File";
inline constexpr const char* kParameterSection = "PARAMETER";
inline constexpr const char* kTeachVectorSectionPrefix = "TEACH VECTOR ";
// The sensor's firmware text in "GENERAL INFO" of a file read from a sensor;
// readers of the set ignore it.
inline constexpr const char* kFirmwareTag = "FIRMWARE:";
inline constexpr qsizetype kMaxFirmwareChars = 71;

// Words 0 to 6 of a teach vector are stored, under these tags; the spare
// word 7 stays out of the file.
inline constexpr int kStoredTeachWords = 7;
inline constexpr std::array<const char*, kStoredTeachWords> kTeachVectorTags{
    "CELL 0", "CELL 1", "CELL 2", "CELL 3", "CELL 4", "GROUP", "HOLD"};

// Operator texts of the parameter file, exactly as the operators know them.
namespace ParameterFileText {
inline constexpr const char* DialogTitle = "Parameter";
inline constexpr const char* DefaultName = "Parameter.ini";
inline constexpr const char* Filter = SettingsFileText::Filter;
inline constexpr const char* Attention = SettingsFileText::Attention;
inline constexpr const char* ReportTitle = SettingsFileText::ReportTitle;
inline constexpr const char* NoFileSelected = SettingsFileText::NoFileSelected;
inline constexpr const char* NotAParameterFile =
    "Selected file is not a parameter file! \nDo you want to proceed anyway?";
inline constexpr const char* VersionMismatch = SettingsFileText::VersionMismatch;
inline constexpr const char* NothingRead = SettingsFileText::NothingRead;
inline constexpr const char* ParameterReportHeader =
    "Following parameter could not be read \nand where set to default value:\n\n";
inline constexpr const char* TeachReportHeader =
    "Following teach vectors could not be read \nand where set to default value:\n\n";
inline constexpr const char* OutOfRangeReportHeader =
    "Following values are outside 0 to 65535 \nand were set to default value:\n\n";
} // namespace ParameterFileText

// Section name of teach vector n: "TEACH VECTOR n".
std::string TeachVectorSectionName(int row);

// Puts the 17 words into "PARAMETER", in word order, as unsigned values.
void WriteParameterSection(SettingsFile& object, const ParameterBlock& block);
// Puts the 31 "TEACH VECTOR n" sections: CELL 0 .. CELL 4, GROUP, HOLD.
// The spare word 7 is not stored.
void WriteTeachVectorSections(SettingsFile& object, const TeachTable& table);

// The complete settings object of a parameter file for the model; a
// firmware text (of the sensor the set was read from) goes into "GENERAL
// INFO" as "FIRMWARE:".
SettingsFile ParameterFileObject(const ConfigurationModel& model, const QString& firmware = {});
// Writes it to path (atomic replace); false when the write failed.
// Whether the file begins with a UTF-8 byte-order mark, which the settings
// dialect does not recognise (the first section is lost): a file saved by an
// editor that adds one.
bool StartsWithByteOrderMark(const QString& path);

// A pipe or a device (/dev/stdout) takes the file as a stream; firmware, when
// given, goes into GENERAL INFO as "FIRMWARE:"; reason, when given, receives
// why it could not be written.
bool SaveParameterFile(const QString& path, const ConfigurationModel& model,
                       const QString& firmware = {}, QString* reason = nullptr);
// The file's "FIRMWARE:" text; empty when it has none.
QString ParameterFileFirmware(const SettingsFile& object);

// Whether "GENERAL INFO" names this file type and scope version exactly
// (letter case counts; a missing item reads as empty text).
struct ParameterFileHeader {
    bool fileTypeMatches = false;
    bool versionMatches = false;
};
ParameterFileHeader CheckParameterFileHeader(const SettingsFile& object);

// An item whose integer lies outside 0 to 65535: the word takes its
// default, the value is kept here.
struct ValueOutOfRange {
    int row = -1; // teach vector 0 to 30; -1 for a parameter word
    int word = 0; // index in the parameter block or in the vector
    qint64 value = 0;
    friend bool operator==(const ValueOutOfRange&, const ValueOutOfRange&) = default;
};

// The reports of a read: empty when every item was read, otherwise the
// header text followed by one line per failed item or vector; the values
// outside 0 to 65535 once more as a list.
struct ParameterFileReports {
    QString parameters;
    QString teach;
    QString outOfRangeText;
    std::vector<ValueOutOfRange> outOfRange;
    bool clean() const { return parameters.isEmpty() && teach.isEmpty() && outOfRange.empty(); }
};
// The set a file without any items reads as: every word at its file default.
ConfigurationModel FileDefaultsModel();

// Where a value out of range stands: "POWER", "TEACH VECTOR 3 CELL 2".
QString OutOfRangePlace(const ValueOutOfRange& item);
// Reads the 17 parameters and the 31 vectors into the model. Missing or
// invalid items, and values outside 0 to 65535, get their defaults. Word 7
// of the vectors is left as it is.
ParameterFileReports ReadParameterFileItems(const SettingsFile& object, ConfigurationModel& model);

// What an interactive load came to.
enum class LoadOutcome {
    NotSelected,        // the dialog gave no existing file
    Declined,           // the operator declined a header question
    Loaded,             // every item read into the model
    LoadedWithDefaults, // read, but some items took their defaults (reports shown)
    Cancelled,          // read, but the operator did not take it (the model is as it was)
};

// Save with the file dialog: asks for a path (stored as the remembered path),
// takes the model from the controls, writes the file. A failed write is
// silent; true when the file was written.
bool SaveParameterFileWithDialog(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                 ConfigurationModel& model,
                                 const std::function<void()>& controlsToModel);

// Load with the file dialog, the two header questions and the two reports;
// shows the model afterwards, also when a question was declined.
LoadOutcome LoadParameterFileWithDialog(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                        ConfigurationModel& model,
                                        const std::function<void()>& showModel);

// Load of an already chosen path (steps after the file dialog).
LoadOutcome LoadParameterFileFrom(toolkit::Dialogs& dialogs, const QString& path,
                                  ConfigurationModel& model,
                                  const std::function<void()>& showModel);

} // namespace config
