// The program's own settings file ("PanelSettings.cfg"): panel ID, main
// window placement, the last paths of the four file kinds, the recent
// servers, the communication settings and the teach row attributes.
// Plain values in and out; the shell moves them to and from its widgets.
// Free texts (PANEL ID, servers, port, row descriptions) are stored one
// byte per character (Windows-1252), paths in the system's encoding of file
// names.
#pragma once

#include "config/settings_file.h"
#include "link/com_settings.h"
#include "publish/modbus_registers.h"
#include "publish/mqtt_settings.h"
#include "teach/table_attributes.h"

#include <QString>
#include <QStringList>

namespace session {

inline constexpr qsizetype kMaxPanelIdLength = 99;
inline constexpr qsizetype kMaxPathLength = 259;
inline constexpr qsizetype kMaxRecentServers = 10;

// Values of "MAINPANEL FULLSCREEN".
inline constexpr int kWindowNormal = 0;
inline constexpr int kWindowMinimised = 1;
inline constexpr int kWindowMaximised = 2;

struct PanelPlacement {
    int windowState = kWindowNormal; // "MAINPANEL FULLSCREEN"
    int left = 10;
    int top = 40;
    int width = 790;
    int height = 548;

    friend bool operator==(const PanelPlacement&, const PanelPlacement&) = default;
};

// The communication page's MQTT publishing: off by default; the broker and
// the topic prefix are kept while it is off.
struct PublishChoice {
    bool on = false;
    QString host;
    quint16 port = publish::kDefaultMqttPort;
    QString topicPrefix = publish::MqttSettings{}.topicPrefix;
    QString username; // empty: no login
    // The password is a secret the broker must be given back, so it is kept
    // in a file of the operator's (readable by the user only), whose path is
    // all the settings file holds; its first line is read at each connect.
    QString passwordFile;
    QString caFile; // TLS when set
    QString certFile;
    QString keyFile;
    int queue = publish::kDefaultMqttQueue;
    bool haDiscovery = false;

    friend bool operator==(const PublishChoice&, const PublishChoice&) = default;
};

// The communication page's Modbus TCP server: off by default; the address
// is kept while it is off.
struct ServeChoice {
    bool on = false;
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = publish::kDefaultModbusPort;

    friend bool operator==(const ServeChoice&, const ServeChoice&) = default;
};

// The history of sensor sets (history/history_store.h): on by default; an
// empty folder is the default history root.
struct HistorySetting {
    bool keep = true;
    QString folder;
    friend bool operator==(const HistorySetting&, const HistorySetting&) = default;
};

// The live statistics of GO and the recordings: each colour's figures over
// its last windowFrames frames, against a baseline of its first
// baselineFrames frames of the run; the drift alarm after alarmFrames frames
// in a row. Each value is kept within its range when read.
struct LiveStatisticsChoice {
    int windowFrames = 1000;
    int baselineFrames = 100;
    int alarmFrames = 5;

    static constexpr int kMinWindow = 10, kMaxWindow = 100000;
    static constexpr int kMinBaseline = 3, kMaxBaseline = 10000;
    static constexpr int kMinAlarm = 1, kMaxAlarm = 1000;

    friend bool operator==(const LiveStatisticsChoice&, const LiveStatisticsChoice&) = default;
};

struct PanelSettings {
    QString PanelId; // at most 99 characters are read back
    // Full paths with the platform's separator.
    QString parameterFile;
    QString recordFile;
    QString hardwareIniFile;
    QString tableAttributesFile;
    PanelPlacement placement;
    QStringList recentServers; // most recent first; at most 10 are written
    com232::ComSettings com;
    PublishChoice mqtt;
    ServeChoice modbus;
    HistorySetting history;
    LiveStatisticsChoice live;
    teach::RowAttributes rows;
};

// Paths from the program directory (record file: directory, separator,
// "RecordFile.dat"), empty panel ID, default placement, no recent servers,
// default communication settings, publishing off, default row colours.
PanelSettings DefaultPanelSettings(const QString& programDir);

struct PanelSettingsRead {
    PanelSettings settings;
    // The file existed and its "FILE TYPE:" was "Panel Settings"; otherwise
    // settings holds the defaults.
    bool fileUsed = false;
    // "MAINPANEL FULLSCREEN" was read: 2 asks for a maximised window (the
    // coordinates are then not read), any other value for settings.placement.
    // When false the window keeps the place and size it was built with.
    bool positionStored = false;

    bool maximise() const {
        return positionStored && settings.placement.windowState == kWindowMaximised;
    }
    bool applyPosition() const { return positionStored && !maximise(); }
};

// Reads the file silently: missing or unreadable file, another file type
// or missing items all fall back to the defaults.
PanelSettingsRead ReadPanelSettings(const QString& path, const QString& programDir);

// The file's whole content, sections and items in their fixed order.
config::SettingsFile PanelSettingsObject(const PanelSettings& settings);

// Replaces the file atomically; false when the write failed (the old file
// stays; the caller does not report it).
// The folder is made when it is missing; reason, when given, receives why
// the file could not be written.
bool WritePanelSettings(const QString& path, const PanelSettings& settings,
                        QString* reason = nullptr);

// The status box's text for a settings file that could not be written.
QString PanelSettingsNotWrittenText(const QString& path, const QString& reason);

// "COMMUNICATION SETTINGS" of a panel settings object, with the defaults
// for every missing item and for an object of another "FILE TYPE:".
com232::ComSettings ReadComSettings(const config::SettingsFile& file);
// The same from a file path; a missing file gives the defaults.
com232::ComSettings LoadComSettings(const QString& path);

// A server entered in the server field: an equal entry is removed, the
// server goes to the top, the list is cut to 10 entries.
void AddRecentServer(QStringList& list, const QString& server);

} // namespace session
