// Where the program keeps its own settings files.
#pragma once

#include <QString>

namespace app {

inline constexpr char kPanelSettingsFileName[] = "PanelSettings.cfg";
inline constexpr char kInstallationFileName[] = "Installation.cfg";

// The directory of the program's settings files: overrideDir when given
// (a command-line option); else programDir when a file can be created in
// it and it is not where an installed program lies (a system folder such
// as /usr/bin, or PREFIX/bin beside PREFIX/share/kalvoro3);
// else the user's configuration directory, created when needed.
QString PanelSettingsDirectory(const QString& programDir, const QString& overrideDir = {});

// The default folder of the record, parameter, hardware-info and attributes
// files: programDir where the settings would go there too (not installed,
// writable); else the user's documents folder, created when needed (the
// home folder when the system names none).
QString DefaultFilesDirectory(const QString& programDir);

// dir + separator + file name, with the platform's separators.
QString PanelSettingsPath(const QString& settingsDir);
QString InstallationSettingsPath(const QString& settingsDir);

} // namespace app
