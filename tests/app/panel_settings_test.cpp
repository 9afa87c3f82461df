// Panel settings file: exact written form, write-read-write stability,
// defaults, the communication settings reader, the MQTT publishing items, the
// Modbus server, history and live statistics items and the recent-server rule.
#include "session/panel_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using session::PanelSettings;

// Ends each line with CR LF, the last one too, so an empty string in the list stands for a blank
// line in the file. The tests compare whole byte runs with this text, so a changed line ending in
// the writer fails them just as a changed item does.
std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// Opens the file without QIODevice::Text, so line endings arrive as they are stored and the CR LF
// pairs stay visible to the comparisons. The check is an EXPECT because the ASSERT macros of gtest
// need a function returning void; if opening fails, the failure is recorded and the caller goes on
// with empty bytes.
std::string FileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// Builds on the defaults and then overwrites selected fields, so what is not set here, such as the
// colour of row 30, appears in the written file with its default. The expected texts in
// ExactSectionsAndItems repeat these values; change both together.
PanelSettings KnownSettings() {
    PanelSettings s = session::DefaultPanelSettings(QStringLiteral("/opt/kalvoro3"));
    s.PanelId = QStringLiteral("SENSOR-07");
    s.placement = {session::kWindowNormal, 120, 80, 800, 600};
    s.parameterFile = QStringLiteral("C:\\Kalvoro3\\Parameter.ini");
    s.recordFile = QStringLiteral("C:\\Kalvoro3\\RecordFile.dat");
    s.hardwareIniFile = QStringLiteral("C:\\Kalvoro3");
    s.tableAttributesFile = QStringLiteral("C:\\Kalvoro3\\TableAttributes.ini");
    s.recentServers = {QStringLiteral("192.168.0.20"), QStringLiteral("sensor.local")};
    s.com.protocol = com232::TcpIp;
    s.com.comPort = 3;
    s.com.baudIndex = 2;
    s.com.server = QStringLiteral("192.168.0.20");
    s.com.portText = QStringLiteral("10001");
    s.com.serialDevice = QStringLiteral("/dev/ttyUSB0");
    // Assigns the whole structure, which also resets the login, TLS, queue and discovery members.
    // Their own assignments further down must therefore stay after this line.
    s.mqtt = {true, QStringLiteral("broker.plant"), 8883, QStringLiteral("plant/line4")};
    s.modbus = {true, QStringLiteral("10.0.0.2"), 1502};
    s.history = {false, QStringLiteral("/srv/kalvoro3/history")};
    s.live = {2500, 200, 8};
    s.mqtt.username = QStringLiteral("station-4");
    s.mqtt.passwordFile = QStringLiteral("/home/op/.config/kalvoro3/mqtt-password");
    s.mqtt.caFile = QStringLiteral("/etc/plant/ca.pem");
    s.mqtt.certFile = QStringLiteral("/etc/plant/station-4.pem");
    s.mqtt.keyFile = QStringLiteral("/etc/plant/station-4.key");
    s.mqtt.queue = 20000;
    s.mqtt.haDiscovery = true;
    // The file holds colours as decimal numbers: 0x123456 is written as 1193046.
    s.rows.RowColours[0] = 0x123456;
    // Rows 0 and 30 are the first and last teach vector sections of the file, so the two
    // descriptions land in the head and in the tail that the exact test compares.
    s.rows.descriptions[0] = QStringLiteral("Cap A");
    s.rows.descriptions[30] = QStringLiteral("Last");
    return s;
}

