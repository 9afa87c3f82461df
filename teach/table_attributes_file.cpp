/*
 * Saves and loads the row attributes as a settings file of their own, with a dialog before and
 * message boxes after. Saving builds a complete object in memory and then writes it. Loading reads
 * into a fresh object, has its header checked, and only then lets the rows reach the caller's
 * attributes.
 */
#include "teach/table_attributes_file.h"

namespace teach {

namespace {

namespace Txt = TableAttributesFileText;
namespace Common = config::SettingsFileText;

constexpr config::SettingsFileKind kAttributesFileKind{Txt::DialogTitle, Txt::DefaultName,
                                                       Txt::FileType, Txt::NotAnAttributesFile};

QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

config::SettingsFile TableAttributesFileObject(const RowAttributes& attributes) {
    config::SettingsFile object = config::Ini_New(0);
    config::Ini_PutString(object, config::kGeneralInfoSection, config::kFileTypeTag, Txt::FileType);
    config::Ini_PutString(object, config::kGeneralInfoSection, config::kScopeVersionTag,
                          config::kScopeVersion);
    WriteTableAttributes(object, attributes);
    return object;
}

bool SaveTableAttributesWithDialog(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                   const RowAttributes& attributes) {
    const toolkit::FileChoice choice = config::AskForSettingsFile(
        dialogs, rememberedPath, kAttributesFileKind, toolkit::FileMode::Save);
    // A nonzero result with an empty path also counts as nothing selected, so the write below has
    // a name to work with.
    if (choice.result == 0 || choice.path.isEmpty()) {
        dialogs.Message(Latin1(Common::Attention), Latin1(Common::NoFileSelected));
        return false;
    }
    QString reason;
    if (config::Ini_WriteToFile(TableAttributesFileObject(attributes), choice.path, &reason,
                                files::NonRegular::Stream) == 0)
        return true;
    dialogs.Message(Latin1(Common::Attention), config::FileNotWrittenText(choice.path, reason));
    return false;
}

config::LoadOutcome LoadTableAttributesWithDialog(toolkit::Dialogs& dialogs,
                                                  QString& rememberedPath,
                                                  RowAttributes& attributes) {
    const toolkit::FileChoice choice = config::AskForSettingsFile(
        dialogs, rememberedPath, kAttributesFileKind, toolkit::FileMode::Load);
    // Stricter than saving: only result 1 is accepted here, while a save takes any nonzero result.
    if (choice.result != 1) {
        dialogs.Message(Latin1(Common::Attention), Latin1(Common::NoFileSelected));
        return config::LoadOutcome::NotSelected;
    }
    config::SettingsFile object = config::Ini_New(0);
    config::Ini_ReadFromFile(object, choice.path); // an unreadable file reads as an empty one
    // This must come before the rows are read, because ReadTableAttributes overwrites all 31 rows.
    // Returning here leaves the caller's attributes as they were.
    if (!config::AcceptFileHeader(dialogs, object, kAttributesFileKind))
        return config::LoadOutcome::Declined;
    const TableAttributesReadResult read = ReadTableAttributes(object, attributes);
    if (read.failedRows == 0)
        return config::LoadOutcome::Loaded;
    // The attributes are already changed at this point. If the header questions were accepted for
    // an empty object, failedRows is 31, and every row has its default colour and an empty
    // description.
    dialogs.Message(Latin1(Common::ReportTitle), read.failureText);
    return config::LoadOutcome::LoadedWithDefaults;
}

} // namespace teach
