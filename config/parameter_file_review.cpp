/*
 * Loads a parameter file into a copy of the panels' configuration and lets the operator see how it
 * differs from the sensor's set before the copy replaces the original. The usual load with its
 * dialogs runs first; the file is then read again for its firmware text and for items given twice.
 * The operator is asked to accept only when a sensor set is given and there is something to show.
 */
#include "config/parameter_file_review.h"

#include "config/duplicate_items.h"

#include "config/parameter_compare.h"

#include <QFileInfo>

namespace config {

QString ReviewText(const QString& path, std::size_t differences, const QString& fileFirmware,
                   const QString& sensorFirmware) {
    const QString name = QFileInfo(path).fileName();
    // The case of no differences does occur: the list is also shown when only the firmware differs
    // or an item is given twice.
    QString text =
        differences == 0 ? QStringLiteral("%1 holds the sensor's configuration.").arg(name)
        : differences == 1
            ? QStringLiteral("%1 differs from the sensor's configuration in 1 word.").arg(name)
            : QStringLiteral("%1 differs from the sensor's configuration in %2 words.")
                  .arg(name)
                  .arg(differences);
    if (!fileFirmware.isEmpty() && !sensorFirmware.isEmpty() && fileFirmware != sensorFirmware)
        text += QStringLiteral("\nIt was read from a sensor with firmware \"%1\"; the connected "
                               "sensor has \"%2\".")
                    .arg(fileFirmware, sensorFirmware);
    return text + QStringLiteral("\nAccept puts the file's set into the panels.");
}

LoadOutcome LoadParameterFileAfterReview(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                         ConfigurationModel& model,
                                         const ConfigurationModel* sensor,
                                         const QString& sensorFirmware,
                                         const std::function<void()>& showModel) {
    ConfigurationModel candidate = model; // the spare words as they are
    // The empty hook keeps the load from showing the candidate, so the panels do not change before
    // the set is accepted.
    const LoadOutcome outcome = LoadParameterFileWithDialog(dialogs, rememberedPath, candidate, {});
    if (outcome == LoadOutcome::NotSelected)
        return outcome;
    if (outcome == LoadOutcome::Declined) {
        // Nothing read: the panels show the model, as after any declined load.
        if (showModel)
            showModel();
        return outcome;
    }
    // The load hands back the values only, so the file is read a second time, from the path the
    // dialog just stored.
    SettingsFile object = Ini_New(0);
    Ini_ReadFromFile(object, rememberedPath);
    const QString fileFirmware = ParameterFileFirmware(object);
    const bool otherFirmware =
        !fileFirmware.isEmpty() && !sensorFirmware.isEmpty() && fileFirmware != sensorFirmware;
    // Without a sensor set the list is empty because nothing was compared, not because the sets
    // agree; the tests below therefore look at sensor as well.
    const std::vector<WordDifference> differences =
        sensor ? CompareConfigurations(*sensor, candidate) : std::vector<WordDifference>{};
    // A tag given twice says two things; the first is read, and the list
    // says so rather than reading one of them silently.
    const QStringList twice = DuplicateItems(object);
    // With no sensor set there is no list to carry this, so it gets its own message and the load
    // goes on.
    if (!sensor && !twice.isEmpty())
        dialogs.Message(
            QString::fromLatin1(ParameterFileText::DialogTitle),
            QStringLiteral("%1 gives %2 twice: the first of each is taken.")
                .arg(QFileInfo(rememberedPath).fileName(), twice.join(QStringLiteral(", "))));
    // A set equal to the sensor's, with no firmware mismatch and no doubled item, is taken without
    // a question.
    if (sensor && (!differences.empty() || otherFirmware || !twice.isEmpty())) {
        QStringList lines;
        for (const QString& item : twice)
            lines << QStringLiteral("%1 given twice: the first is taken").arg(item);
        for (const WordDifference& d : differences)
            lines << DifferenceLine(d, QStringLiteral("sensor"), QStringLiteral("file"));
        const QString text =
            ReviewText(rememberedPath, differences.size(), fileFirmware, sensorFirmware);
        // Any answer but 1 rejects the set. Only the candidate was filled, so nothing has to be
        // undone or shown again.
        if (dialogs.ConfirmList(QString::fromLatin1(ParameterFileText::DialogTitle), text, lines) !=
            1)
            return LoadOutcome::Cancelled;
    }
    model = candidate;
    if (showModel)
        showModel();
    return outcome;
}

} // namespace config