// Compares the start and the end of the file literally, which fixes section order, item spelling,
// spacing and quoting. The sections between teach vectors 1 and 30 are not compared here.
TEST(WritePanelSettings, ExactSectionsAndItems) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PanelSettings.cfg"));
    ASSERT_TRUE(session::WritePanelSettings(path, KnownSettings()));
    const std::string bytes = FileBytes(path);

    // Stops after the heading of vector 1, which shows that vector 0 has just a colour, a
    // description and a blank line. Backslashes are doubled in the file: the setting C:\Kalvoro3
    // is stored as C:\\Kalvoro3, and the C++ literal doubles each of them once more.
    const std::string head = Lines({
        "[GENERAL INFO]",
        "FILE TYPE: = \"Panel Settings\"",
        "SCOPE VERSION: = \"KALVORO3-Scope V4.0\"",
        "PANEL ID: = \"SENSOR-07\"",
        "",
        "[PANEL POSITION]",
        "MAINPANEL FULLSCREEN = 0",
        "MAINPANEL LEFT = 120",
        "MAINPANEL TOP = 80",
        "MAINPANEL WIDTH = 800",
        "MAINPANEL HEIGHT = 600",
        "",
        "[DIRECTORIES]",
        "PARAMETER FILE = \"C:\\\\Kalvoro3\\\\Parameter.ini\"",
        "RECORDER FILE = \"C:\\\\Kalvoro3\\\\RecordFile.dat\"",
        "HARDWARE INI FILE = \"C:\\\\Kalvoro3\"",
        "TABLE ATTRIBUTES FILE = \"C:\\\\Kalvoro3\\\\TableAttributes.ini\"",
        "",
        "[IP ADDRESSES]",
        "LIST ITEMS = 2",
        "IP ADDR 1 = \"192.168.0.20\"",
        "IP ADDR 2 = \"sensor.local\"",
        "",
        "[COMMUNICATION SETTINGS]",
        "COMPROTOCOL = 1",
        "COMPORT = 3",
        "BAUDRATE = 2",
        "IP ADRESS = \"192.168.0.20\"",
        "PORT NUMBER = \"10001\"",
        "COMPORT DEVICE = \"/dev/ttyUSB0\"",
        "",
        "[MQTT PUBLISHING]",
        "PUBLISH = 1",
        "BROKER HOST = \"broker.plant\"",
        "BROKER PORT = 8883",
        "TOPIC PREFIX = \"plant/line4\"",
        "USER NAME = \"station-4\"",
        "PASSWORD FILE = \"/home/op/.config/kalvoro3/mqtt-password\"",
        "CA FILE = \"/etc/plant/ca.pem\"",
        "CLIENT CERTIFICATE = \"/etc/plant/station-4.pem\"",
        "CLIENT KEY = \"/etc/plant/station-4.key\"",
        "QUEUE = 20000",
        "HA DISCOVERY = 1",
        "",
        "[SET HISTORY]",
        "KEEP HISTORY = 0",
        "HISTORY FOLDER = \"/srv/kalvoro3/history\"",
        "",
        "[LIVE STATISTICS]",
        "WINDOW FRAMES = 2500",
        "BASELINE FRAMES = 200",
        "ALARM FRAMES = 8",
        "",
        "[TABLE ATTR OF TEACH VECTOR 0]",
        "Row color = 1193046",
        "Row specification = \"Cap A\"",
        "",
        "[TABLE ATTR OF TEACH VECTOR 1]",
    });
    // The Modbus section comes after the last teach vector and not beside the MQTT one, and the
    // file ends with a blank line. Row 30 keeps its default colour, 16711680, which is 0xFF0000.
    const std::string tail = Lines({
        "[TABLE ATTR OF TEACH VECTOR 30]",
        "Row color = 16711680",
        "Row specification = \"Last\"",
        "",
        "[MODBUS SERVER]",
        "SERVE = 1",
        "LISTEN ADDRESS = \"10.0.0.2\"",
        "LISTEN PORT = 1502",
        "",
    });
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // Must come before the subtraction below: sizes are unsigned, so with a file shorter than the
    // tail the difference would wrap to a huge position and substr would throw instead of giving a
    // readable failure.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

// Writes, reads and writes again, then compares the two files. An item missing from both files
// would go unnoticed here; the literal comparison in ExactSectionsAndItems covers that side.
TEST(WritePanelSettings, ReadThenWriteAgainGivesIdenticalFile) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.cfg"));
    const QString second = dir.filePath(QStringLiteral("second.cfg"));
    PanelSettings settings = KnownSettings();
    // Spaces at both ends belong to the text and have to survive reading, so the reader may not
    // trim a quoted value.
    settings.recentServers.append(QStringLiteral("  spaced host  "));
    // Puts the hard cases into one description: a character outside ASCII, quotation marks and a
    // tab inside a quoted value, and length. The 9 characters up to the tab and 90 times y make
    // 99.
    settings.rows.descriptions[12] = QString::fromUtf8("Gr\xC3\xBCn \"B\"\t") + QString(90, u'y');
    ASSERT_TRUE(session::WritePanelSettings(first, settings));

    // The folder given here differs from the one KnownSettings starts with, so a path taken from
    // it instead of from the file would show up as a difference in the second file.
    const session::PanelSettingsRead read =
        session::ReadPanelSettings(first, QStringLiteral("/other"));
    ASSERT_TRUE(read.fileUsed);
    ASSERT_TRUE(session::WritePanelSettings(second, read.settings));

    EXPECT_EQ(FileBytes(second), FileBytes(first));
}

