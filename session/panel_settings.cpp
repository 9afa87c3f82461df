// Panel settings file: defaults, the silent reader and the writer with
// its fixed order of sections and items.
#include "session/panel_settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <string_view>

namespace session {

namespace {

// The reader and the writer share these names, so they are the file format: after a change to one,
// the value stored under the old name is no longer found and its default applies.
constexpr std::string_view kGeneral = "GENERAL INFO";
constexpr std::string_view kFileTypeTag = "FILE TYPE:";
constexpr std::string_view kVersionTag = "SCOPE VERSION:";
constexpr std::string_view kPanelIdTag = "PANEL ID:";
constexpr std::string_view kFileType = "Panel Settings";
// Written for information; the reader below does not check it.
constexpr std::string_view kScopeVersion = "KALVORO3-Scope V4.0";

constexpr std::string_view kPosition = "PANEL POSITION";
// Holds the window state as a number, which the reader compares with kWindowMaximised, and not a
// plain yes or no.
constexpr std::string_view kFullscreen = "MAINPANEL FULLSCREEN";
constexpr std::string_view kLeft = "MAINPANEL LEFT";
constexpr std::string_view kTop = "MAINPANEL TOP";
constexpr std::string_view kWidth = "MAINPANEL WIDTH";
constexpr std::string_view kHeight = "MAINPANEL HEIGHT";

constexpr std::string_view kDirectories = "DIRECTORIES";
constexpr std::string_view kParameterFile = "PARAMETER FILE";
constexpr std::string_view kRecorderFile = "RECORDER FILE";
constexpr std::string_view kHardwareFile = "HARDWARE INI FILE";
constexpr std::string_view kAttributesFile = "TABLE ATTRIBUTES FILE";

constexpr std::string_view kAddresses = "IP ADDRESSES";
constexpr std::string_view kListItems = "LIST ITEMS";

constexpr std::string_view kCommunication = "COMMUNICATION SETTINGS";
constexpr std::string_view kProtocol = "COMPROTOCOL";
constexpr std::string_view kComPort = "COMPORT";
constexpr std::string_view kBaudRate = "BAUDRATE";
// The spelling belongs to the file format and has to stay as it is, or the stored server is no
// longer found.
constexpr std::string_view kServer = "IP ADRESS";
constexpr std::string_view kPortNumber = "PORT NUMBER";
// Serial device path kept beside the port number; readers of the other
// items look them up by name and are not disturbed by it.
constexpr std::string_view kComDevice = "COMPORT DEVICE";

// The communication page's MQTT publishing, in a section of its own after
// the communication settings.
constexpr std::string_view kMqtt = "MQTT PUBLISHING";
constexpr std::string_view kMqttOn = "PUBLISH";
constexpr std::string_view kMqttHost = "BROKER HOST";
constexpr std::string_view kMqttPort = "BROKER PORT";
constexpr std::string_view kMqttPrefix = "TOPIC PREFIX";
constexpr std::string_view kMqttUser = "USER NAME";
constexpr std::string_view kMqttPasswordFile = "PASSWORD FILE";
constexpr std::string_view kMqttCaFile = "CA FILE";
constexpr std::string_view kMqttCertFile = "CLIENT CERTIFICATE";
constexpr std::string_view kMqttKeyFile = "CLIENT KEY";
constexpr std::string_view kMqttQueue = "QUEUE";
constexpr std::string_view kMqttDiscovery = "HA DISCOVERY";
// Largest queue the reader accepts; a greater number leaves the default in place.
constexpr int kMaxMqttQueue = 1000000;

// The communication page's Modbus TCP server, in a section of its own after
// the table attributes.
constexpr std::string_view kModbus = "MODBUS SERVER";
constexpr std::string_view kModbusOn = "SERVE";
constexpr std::string_view kModbusHost = "LISTEN ADDRESS";
constexpr std::string_view kModbusPort = "LISTEN PORT";
// The history of sensor sets, after the publishing.
constexpr std::string_view kHistory = "SET HISTORY";
constexpr std::string_view kHistoryKeep = "KEEP HISTORY";
constexpr std::string_view kHistoryFolder = "HISTORY FOLDER";
// The live statistics' window, baseline and alarm run, after the publishing.
constexpr std::string_view kLive = "LIVE STATISTICS";
constexpr std::string_view kLiveWindow = "WINDOW FRAMES";
constexpr std::string_view kLiveBaseline = "BASELINE FRAMES";
constexpr std::string_view kLiveAlarm = "ALARM FRAMES";

constexpr qsizetype kMaxFileTypeLength = 1023;
constexpr qsizetype kMaxServerEntryLength = 1023;
constexpr qsizetype kMaxServerLength = 255;
constexpr qsizetype kMaxPortTextLength = 31;

// Numbers start at 1, so the first entry of the list is stored under IP ADDR 1.
std::string AddressTag(int number) {
    return "IP ADDR " + std::to_string(number);
}

using config::GetPath;
using config::GetText;
using config::PutPath;
using config::PutText;

// Integer item; the value keeps its default unless the item reads as an integer.
void GetInt(const config::SettingsFile& file, std::string_view section, std::string_view tag,
            int& value) {
    // Read into a local first, so that a failed read cannot touch the caller's default.
    int read = 0;
    if (config::Ini_GetInt(file, section, tag, read) == 1) {
        value = read;
    }
}

// Gate for the whole file: the text must match exactly, including case. A missing item leaves the
// type empty and fails the check, which is how an unreadable file is turned away.
bool IsPanelSettings(const config::SettingsFile& file) {
    QString type;
    GetText(file, kGeneral, kFileTypeTag, kMaxFileTypeLength, type);
    return type == QLatin1String(kFileType.data(), static_cast<qsizetype>(kFileType.size()));
}

// The three numbers keep what the caller put in com when their item is missing, and their ranges
// are not checked here. The texts are set to a definite fallback instead, whatever com held
// before.
void ReadComItems(const config::SettingsFile& file, com232::ComSettings& com) {
    GetInt(file, kCommunication, kProtocol, com.protocol);
    GetInt(file, kCommunication, kComPort, com.comPort);
    GetInt(file, kCommunication, kBaudRate, com.baudIndex);
    if (!GetText(file, kCommunication, kServer, kMaxServerLength, com.server)) {
        com.server.clear();
    }
    if (!GetText(file, kCommunication, kPortNumber, kMaxPortTextLength, com.portText)) {
        // Taken from a fresh ComSettings, so the default port text is defined in one place.
        com.portText = com232::ComSettings{}.portText;
    }
    if (!GetPath(file, kCommunication, kComDevice, kMaxPathLength, com.serialDevice)) {
        com.serialDevice.clear();
    }
}

// Each item falls back to its default alone; a port outside 1 to 65535 too.
void ReadMqttItems(const config::SettingsFile& file, PublishChoice& mqtt) {
    // Starts at 0 and only 1 switches publishing on, so a missing item or a value such as 2 means
    // off, whatever the struct's default is.
    int on = 0;
    GetInt(file, kMqtt, kMqttOn, on);
    mqtt.on = on == 1;
    if (!GetText(file, kMqtt, kMqttHost, kMaxServerLength, mqtt.host)) {
        mqtt.host.clear();
    }
    // Read as an int and checked before the cast: 65537 cast straight to quint16 would wrap round
    // to port 1.
    int port = mqtt.port;
    GetInt(file, kMqtt, kMqttPort, port);
    if (port >= 1 && port <= 65535) {
        mqtt.port = static_cast<quint16>(port);
    }
    QString prefix;
    // An empty prefix counts as missing and keeps the default, while an empty host or user name is
    // accepted.
    if (GetText(file, kMqtt, kMqttPrefix, kMaxServerLength, prefix) && !prefix.isEmpty()) {
        mqtt.topicPrefix = prefix;
    }
    if (!GetText(file, kMqtt, kMqttUser, kMaxServerLength, mqtt.username)) {
        mqtt.username.clear();
    }
    // Each tag is paired with a pointer to its member, so one failed path is cleared without
    // affecting the other three. A further path item needs a pair here and a PutPath in the
    // writer.
    for (const auto& [tag, path] :
         {std::pair{kMqttPasswordFile, &mqtt.passwordFile}, std::pair{kMqttCaFile, &mqtt.caFile},
          std::pair{kMqttCertFile, &mqtt.certFile}, std::pair{kMqttKeyFile, &mqtt.keyFile}}) {
        if (!GetPath(file, kMqtt, tag, kMaxPathLength, *path))
            path->clear();
    }
    // Starts from the present value, so a missing item passes the range check and changes nothing,
    // while 0 or 1000001 is dropped.
    int queue = mqtt.queue;
    GetInt(file, kMqtt, kMqttQueue, queue);
    if (queue >= 1 && queue <= kMaxMqttQueue) {
        mqtt.queue = queue;
    }
    // As with the publishing switch, a missing item means off.
    int discovery = 0;
    GetInt(file, kMqtt, kMqttDiscovery, discovery);
    mqtt.haDiscovery = discovery == 1;
}

// Each item falls back to its default alone; a port outside 0 (any free one)
// to 65535 too.
void ReadModbusItems(const config::SettingsFile& file, ServeChoice& modbus) {
    int on = 0;
    GetInt(file, kModbus, kModbusOn, on);
    modbus.on = on == 1;
    QString host;
    // Trimming serves the test only: a host of blanks keeps the default, but any other is stored
    // with its blanks as read.
    if (GetText(file, kModbus, kModbusHost, kMaxServerLength, host) && !host.trimmed().isEmpty()) {
        modbus.host = host;
    }
    int port = modbus.port;
    GetInt(file, kModbus, kModbusPort, port);
    if (port >= 0 && port <= 65535) {
        modbus.port = static_cast<quint16>(port);
    }
}

// Kept unless the file says 0; a folder that cannot be read is the default.
void ReadHistoryItems(const config::SettingsFile& file, HistorySetting& history) {
    // Starts at 1, the other way round from the publishing and serving switches: a missing item or
    // any number but 0 keeps the history.
    int keep = 1;
    GetInt(file, kHistory, kHistoryKeep, keep);
    history.keep = keep != 0;
    if (!GetPath(file, kHistory, kHistoryFolder, kMaxPathLength, history.folder))
        history.folder.clear();
}

// Each item falls back to its default alone, also when out of its range.
void ReadLiveItems(const config::SettingsFile& file, LiveStatisticsChoice& live) {
    // Reads one item against its own limits. A value out of range is dropped, not clamped: a
    // window one above kMaxWindow gives the default window, not kMaxWindow.
    auto one = [&file](std::string_view tag, int minimum, int maximum, int& value) {
        int read = value;
        GetInt(file, kLive, tag, read);
        if (read >= minimum && read <= maximum)
            value = read;
    };
    using L = LiveStatisticsChoice;
    one(kLiveWindow, L::kMinWindow, L::kMaxWindow, live.windowFrames);
    one(kLiveBaseline, L::kMinBaseline, L::kMaxBaseline, live.baselineFrames);
    one(kLiveAlarm, L::kMinAlarm, L::kMaxAlarm, live.alarmFrames);
}

} // namespace

// The record file gets a full file name, while the other three paths name only the program folder.
PanelSettings DefaultPanelSettings(const QString& programDir) {
    const QString dir = QDir::toNativeSeparators(programDir);
    const QChar separator = QDir::separator();
    PanelSettings settings;
    settings.parameterFile = dir;
    // The separator is added only when the folder does not end with one, as a root folder does: /
    // gives /RecordFile.dat, and /opt/scope gives /opt/scope/RecordFile.dat.
    settings.recordFile =
        dir + (dir.endsWith(separator) ? QString() : QString(separator)) + "RecordFile.dat";
    settings.hardwareIniFile = dir;
    settings.tableAttributesFile = dir;
    return settings;
}

// Starts from the defaults and lays the file's items over them, so the result is always complete.
// A missing file or one of another type gives plain defaults with fileUsed left unset; no error is
// reported.
PanelSettingsRead ReadPanelSettings(const QString& path, const QString& programDir) {
    PanelSettingsRead read;
    read.settings = DefaultPanelSettings(programDir);
    if (!QFileInfo::exists(path)) {
        return read;
    }
    config::SettingsFile file = config::Ini_New(0);
    config::Ini_ReadFromFile(file, path); // unreadable: empty object, type check fails
    // Has to come before any item is read, so that a foreign file cannot leave part of its values
    // among the defaults.
    if (!IsPanelSettings(file)) {
        return read;
    }
    read.fileUsed = true;
    PanelSettings& s = read.settings;

    GetText(file, kGeneral, kPanelIdTag, kMaxPanelIdLength, s.PanelId);

    int state = 0;
    // This one item decides whether a position counts as stored; without it the four measures are
    // not read even if they are present.
    if (config::Ini_GetInt(file, kPosition, kFullscreen, state) == 1) {
        read.positionStored = true;
        s.placement.windowState = state;
        // For a maximised window the stored measures are skipped and the default placement stays,
        // although the writer puts them in the file in every state.
        if (state != kWindowMaximised) {
            GetInt(file, kPosition, kLeft, s.placement.left);
            GetInt(file, kPosition, kTop, s.placement.top);
            GetInt(file, kPosition, kWidth, s.placement.width);
            GetInt(file, kPosition, kHeight, s.placement.height);
        }
    }

    GetPath(file, kDirectories, kParameterFile, kMaxPathLength, s.parameterFile);
    GetPath(file, kDirectories, kRecorderFile, kMaxPathLength, s.recordFile);
    GetPath(file, kDirectories, kHardwareFile, kMaxPathLength, s.hardwareIniFile);
    GetPath(file, kDirectories, kAttributesFile, kMaxPathLength, s.tableAttributesFile);

    int count = 0;
    if (config::Ini_GetInt(file, kAddresses, kListItems, count) == 1) {
        // Limits the loop whatever the file claims: a count of 5000 is cut to kMaxRecentServers,
        // and a negative one reads nothing.
        count = std::min<int>(count, kMaxRecentServers);
        for (int number = 1; number <= count; ++number) {
            QString server;
            // A number that cannot be read is skipped and the later ones move up: with only IP
            // ADDR 1 and 3 present, the list has two entries.
            if (GetText(file, kAddresses, AddressTag(number), kMaxServerEntryLength, server)) {
                s.recentServers.append(server);
            }
        }
    }

    ReadComItems(file, s.com);
    ReadMqttItems(file, s.mqtt);
    ReadHistoryItems(file, s.history);
    ReadLiveItems(file, s.live);
    teach::ReadTableAttributes(file, s.rows); // silent: failures keep the defaults
    ReadModbusItems(file, s.modbus);
    return read;
}

// Builds in memory what ReadPanelSettings takes apart. The calls stand in the file's fixed order,
// and an item added here needs its counterpart in the matching reader, or it is written but never
// restored.
config::SettingsFile PanelSettingsObject(const PanelSettings& s) {
    config::SettingsFile file = config::Ini_New(0);
    config::Ini_PutString(file, kGeneral, kFileTypeTag, kFileType);
    config::Ini_PutString(file, kGeneral, kVersionTag, kScopeVersion);
    PutText(file, kGeneral, kPanelIdTag, s.PanelId);

    config::Ini_PutInt(file, kPosition, kFullscreen, s.placement.windowState);
    config::Ini_PutInt(file, kPosition, kLeft, s.placement.left);
    config::Ini_PutInt(file, kPosition, kTop, s.placement.top);
    config::Ini_PutInt(file, kPosition, kWidth, s.placement.width);
    config::Ini_PutInt(file, kPosition, kHeight, s.placement.height);

    PutPath(file, kDirectories, kParameterFile, s.parameterFile);
    PutPath(file, kDirectories, kRecorderFile, s.recordFile);
    PutPath(file, kDirectories, kHardwareFile, s.hardwareIniFile);
    PutPath(file, kDirectories, kAttributesFile, s.tableAttributesFile);

    // The count is cut before it is written, so LIST ITEMS always agrees with the number of
    // entries that follow.
    const int count = static_cast<int>(std::min(s.recentServers.size(), kMaxRecentServers));
    config::Ini_PutInt(file, kAddresses, kListItems, count);
    for (int number = 1; number <= count; ++number) {
        PutText(file, kAddresses, AddressTag(number), s.recentServers.at(number - 1));
    }

    config::Ini_PutInt(file, kCommunication, kProtocol, s.com.protocol);
    config::Ini_PutInt(file, kCommunication, kComPort, s.com.comPort);
    config::Ini_PutInt(file, kCommunication, kBaudRate, s.com.baudIndex);
    PutText(file, kCommunication, kServer, s.com.server);
    PutText(file, kCommunication, kPortNumber, s.com.portText);
    PutPath(file, kCommunication, kComDevice, s.com.serialDevice);

    // Switches are stored as 1 or 0, because the reader accepts only 1 as on.
    config::Ini_PutInt(file, kMqtt, kMqttOn, s.mqtt.on ? 1 : 0);
    PutText(file, kMqtt, kMqttHost, s.mqtt.host);
    config::Ini_PutInt(file, kMqtt, kMqttPort, s.mqtt.port);
    PutText(file, kMqtt, kMqttPrefix, s.mqtt.topicPrefix);
    PutText(file, kMqtt, kMqttUser, s.mqtt.username);
    PutPath(file, kMqtt, kMqttPasswordFile, s.mqtt.passwordFile);
    PutPath(file, kMqtt, kMqttCaFile, s.mqtt.caFile);
    PutPath(file, kMqtt, kMqttCertFile, s.mqtt.certFile);
    PutPath(file, kMqtt, kMqttKeyFile, s.mqtt.keyFile);
    config::Ini_PutInt(file, kMqtt, kMqttQueue, s.mqtt.queue);
    config::Ini_PutInt(file, kMqtt, kMqttDiscovery, s.mqtt.haDiscovery ? 1 : 0);

    config::Ini_PutInt(file, kHistory, kHistoryKeep, s.history.keep ? 1 : 0);
    PutPath(file, kHistory, kHistoryFolder, s.history.folder);
    config::Ini_PutInt(file, kLive, kLiveWindow, s.live.windowFrames);
    config::Ini_PutInt(file, kLive, kLiveBaseline, s.live.baselineFrames);
    config::Ini_PutInt(file, kLive, kLiveAlarm, s.live.alarmFrames);

    // Stands between the live statistics and the Modbus section to keep the fixed order of
    // sections.
    teach::WriteTableAttributes(file, s.rows);

    config::Ini_PutInt(file, kModbus, kModbusOn, s.modbus.on ? 1 : 0);
    PutText(file, kModbus, kModbusHost, s.modbus.host);
    config::Ini_PutInt(file, kModbus, kModbusPort, s.modbus.port);
    return file;
}

// Returns true on success. The reason pointer may be null as far as the folder step goes;
// otherwise it receives the text for the operator, which PanelSettingsNotWrittenText can take.
bool WritePanelSettings(const QString& path, const PanelSettings& settings, QString* reason) {
    // A --settings-dir that does not exist yet is made.
    const QString folder = QFileInfo(path).absolutePath();
    // Succeeds also when the folder already exists, so only a real failure ends here, before any
    // file is touched.
    if (!QDir().mkpath(folder)) {
        if (reason)
            *reason = QStringLiteral("The folder %1 cannot be made").arg(folder);
        return false;
    }
    // Ini_WriteToFile reports success as 0, hence the comparison instead of passing its result on.
    return config::Ini_WriteToFile(PanelSettingsObject(settings), path, reason) == 0;
}

// Puts the path and the reason on lines of their own and ends with an empty line, so that further
// text can follow directly.
QString PanelSettingsNotWrittenText(const QString& path, const QString& reason) {
    return QStringLiteral("ATTENTION!   THE SETTINGS FILE COULD NOT BE WRITTEN:\n") +
           QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason + QStringLiteral("\n\n");
}

// Applies the same type check as the full reader, so an object of another type gives the default
// communication settings and none of its own items.
com232::ComSettings ReadComSettings(const config::SettingsFile& file) {
    com232::ComSettings com;
    if (IsPanelSettings(file)) {
        ReadComItems(file, com);
    }
    return com;
}

// Reads the communication items alone, for a caller that needs no other panel settings; a failed
// read is not reported.
com232::ComSettings LoadComSettings(const QString& path) {
    config::SettingsFile file = config::Ini_New(0);
    config::Ini_ReadFromFile(file, path); // missing file: empty object, defaults
    return ReadComSettings(file);
}

// Moves the server to the front instead of listing it twice: adding C to A, B, C gives C, A, B.
// The comparison is exact, so a different case or an extra blank makes a new entry. The text is
// used again after the removal, so it must not be a reference to an entry of this same list.
void AddRecentServer(QStringList& list, const QString& server) {
    list.removeAll(server);
    list.prepend(server);
    // Cuts at the end, where the entry used longest ago stands.
    if (list.size() > kMaxRecentServers) {
        list.resize(kMaxRecentServers);
    }
}

} // namespace session
