/*
 * Lets the operator pick the record file and words the question asked before a recording starts.
 * ChooseRecordFile writes the header block into the accepted file, and RecordStartQuestion later
 * judges the file by its bytes on disk, as nothing is remembered between the two. HoldsOnlyHeader
 * therefore depends on the layout that HeaderBlock produces.
 */
#include "record/record_file_choice.h"

#include "record/record_file.h"
#include "toolkit/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace record {

namespace {
const QString kAttention = QStringLiteral("ATTENTION!");

// Whether the file holds one header block and nothing else: it has been
// chosen (or started) and nothing recorded into it since. A header block is
// a few hundred bytes; a larger file holds lines.
bool HoldsOnlyHeader(QFile& file) {
    constexpr qint64 kLargestHeader = 4096;
    if (file.size() > kLargestHeader || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const QByteArray header = HeaderBlock(QString());
    const QByteArray start = header.left(header.indexOf(':') + 1); // "\nRECORD RESULTS OF:"
    // The search starts before the final LF, so it finds the LF ahead of the column line and keeps
    // that line with its CR LF.
    const QByteArray columns = header.mid(header.lastIndexOf('\n', header.size() - 2) + 1);
    // The version and the panel ID are not compared. A data line after the header breaks the
    // endsWith test; an earlier block shows as a second column line or a second start.
    return bytes.startsWith(start) && bytes.endsWith(columns) &&
           bytes.indexOf(columns) == bytes.size() - columns.size() && bytes.indexOf(start, 1) < 0;
}
} // namespace

QString RecordStartQuestion(const QString& path) {
    QString text = QStringLiteral("Are you sure, that you have selected the right file name?\n");
    if (path.isEmpty())
        return text + QStringLiteral("\nNo file is selected: the frames are shown, not written.");
    text += QDir::toNativeSeparators(path) + QLatin1Char('\n');
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return text + QStringLiteral("\nNew file: it is created.");
    if (HoldsOnlyHeader(file))
        return text + QStringLiteral("\nNew file: the lines follow its header.");
    return text + QStringLiteral("\nThe file holds earlier lines: the new ones are appended.");
}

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
    // An existing file that was accepted takes this path too, so its old lines give way to the
    // header block. The path is returned even if this write fails; only header tells the caller.
    const WriteResult started = StartRecordFile(choice.path, panelId);
    if (header)
        *header = started;
    return choice.path;
}

} // namespace record
