/*
 * Loads a parameter file into a configuration model, stopping at the first check that fails. The
 * header is judged before the items, so a foreign file is named as such instead of yielding a list
 * of item errors.
 */
#include "quality/teach_table_file.h"

#include "config/parameter_file.h"
#include "config/settings_file.h"

#include <QFileInfo>

namespace quality {

std::optional<config::ConfigurationModel> ReadTeachTableFile(const QString& path,
                                                             QString* problem) {
    // Lets each check end in a single return; problem may be null.
    const auto fail = [&](const QString& why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    config::SettingsFile object = config::Ini_New(0);
    if (!QFileInfo(path).isFile() || config::Ini_ReadFromFile(object, path) != 0)
        return fail(QStringLiteral("Cannot read parameter file %1.").arg(path));
    const config::ParameterFileHeader header = config::CheckParameterFileHeader(object);
    if (!header.fileTypeMatches)
        return fail(QStringLiteral("%1 is not a parameter file.").arg(path));
    if (!header.versionMatches)
        return fail(QStringLiteral("%1 is of another scope version.").arg(path));
    // The model is local, so one filled only in part never reaches the caller.
    config::ConfigurationModel model;
    const config::ParameterFileReports reports = config::ReadParameterFileItems(object, model);
    if (!reports.clean())
        return fail(path + QStringLiteral(": ") + reports.parameters + reports.teach);
    return model;
}

} // namespace quality
