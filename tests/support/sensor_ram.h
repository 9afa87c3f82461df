// The simulated sensor's RAM as a second client reads it over TCP (it
// replaces the connection of any program under test): what the sensor took.
#pragma once

#include "config/parameter_transfer.h"
#include "link/com232.h"

#include <QString>

namespace testsupport {

// Get's result (1 when read) and the model read into ram.
inline int ReadSensorRam(quint16 port, config::ConfigurationModel& ram) {
    com232::SharedFlags flags;
    com232::Com232 link(flags);
    com232::ComSettings settings;
    settings.protocol = com232::TcpIp;
    settings.server = QStringLiteral("127.0.0.1");
    settings.portText = QString::number(port);
    link.TryToConnect(settings);
    const int result = config::Get(link, ram, config::Memory::Ram, 0, {});
    link.Close();
    return result;
}

} // namespace testsupport
