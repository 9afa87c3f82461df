// Settings directory choice: the program's directory is probed by creating
// a temporary file there, which is what the atomic file replace needs.
#include "app/settings_location.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace app {

namespace {

bool CanCreateFilesIn(const QString& dir) {
    if (dir.isEmpty() || !QDir(dir).exists()) {
        return false;
    }
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("probe-XXXXXX.tmp")));
    return probe.open(); // removed again when probe goes out of scope
}

// An installed program (a package under /usr, say) keeps its settings with
// the user even when it runs as root and could write beside itself. It is
// installed when it lies in a system folder or in PREFIX/bin beside the
// PREFIX/share/kalvoro3 of its data files.
bool IsInstalledProgramDirectory(const QString& dir) {
    if (QDir(dir).exists(QStringLiteral("../share/kalvoro3")))
        return true;
#ifdef Q_OS_UNIX
    const QString path = QDir(dir).absolutePath() + QLatin1Char('/');
    for (const char* prefix : {"/usr/", "/bin/", "/sbin/", "/opt/", "/snap/"})
        if (path.startsWith(QLatin1String(prefix)))
            return true;
#else
    Q_UNUSED(dir);
#endif
    return false;
}

QString FileIn(const QString& dir, const char* name) {
    return QDir::toNativeSeparators(QDir(dir).filePath(QLatin1String(name)));
}

} // namespace

QString PanelSettingsDirectory(const QString& programDir, const QString& overrideDir) {
    if (!overrideDir.isEmpty()) {
        return QDir::toNativeSeparators(overrideDir);
    }
    if (!IsInstalledProgramDirectory(programDir) && CanCreateFilesIn(programDir)) {
        return QDir::toNativeSeparators(programDir);
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return QDir::toNativeSeparators(config);
}

QString DefaultFilesDirectory(const QString& programDir) {
    if (!IsInstalledProgramDirectory(programDir) && CanCreateFilesIn(programDir))
        return QDir::toNativeSeparators(programDir);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir().mkpath(documents))
        documents = QDir::homePath();
    return QDir::toNativeSeparators(documents);
}

QString PanelSettingsPath(const QString& settingsDir) {
    return FileIn(settingsDir, kPanelSettingsFileName);
}

QString InstallationSettingsPath(const QString& settingsDir) {
    return FileIn(settingsDir, kInstallationFileName);
}

} // namespace app
