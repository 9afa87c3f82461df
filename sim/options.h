// Command line of kalvoro3-sim.
#pragma once

#include "sensor/sensor_facts.h"
#include "sim/faults.h"
#include "sim/scenario.h"
#include "sim/sim_defaults.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sim {

struct SimOptions {
    bool tcp = true;
    quint16 port = kDefaultTcpPort;
    bool pty = false;
    bool paceTcp = false; // TCP replies leave at the baud rate, like the serial line
    int baudIndex = sensor::kDefaultBaudIndex;
    QString eepromPath; // empty: EEPROM kept in memory only
    QString firmware = QString::fromLatin1(kDefaultFirmware);
    std::uint32_t seed = kDefaultSeed;
    int holdFrames = 100;
    std::vector<ColourChange> colourChanges; // --drift and --noise
    double triggerRateHz = kDefaultTriggerRateHz;
    std::uint16_t accessValue = sensor::kDefaultAccessValue;
    bool verbose = false;
    QString orderLogPath;
    bool exitOnStdinEof = false;
    FaultPlan fault;
    int storeChangesWord = -1; // parameter word the EEPROM store changes, -1: none
};

// Parses the arguments (argv[0] first); on an error or --help returns nothing
// after putting the text to print into message, and sets exitCode.
std::optional<SimOptions> ParseOptions(const QStringList& arguments, QString* message,
                                       int* exitCode);

} // namespace sim
