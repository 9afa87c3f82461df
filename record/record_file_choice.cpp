#include "record/record_file_choice.h"

#include "record/record_file.h"
#include "toolkit/dialogs.h"

#include <QFileInfo>

namespace record {

namespace {
const QString kAttention = QStringLiteral("ATTENTION!");
} // namespace

QString ChooseRecordFile(toolkit::Dialogs& dialogs, const QString& current, const QString& panelId,
                         WriteResult* header) {
    const QString directory = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const toolkit::FileChoice choice = dialogs.SelectFile(
        directory, QString::fromLatin1(kDefaultRecordFileName), QStringLiteral("*.dat"),
        QStringLiteral("FILENAME!"), toolkit::FileMode::Save);
    if (choice.result <= 0 || choice.path.isEmpty()) {
        dialogs.Message(kAttention,
                        QStringLiteral("No filename was selected! \nRecording will not be done! "));
        return {};
    }
    if (choice.result == 1) {
        if (dialogs.Confirm(kAttention, QStringLiteral("File already exist! \nDo you want to "
                                                       "select existing file?")) != 1)
            return current;
        dialogs.Message(kAttention, QString::fromLatin1(kFileNotOpenWarning));
    }
    const WriteResult started = StartRecordFile(choice.path, panelId);
    if (header)
        *header = started;
    return choice.path;
}

} // namespace record