TEST(WritePanelSettings, FailedWriteReportsFalse) {
    QTemporaryDir dir;
    // Its folder cannot be made: a file of that name is in the way.
    QFile inTheWay(dir.filePath(QStringLiteral("in-the-way")));
    // Opening for writing creates the file, which then occupies the name that the settings path
    // needs for its folder.
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    const QString path = dir.filePath(QStringLiteral("in-the-way/PanelSettings.cfg"));
    QString reason;
    EXPECT_FALSE(session::WritePanelSettings(path, KnownSettings(), &reason));
    // The reason names the folder that could not be made, not the settings file. QFile::fileName
    // returns the full path given to the constructor, so the expected text contains that whole
    // path.
    EXPECT_EQ(reason, QStringLiteral("The folder %1 cannot be made").arg(inTheWay.fileName()));
}

// Two folder levels are missing, so making just the innermost one would not be enough. The
// comparison with the object's own bytes shows that the file is complete as well as present.
TEST(WritePanelSettings, AMissingFolderIsMade) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-dir/deeper/PanelSettings.cfg"));
    EXPECT_TRUE(session::WritePanelSettings(path, KnownSettings()));
    EXPECT_EQ(FileBytes(path), session::PanelSettingsObject(KnownSettings()).toBytes());
}

// Three of the four paths default to the program folder itself; the record file alone gets a file
// name in it. Expected paths go through toNativeSeparators because separators differ between
// platforms.
TEST(DefaultPanelSettings, PathsFromProgramDirectory) {
    const PanelSettings s = session::DefaultPanelSettings(QStringLiteral("/opt/kalvoro3"));
    const QString dir = QDir::toNativeSeparators(QStringLiteral("/opt/kalvoro3"));
    EXPECT_EQ(s.parameterFile, dir);
    EXPECT_EQ(s.recordFile,
              QDir::toNativeSeparators(QStringLiteral("/opt/kalvoro3/RecordFile.dat")));
    EXPECT_EQ(s.hardwareIniFile, dir);
    EXPECT_EQ(s.tableAttributesFile, dir);
    EXPECT_TRUE(s.PanelId.isEmpty());
    // The extra parentheses around the braced value keep the preprocessor from splitting it at its
    // commas into several macro arguments.
    EXPECT_EQ(s.placement, (session::PanelPlacement{0, 10, 40, 790, 548}));
    EXPECT_TRUE(s.recentServers.isEmpty());
    EXPECT_EQ(s.mqtt, (session::PublishChoice{false, {}, 1883, QStringLiteral("kalvoro3")}));
    EXPECT_EQ(s.history, (session::HistorySetting{true, {}}));
    EXPECT_EQ(s.live, (session::LiveStatisticsChoice{1000, 100, 5}));
    EXPECT_EQ(s.rows, teach::RowAttributes{});
    // Serving is off by default, and the default address is the loopback address, so turning on
    // serving alone does not open the port to other machines.
    EXPECT_EQ(s.modbus, (session::ServeChoice{false, QStringLiteral("127.0.0.1"), 502}));
}

