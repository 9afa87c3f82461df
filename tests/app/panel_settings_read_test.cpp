// Panel settings reader: window placement, recent servers, foreign and
// missing files, each case a settings file of its own.
#include "session/panel_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The file type line is what makes the reader use a file; the cases that expect an unused file
// write a header of their own. The panel ID lets a case prove that the header was read.
const std::string kPanelHeader = "[GENERAL INFO]\r\nFILE TYPE: = \"Panel Settings\"\r\n"
                                 "PANEL ID: = \"ID-1\"\r\n\r\n";
// All four numbers differ from kDefaultPlacement, so a result shows whether they were taken or
// ignored.
const std::string kCoordinates = "MAINPANEL LEFT = 300\r\nMAINPANEL TOP = 200\r\n"
                                 "MAINPANEL WIDTH = 1024\r\nMAINPANEL HEIGHT = 700\r\n";

// The announced count and the entries written are separate, so a case can make them disagree.
// Entries count from 1, which is why a skipped of 0 leaves none out: Servers(3, 3, 2) announces
// three and writes entries 1 and 3.
std::string Servers(int listItems, int entries, int skipped = 0) {
    std::string text = "[IP ADDRESSES]\r\nLIST ITEMS = " + std::to_string(listItems) + "\r\n";
    for (int i = 1; i <= entries; ++i) {
        if (i != skipped) {
            text += "IP ADDR " + std::to_string(i) + " = \"host" + std::to_string(i) + "\"\r\n";
        }
    }
    return text;
}

// Builds the expected list with the same host names as Servers: Hosts({1, 3}) is host1, host3.
QStringList Hosts(std::initializer_list<int> numbers) {
    QStringList list;
    for (int n : numbers) {
        list.append(QStringLiteral("host%1").arg(n));
    }
    return list;
}

// The members after bytes are the expected results. The cases fill them by position, so the three
// flags must keep their order.
struct ReadCase {
    const char* name;
    std::optional<std::string> bytes; // nullopt: no file
    bool fileUsed;
    bool maximise;
    bool applyPosition;
    session::PanelPlacement placement;
    QStringList servers;
};

// In order: window state, left, top, width and height.
const session::PanelPlacement kDefaultPlacement{0, 10, 40, 790, 548};

