/*
 * Handles the operator's side of saving and loading settings files: choosing the path, questioning
 * an unexpected header and wording a write failure. The remembered path belongs to the caller and
 * carries over from one dialog to the next, where it decides the starting directory.
 */
#include "config/settings_file_dialogs.h"

#include <QDir>
#include <QFileInfo>

#include <string>

namespace config {

QString ParameterDialogDirectory(const QString& rememberedPath) {
    if (rememberedPath.isEmpty())
        return {};
    const QFileInfo info(rememberedPath);
    // The remembered path starts out as the program's directory itself.
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

toolkit::FileChoice AskForSettingsFile(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                       const SettingsFileKind& kind, toolkit::FileMode mode) {
    toolkit::FileChoice choice = dialogs.SelectFile(
        ParameterDialogDirectory(rememberedPath), QString::fromLatin1(kind.defaultName),
        QString::fromLatin1(SettingsFileText::Filter), QString::fromLatin1(kind.dialogTitle), mode);
    // A result of 0 or an empty path keeps the old remembered path, so the next dialog still
    // starts there.
    if (choice.result != 0 && !choice.path.isEmpty())
        rememberedPath = choice.path;
    return choice;
}

bool HeaderItemIs(const SettingsFile& object, const char* tag, const char* expected) {
    std::string buffer;
    // Below 1 covers both a missing item and an error code. The comparison afterwards is exact,
    // including case and blanks.
    if (Ini_GetStringIntoBuffer(object, kGeneralInfoSection, tag, buffer, kHeaderBufferSize) < 1)
        buffer.clear();
    return buffer == expected;
}

bool AcceptFileHeader(toolkit::Dialogs& dialogs, const SettingsFile& object,
                      const SettingsFileKind& kind) {
    namespace Txt = SettingsFileText;
    const auto accepted = [&dialogs](bool matches, const char* question) {
        // The operator is asked only on a mismatch, and any answer other than 1 counts as
        // declining.
        if (matches || dialogs.Confirm(QString::fromLatin1(Txt::Attention),
                                       QString::fromLatin1(question)) == 1)
            return true;
        dialogs.Message(QString::fromLatin1(Txt::Attention), QString::fromLatin1(Txt::NothingRead));
        return false;
    };
    // Declining the file type ends the check, so the version question is skipped and the closing
    // message appears only once.
    return accepted(HeaderItemIs(object, kFileTypeTag, kind.fileType), kind.notThisType) &&
           accepted(HeaderItemIs(object, kScopeVersionTag, kScopeVersion), Txt::VersionMismatch);
}

QString FileNotWrittenText(const QString& path, const QString& reason) {
    // One arg() for both: a path holding "%1" stays as it is.
    return QString::fromLatin1(SettingsFileText::FileNotWritten)
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace config