// The history is kept unless the file says 0; the folder is read as a path.
TEST(ReadPanelSettings, HistoryItems) {
    const std::string panel = Lines({"[GENERAL INFO]", "FILE TYPE: = \"Panel Settings\"", ""});
    struct Case {
        const char* name;
        std::string items;
        session::HistorySetting expected;
    };
    // In NotANumber the word "no" is not read as a zero: it is no integer, so the default stays
    // and the history is kept.
    const Case cases[] = {
        {"None", "", {true, {}}},
        {"Off",
         Lines({"[SET HISTORY]", "KEEP HISTORY = 0", "HISTORY FOLDER = \"/h\""}),
         {false, QStringLiteral("/h")}},
        {"NotANumber", Lines({"[SET HISTORY]", "KEEP HISTORY = no"}), {true, {}}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PanelSettings.cfg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        // The cases share one path, so the file is emptied first; bytes left from a longer earlier
        // case would otherwise be read as items of this one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const std::string bytes = panel + c.items;
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Closing flushes the buffered bytes, which has to happen before ReadPanelSettings opens
        // the same path.
        file.close();
        EXPECT_EQ(session::ReadPanelSettings(path, dir.path()).settings.history, c.expected);
    }
}

// Each MQTT item falls back to its default alone: publishing and discovery
// stay off unless the file says 1, a port outside 1 to 65535, a queue
// outside 1 to 1000000 and an empty prefix are not taken.
TEST(ReadPanelSettings, MqttPublishingItems) {
    const std::string panel = Lines({"[GENERAL INFO]", "FILE TYPE: = \"Panel Settings\"", ""});
    // A default-constructed choice serves as the expected value, so these cases also require the
    // reader's fallbacks to match the structure's own initial values.
    const session::PublishChoice defaults;
    struct Case {
        const char* name;
        std::string items;
        session::PublishChoice expected;
    };
    // PortZero shows the items being judged separately: port 0 is refused and becomes 1883, yet
    // PUBLISH = 1 still counts. The queue cases lie just outside the range on both sides, 0 and
    // 1000001. LoginTlsQueueDiscovery reads all its items although publishing itself stays off.
    const Case cases[] = {
        {"None", "", defaults},
        {"All",
         Lines({"[MQTT PUBLISHING]", "PUBLISH = 1", "BROKER HOST = \"10.0.0.9\"",
                "BROKER PORT = 1884", "TOPIC PREFIX = \"plant\""}),
         {true, QStringLiteral("10.0.0.9"), 1884, QStringLiteral("plant")}},
        {"OnlyHost",
         Lines({"[MQTT PUBLISHING]", "BROKER HOST = \"b\""}),
         {false, QStringLiteral("b"), 1883, QStringLiteral("kalvoro3")}},
        {"BadValues",
         Lines({"[MQTT PUBLISHING]", "PUBLISH = 2", "BROKER PORT = 70000", "TOPIC PREFIX = \"\""}),
         defaults},
        {"PortZero",
         Lines({"[MQTT PUBLISHING]", "PUBLISH = 1", "BROKER PORT = 0"}),
         {true, {}, 1883, QStringLiteral("kalvoro3")}},
        {"LoginTlsQueueDiscovery",
         Lines({"[MQTT PUBLISHING]", "USER NAME = \"st\"", "PASSWORD FILE = \"/p/pw\"",
                "CA FILE = \"/p/ca.pem\"", "CLIENT CERTIFICATE = \"/p/c.pem\"",
                "CLIENT KEY = \"/p/c.key\"", "QUEUE = 500", "HA DISCOVERY = 1"}),
         {false,
          {},
          1883,
          QStringLiteral("kalvoro3"),
          QStringLiteral("st"),
          QStringLiteral("/p/pw"),
          QStringLiteral("/p/ca.pem"),
          QStringLiteral("/p/c.pem"),
          QStringLiteral("/p/c.key"),
          500,
          true}},
        {"BadQueueAndDiscovery", Lines({"[MQTT PUBLISHING]", "QUEUE = 0", "HA DISCOVERY = 2"}),
         defaults},
        {"QueueTooLarge", Lines({"[MQTT PUBLISHING]", "QUEUE = 1000001"}), defaults},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PanelSettings.cfg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const std::string bytes = panel + c.items;
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        const session::PanelSettingsRead read = session::ReadPanelSettings(path, dir.path());
        // Needed because several cases expect plain defaults: without it they would also pass if
        // the file had been rejected as a whole.
        ASSERT_TRUE(read.fileUsed);
        EXPECT_EQ(read.settings.mqtt, c.expected);
    }
}

// Each Modbus server item falls back to its default alone: serving stays off
// unless the file says 1, an empty address and a port outside 0 to 65535 are
// not taken.
TEST(ReadPanelSettings, ModbusServerItems) {
    const std::string panel = Lines({"[GENERAL INFO]", "FILE TYPE: = \"Panel Settings\"", ""});
    const session::ServeChoice defaults;
    struct Case {
        const char* name;
        std::string items;
        session::ServeChoice expected;
    };
    // Port 0 is accepted here, unlike the MQTT broker port, since for a listening socket it asks
    // the system to pick a free port. BadValues gives an address of a single space, which counts
    // as empty and falls back to 127.0.0.1.
    const Case cases[] = {
        {"None", "", defaults},
        {"All",
         Lines({"[MODBUS SERVER]", "SERVE = 1", "LISTEN ADDRESS = \"0.0.0.0\"",
                "LISTEN PORT = 5020"}),
         {true, QStringLiteral("0.0.0.0"), 5020}},
        {"PortZero",
         Lines({"[MODBUS SERVER]", "SERVE = 1", "LISTEN PORT = 0"}),
         {true, QStringLiteral("127.0.0.1"), 0}},
        {"BadValues",
         Lines({"[MODBUS SERVER]", "SERVE = 2", "LISTEN ADDRESS = \" \"", "LISTEN PORT = 70000"}),
         defaults},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PanelSettings.cfg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const std::string bytes = panel + c.items;
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        const session::PanelSettingsRead read = session::ReadPanelSettings(path, dir.path());
        ASSERT_TRUE(read.fileUsed);
        EXPECT_EQ(read.settings.modbus, c.expected);
    }
}

// Each live statistics item falls back to its default alone, also when it
// lies outside its range.
TEST(ReadPanelSettings, LiveStatisticsItems) {
    const std::string panel = Lines({"[GENERAL INFO]", "FILE TYPE: = \"Panel Settings\"", ""});
    struct Case {
        const char* name;
        std::string items;
        session::LiveStatisticsChoice expected;
    };
    // The values are not checked against each other: All is accepted with 3 baseline frames and
    // 1000 alarm frames. An out-of-range value is replaced by the default, not moved to the
    // nearest limit, so a window of 9 becomes 1000. In NotNumbers the unreadable window does not
    // stop the alarm value 7 from being taken.
    const Case cases[] = {
        {"None", "", {1000, 100, 5}},
        {"All",
         Lines({"[LIVE STATISTICS]", "WINDOW FRAMES = 100000", "BASELINE FRAMES = 3",
                "ALARM FRAMES = 1000"}),
         {100000, 3, 1000}},
        {"OnlyAlarm", Lines({"[LIVE STATISTICS]", "ALARM FRAMES = 1"}), {1000, 100, 1}},
        {"OutOfRange",
         Lines({"[LIVE STATISTICS]", "WINDOW FRAMES = 9", "BASELINE FRAMES = 10001",
                "ALARM FRAMES = 0"}),
         {1000, 100, 5}},
        {"NotNumbers",
         Lines({"[LIVE STATISTICS]", "WINDOW FRAMES = \"many\"", "ALARM FRAMES = 7"}),
         {1000, 100, 7}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PanelSettings.cfg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const std::string bytes = panel + c.items;
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        file.close();
        const session::PanelSettingsRead read = session::ReadPanelSettings(path, dir.path());
        ASSERT_TRUE(read.fileUsed);
        EXPECT_EQ(read.settings.live, c.expected);
    }
}

// One settings text with the values expected from it. The text is parsed from memory, so these
// cases need no file on disk.
struct ComCase {
    const char* name;
    std::string bytes;
    int protocol, comPort, baudIndex;
    QString server, portText, serialDevice;
};

TEST(ReadComSettings, DefaultsAndItems) {
    const std::string panel = Lines({"[GENERAL INFO]", "FILE TYPE: = \"Panel Settings\"", ""});
    const std::string items =
        Lines({"[COMMUNICATION SETTINGS]", "COMPROTOCOL = 1", "COMPORT = 7", "BAUDRATE = 9",
               "IP ADRESS = \"10.0.0.5\"", "PORT NUMBER = \"4001\"",
               "COMPORT DEVICE = \"/dev/ttyS1\"", ""});
    // The default port is compared as text, since this setting is kept as a string and not as a
    // number.
    const QString port = QStringLiteral("10001");
    // OtherFileType has valid items under a foreign file type, and all of them are ignored.
    // InvalidIntegers accepts plain decimal integers alone: 2.0 does not become 2, nor 0x3 become
    // 3, and the defaults 1 and 4 stay. Texts that are too long are cut, not refused: 300
    // characters become 255 for the server and 40 become 31 for the port.
    const ComCase cases[] = {
        {"Empty", "", 0, 1, 4, {}, port, {}},
        {"OnlyFileType", panel, 0, 1, 4, {}, port, {}},
        {"AllItems", panel + items, 1, 7, 9, "10.0.0.5", "4001", "/dev/ttyS1"},
        {"OtherFileType",
         Lines({"[GENERAL INFO]", "FILE TYPE: = \"Parameter File\""}) + items,
         0,
         1,
         4,
         {},
         port,
         {}},
        {"InvalidIntegers",
         panel + Lines({"[COMMUNICATION SETTINGS]", "COMPROTOCOL = TCP", "COMPORT = 2.0",
                        "BAUDRATE = 0x3"}),
         0,
         1,
         4,
         {},
         port,
         {}},
        {"LongTextsCut",
         panel + "[COMMUNICATION SETTINGS]\r\nIP ADRESS = \"" + std::string(300, 'h') +
             "\"\r\nPORT NUMBER = \"" + std::string(40, '1') + "\"\r\n",
         0,
         1,
         4,
         QString(255, u'h'),
         QString(31, u'1'),
         {}},
    };
    for (const ComCase& c : cases) {
        const com232::ComSettings com =
            session::ReadComSettings(config::SettingsFile::fromBytes(c.bytes));
        EXPECT_EQ(com.protocol, c.protocol) << c.name;
        EXPECT_EQ(com.comPort, c.comPort) << c.name;
        EXPECT_EQ(com.baudIndex, c.baudIndex) << c.name;
        EXPECT_EQ(com.server, c.server) << c.name;
        EXPECT_EQ(com.portText, c.portText) << c.name;
        EXPECT_EQ(com.serialDevice, c.serialDevice) << c.name;
    }
}

// The temporary folder is new and empty, so the file cannot exist. Loading then has to give the
// same defaults as an empty text does in the Empty case above.
TEST(LoadComSettings, MissingFileGivesDefaults) {
    QTemporaryDir dir;
    const com232::ComSettings com =
        session::LoadComSettings(dir.filePath(QStringLiteral("none.cfg")));
    EXPECT_EQ(com.protocol, com232::Rs232);
    EXPECT_EQ(com.comPort, 1);
    EXPECT_EQ(com.baudIndex, 4);
    EXPECT_TRUE(com.server.isEmpty());
    EXPECT_EQ(com.portText, QStringLiteral("10001"));
}

// Both ends are included: Numbered(1, 3) gives host1, host2, host3. A start above the end gives an
// empty list.
QStringList Numbered(int from, int to) {
    QStringList list;
    for (int i = from; i <= to; ++i) {
        list.append(QStringLiteral("host%1").arg(i));
    }
    return list;
}

// The newest server stands first and the oldest last. An eleventh name pushes out host10, whereas
// repeating host10 in a full list moves it to the front and loses nothing. Names are compared with
// case, so HOST and host are two entries.
TEST(AddRecentServer, MovesToTopAndKeepsTen) {
    struct Case {
        const char* name;
        QStringList start;
        QString server;
        QStringList expected;
    };
    const Case cases[] = {
        {"IntoEmpty", {}, "a", {"a"}},
        {"NewOnTop", {"a", "b"}, "c", {"c", "a", "b"}},
        {"RepeatMovesToTop", {"a", "b", "c"}, "c", {"c", "a", "b"}},
        {"TopStays", {"a", "b"}, "a", {"a", "b"}},
        {"CaseMatters", {"host"}, "HOST", {"HOST", "host"}},
        {"EleventhPushesOldestOut", Numbered(1, 10), "new", QStringList{"new"} + Numbered(1, 9)},
        {"RepeatInFullList", Numbered(1, 10), "host10", QStringList{"host10"} + Numbered(1, 9)},
    };
    for (const Case& c : cases) {
        // AddRecentServer changes the list it is given, so it works on a copy of the constant
        // case.
        QStringList list = c.start;
        session::AddRecentServer(list, c.server);
        EXPECT_EQ(list, c.expected) << c.name;
    }
}

} // namespace