TEST(ReadPanelSettings, PlacementServersAndFileType) {
    // A state of 2 maximises and leaves the default coordinates in place. A state of 0 applies the
    // position, with the default coordinates when the file has none. A missing or non-numeric
    // state sets neither flag, and the coordinates beside it are ignored too. For the servers,
    // LIST ITEMS limits which entries are looked at and ten is the most kept: 12 announced give
    // 10, and 2 announced with 5 written give 2. A gap is closed up, not filled with an empty
    // name.
    const ReadCase cases[] = {
        {"MaximisedIgnoresCoordinates",
         kPanelHeader + "[PANEL POSITION]\r\nMAINPANEL FULLSCREEN = 2\r\n" + kCoordinates,
         true,
         true,
         false,
         {2, 10, 40, 790, 548},
         {}},
        {"NormalWithoutCoordinates",
         kPanelHeader + "[PANEL POSITION]\r\nMAINPANEL FULLSCREEN = 0\r\n",
         true,
         false,
         true,
         kDefaultPlacement,
         {}},
        {"NormalWithCoordinates",
         kPanelHeader + "[PANEL POSITION]\r\nMAINPANEL FULLSCREEN = 0\r\n" + kCoordinates,
         true,
         false,
         true,
         {0, 300, 200, 1024, 700},
         {}},
        {"FullscreenMissingKeepsLayout",
         kPanelHeader + "[PANEL POSITION]\r\n" + kCoordinates,
         true,
         false,
         false,
         kDefaultPlacement,
         {}},
        {"FullscreenInvalidKeepsLayout",
         kPanelHeader + "[PANEL POSITION]\r\nMAINPANEL FULLSCREEN = max\r\n" + kCoordinates,
         true,
         false,
         false,
         kDefaultPlacement,
         {}},
        {"TwelveListItemsGiveTen", kPanelHeader + Servers(12, 12), true, false, false,
         kDefaultPlacement, Hosts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"MissingEntrySkipped", kPanelHeader + Servers(3, 3, 2), true, false, false,
         kDefaultPlacement, Hosts({1, 3})},
        {"EntriesBeyondListItemsIgnored", kPanelHeader + Servers(2, 5), true, false, false,
         kDefaultPlacement, Hosts({1, 2})},
        {"NoListItemsNoServers",
         kPanelHeader + "[IP ADDRESSES]\r\nIP ADDR 1 = \"host1\"\r\n",
         true,
         false,
         false,
         kDefaultPlacement,
         {}},
        {"ParameterFileIgnored",
         "[GENERAL INFO]\r\nFILE TYPE: = \"Parameter File\"\r\nPANEL ID: = \"ID-1\"\r\n\r\n"
         "[PANEL POSITION]\r\nMAINPANEL FULLSCREEN = 2\r\n" +
             Servers(1, 1),
         false,
         false,
         false,
         kDefaultPlacement,
         {}},
        {"FileTypeIsCaseSensitive",
         "[GENERAL INFO]\r\nFILE TYPE: = \"panel settings\"\r\n" + Servers(1, 1),
         false,
         false,
         false,
         kDefaultPlacement,
         {}},
        {"MissingFile", std::nullopt, false, false, false, kDefaultPlacement, {}},
    };
    const QString programDir = QStringLiteral("/opt/kalvoro3");
    // Built from the same directory that is passed to the reader, since the default paths derive
    // from it and are compared below.
    const session::PanelSettings defaults = session::DefaultPanelSettings(programDir);
    for (const ReadCase& c : cases) {
        // A new directory for each case, so MissingFile cannot find the file of the case before
        // it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PanelSettings.cfg"));
        if (c.bytes) {
            // The file object ends with this block, which closes and flushes it before the reader
            // opens the path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes->data(), static_cast<qint64>(c.bytes->size()));
        }
        const session::PanelSettingsRead read = session::ReadPanelSettings(path, programDir);
        EXPECT_EQ(read.fileUsed, c.fileUsed) << c.name;
        EXPECT_EQ(read.maximise(), c.maximise) << c.name;
        EXPECT_EQ(read.applyPosition(), c.applyPosition) << c.name;
        EXPECT_EQ(read.settings.placement, c.placement) << c.name;
        EXPECT_EQ(read.settings.recentServers, c.servers) << c.name;
        if (!c.fileUsed) {
            // Nothing of an unused file gets in: the whole written form is the defaults'.
            EXPECT_EQ(session::PanelSettingsObject(read.settings).toBytes(),
                      session::PanelSettingsObject(defaults).toBytes())
                << c.name;
        } else {
            // The cases with a used file carry no record file and no row attributes, so those must
            // come from the defaults while the panel ID comes from the file.
            EXPECT_EQ(read.settings.PanelId, QStringLiteral("ID-1")) << c.name;
            EXPECT_EQ(read.settings.recordFile, defaults.recordFile) << c.name;
            EXPECT_EQ(read.settings.rows, teach::RowAttributes{}) << c.name;
        }
    }
}

// Texts over the limit are shortened, not rejected: 120 characters of panel ID become 99, and 300
// characters of path become 259.
TEST(ReadPanelSettings, PanelIdAndPathsCut) {
    const std::string bytes =
        "[GENERAL INFO]\r\nFILE TYPE: = \"Panel Settings\"\r\nPANEL ID: = \"" +
        std::string(120, 'p') + "\"\r\n\r\n[DIRECTORIES]\r\nRECORDER FILE = \"" +
        std::string(300, 'r') + "\"\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PanelSettings.cfg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // The object lives on to the end of the test, so without this the bytes could still be in its
    // buffer when the reader opens the file.
    file.close();

    const session::PanelSettingsRead read = session::ReadPanelSettings(path, QStringLiteral("/d"));
    EXPECT_EQ(read.settings.PanelId, QString(99, u'p'));
    EXPECT_EQ(read.settings.recordFile, QString(259, u'r'));
    // The directories section is there but lacks this item, so the item alone falls back to its
    // default.
    EXPECT_EQ(read.settings.parameterFile, session::DefaultPanelSettings("/d").parameterFile);
}

} // namespace
