// The operator's choice of the record file (the file button of the recorder
// page): the file selection, the three questions and messages, and the header
// block written into the chosen file.
#pragma once

#include "record/record_file.h"

#include <QString>

namespace toolkit {
class Dialogs;
}

namespace record {

// The text shown before every recording, and after choosing an existing file.
inline constexpr const char* kFileNotOpenWarning =
    " Make sure, that the file is not opened by any other program. \n Otherwise it can not be "
    "saved.";

// The question before a recording starts: "Are you sure, that you have
// selected the right file name?" with the file on a line of its own, and
// whether the lines go into a new file (one still to be created, or one
// that holds only its header block), are appended after earlier
// recordings, or are not written because no file was chosen.
QString RecordStartQuestion(const QString& path);

// Offers the selection in the directory of the current path and returns the
// record file path in force afterwards: empty when nothing was chosen (later
// lines are then not written), the current one when the operator keeps it,
// otherwise the new path, whose file now holds the header block alone.
// header, when given, receives what became of the header block's write
// (nothing written when no new file was started).
QString ChooseRecordFile(toolkit::Dialogs& dialogs, const QString& current, const QString& panelId,
                         WriteResult* header = nullptr);

} // namespace record
