// The steps that the save and load of every file in the settings-file
// dialect share: the file dialog that starts at the remembered path and
// remembers the choice, and the two questions about the file's
// "GENERAL INFO" header.
#pragma once

#include "config/settings_file.h"
#include "toolkit/dialogs.h"

#include <QString>

namespace config {

inline constexpr const char* kGeneralInfoSection = "GENERAL INFO";
inline constexpr const char* kFileTypeTag = "FILE TYPE:";
inline constexpr const char* kScopeVersionTag = "SCOPE VERSION:";
inline constexpr const char* kScopeVersion = "KALVORO3-Scope V4.0";
// Header strings are read into a buffer of this size (at most 1023 characters).
inline constexpr std::size_t kHeaderBufferSize = 1024;

// Operator texts common to these files.
namespace SettingsFileText {
inline constexpr const char* Filter = "*.ini";
inline constexpr const char* Attention = "ATTENTION!";
inline constexpr const char* ReportTitle = "Attention!";
inline constexpr const char* NoFileSelected = "No file was selected!";
// %1 the file, %2 the system's reason.
inline constexpr const char* FileNotWritten = "The file could not be written:\n%1\n%2";
inline constexpr const char* VersionMismatch =
    "Selected file and scope version do not match! \nDo you want to proceed anyway?";
inline constexpr const char* NothingRead = "No parameter where read!";
} // namespace SettingsFileText

// What one kind of file is called in its dialog and its header.
struct SettingsFileKind {
    const char* dialogTitle; // title of the file dialog
    const char* defaultName; // file name the dialog proposes
    const char* fileType;    // "FILE TYPE:" of the header
    const char* notThisType; // question when "FILE TYPE:" differs
};

// Starting directory of the file dialog for the remembered path.
QString ParameterDialogDirectory(const QString& rememberedPath);

// The message of a file that could not be written: its path and the reason.
QString FileNotWrittenText(const QString& path, const QString& reason);

// The file dialog in the remembered path's directory; a chosen name becomes
// the remembered path.
toolkit::FileChoice AskForSettingsFile(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                       const SettingsFileKind& kind, toolkit::FileMode mode);

// Whether the "GENERAL INFO" item is exactly this text (a missing item reads
// as empty text).
bool HeaderItemIs(const SettingsFile& object, const char* tag, const char* expected);

// Asks about a header of another file type or scope version; false, after
// "No parameter where read!", when the operator declined either question.
bool AcceptFileHeader(toolkit::Dialogs& dialogs, const SettingsFile& object,
                      const SettingsFileKind& kind);

} // namespace config
