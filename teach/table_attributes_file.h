// The table-attributes file: the row colours and descriptions of the teach
// rows on their own, saved and loaded with the file dialog, the header
// questions and the report of rows that took their default colour.
#pragma once

#include "config/parameter_file.h"
#include "teach/table_attributes.h"
#include "toolkit/dialogs.h"

#include <QString>

namespace teach {

namespace TableAttributesFileText {
inline constexpr const char* DialogTitle = "TableAttributes";
inline constexpr const char* DefaultName = "TableAttributes.ini";
inline constexpr const char* FileType = "Table Attributes";
inline constexpr const char* NotAnAttributesFile =
    "Selected file is not a table attributes file! \nDo you want to proceed anyway?";
} // namespace TableAttributesFileText

// "GENERAL INFO" with the file type and scope version, then the 31 rows.
config::SettingsFile TableAttributesFileObject(const RowAttributes& attributes);

// Save with the file dialog: any chosen name becomes the remembered path and
// is replaced atomically; nothing chosen gives "No file was selected!".
// False when nothing was written (a failed write is not reported).
bool SaveTableAttributesWithDialog(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                   const RowAttributes& attributes);

// Load with the file dialog (an existing file only), the two header
// questions and the "Attention!" list of rows that took their default
// colour. attributes changes only when the outcome is Loaded or
// LoadedWithDefaults; the caller then paints the rows.
config::LoadOutcome LoadTableAttributesWithDialog(toolkit::Dialogs& dialogs,
                                                  QString& rememberedPath,
                                                  RowAttributes& attributes);

} // namespace teach
