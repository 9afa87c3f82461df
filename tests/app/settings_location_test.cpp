// Settings directory choice and the file paths in it.
#include "app/settings_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(SettingsLocation, OverrideThenProgramDirectoryThenUserConfiguration) {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("kalvoro3-app-test"));
    QTemporaryDir programDir;
    QTemporaryDir overrideDir;
    const QString missing = programDir.filePath(QStringLiteral("not-there"));

    EXPECT_EQ(app::PanelSettingsDirectory(programDir.path(), overrideDir.path()),
              QDir::toNativeSeparators(overrideDir.path()));
    EXPECT_EQ(app::PanelSettingsDirectory(programDir.path()),
              QDir::toNativeSeparators(programDir.path()));
    EXPECT_TRUE(QDir(programDir.path()).isEmpty()); // the probe file is gone again

    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    EXPECT_EQ(app::PanelSettingsDirectory(missing), QDir::toNativeSeparators(config));
    EXPECT_TRUE(QDir(config).exists());
}

// An installed program keeps its settings with the user, even where it could
// write (as root), and whether the system folder exists or not.
TEST(SettingsLocation, InstalledProgramUsesTheUserConfiguration) {
    QStandardPaths::setTestModeEnabled(true);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/opt/kalvoro3/bin"})
        EXPECT_EQ(app::PanelSettingsDirectory(QString::fromLatin1(dir)),
                  QDir::toNativeSeparators(config))
            << dir;
    // A package unpacked anywhere: PREFIX/bin beside PREFIX/share/kalvoro3, writable.
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    EXPECT_EQ(app::PanelSettingsDirectory(bin), QDir::toNativeSeparators(bin));
    ASSERT_TRUE(QDir(prefix.path()).mkpath(QStringLiteral("share/kalvoro3")));
    EXPECT_EQ(app::PanelSettingsDirectory(bin), QDir::toNativeSeparators(config));
}

// The files' default folder: the program's when it is a writable, not
// installed folder; else the user's documents.
TEST(SettingsLocation, DefaultFilesFolderIsTheProgramsOrTheDocuments) {
    // A home of its own, so that the documents folder made is the test's.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    QTemporaryDir programDir;
    EXPECT_EQ(app::DefaultFilesDirectory(programDir.path()),
              QDir::toNativeSeparators(programDir.path()));
    const QString documents = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    ASSERT_FALSE(documents.isEmpty());
    for (const QString& dir :
         {QStringLiteral("/usr/bin"), programDir.filePath(QStringLiteral("not-there"))})
        EXPECT_EQ(app::DefaultFilesDirectory(dir), documents) << dir.toStdString();
    EXPECT_TRUE(documents.startsWith(QDir::toNativeSeparators(home.path())));
    EXPECT_TRUE(QDir(documents).exists());
}

TEST(SettingsLocation, FilePaths) {
    EXPECT_EQ(app::PanelSettingsPath(QStringLiteral("/opt/k3")),
              QDir::toNativeSeparators(QStringLiteral("/opt/k3/PanelSettings.cfg")));
    EXPECT_EQ(app::InstallationSettingsPath(QStringLiteral("/opt/k3")),
              QDir::toNativeSeparators(QStringLiteral("/opt/k3/Installation.cfg")));
}

} // namespace
