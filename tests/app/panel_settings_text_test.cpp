// Free texts of the panel settings file, one byte per character: what each
// stored byte loads as, the same bytes after a load and a save, the PANEL ID
// reaching the record header byte for byte, and paths kept in the system's
// encoding.
#include "record/record_file.h"
#include "session/panel_settings.h"
#include "support/stored_texts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using session::PanelSettings;

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file as the program writes it, with every free text the given value.
QByteArray FileWithTexts(const QByteArray& value) {
    PanelSettings s = session::DefaultPanelSettings(QStringLiteral("/opt/kalvoro3"));
    const QString marker = QStringLiteral("MARKER");
    s.PanelId = marker;
    s.recentServers = {marker, QStringLiteral("host.local")};
    s.com.server = marker;
    s.rows.descriptions[5] = marker;
    QByteArray bytes = QByteArray::fromStdString(session::PanelSettingsObject(s).toBytes());
    EXPECT_EQ(bytes.count("\"MARKER\""), 4);
    return bytes.replace("\"MARKER\"", "\"" + value + "\"");
}

TEST(PanelSettingsText, StoredBytesLoadAsCharactersAndSaveUnchanged) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("PanelSettings.cfg"));
    const QString second = dir.filePath(QStringLiteral("Again.cfg"));
    for (const testsupport::StoredText& c : testsupport::StoredTexts()) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = FileWithTexts(c.bytes);
        WriteFileBytes(first, bytes);

        const session::PanelSettingsRead read =
            session::ReadPanelSettings(first, QStringLiteral("/other"));
        ASSERT_TRUE(read.fileUsed);
        EXPECT_EQ(read.settings.PanelId, c.text);
        EXPECT_EQ(read.settings.rows.descriptions[5], c.text);
        EXPECT_EQ(read.settings.com.server, c.text);
        ASSERT_FALSE(read.settings.recentServers.isEmpty());
        EXPECT_EQ(read.settings.recentServers.front(), c.text);

        ASSERT_TRUE(session::WritePanelSettings(second, read.settings));
        EXPECT_EQ(ReadFileBytes(second), bytes);
        // The record header carries the PANEL ID's bytes as they stood in the file.
        EXPECT_TRUE(record::HeaderBlock(read.settings.PanelId)
                        .contains("\r\nPANEL ID: " + c.bytes + "\r\n"));
    }
}

TEST(PanelSettingsText, PanelIdGruenIsWrittenAsByteFC) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PanelSettings.cfg"));
    PanelSettings s = session::DefaultPanelSettings(dir.path());
    s.PanelId = QStringLiteral(u"Gr\u00FCn");
    ASSERT_TRUE(session::WritePanelSettings(path, s));
    EXPECT_TRUE(ReadFileBytes(path).contains("\r\nPANEL ID: = \"Gr\xFCn\"\r\n"));
}

TEST(PanelSettingsText, PathsKeepTheSystemEncodingOfFileNames) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PanelSettings.cfg"));
    PanelSettings s = session::DefaultPanelSettings(dir.path());
    s.recordFile = QStringLiteral(u"/data/Gr\u00FCn/RecordFile.dat");
    s.com.serialDevice = QStringLiteral(u"/dev/serial/by-id/usb-M\u00FCller");
    ASSERT_TRUE(session::WritePanelSettings(path, s));
    const QByteArray bytes = ReadFileBytes(path);
    EXPECT_TRUE(bytes.contains("RECORDER FILE = \"" + QFile::encodeName(s.recordFile) + "\""));
    EXPECT_TRUE(
        bytes.contains("COMPORT DEVICE = \"" + QFile::encodeName(s.com.serialDevice) + "\""));

    const session::PanelSettingsRead read = session::ReadPanelSettings(path, dir.path());
    EXPECT_EQ(read.settings.recordFile, s.recordFile);
    EXPECT_EQ(read.settings.com.serialDevice, s.com.serialDevice);
}

} // namespace
