// Start options of the desktop program for a test: settings in a temporary
// folder and, when a port is given, the simulator on 127.0.0.1 over TCP.
#pragma once

#include "app/ui/communication_page.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "support/shell_pages.h"

#include <QTemporaryDir>
#include <optional>

namespace testsupport {

inline app::StartOptions ScopeOptions(const QTemporaryDir& dir, std::optional<quint16> tcpPort) {
    app::StartOptions options;
    options.programDir = dir.path();
    options.settingsDir = dir.path();
    if (tcpPort) {
        com232::ComSettings com;
        com.protocol = com232::TcpIp;
        com.server = QStringLiteral("127.0.0.1");
        com.portText = QString::number(*tcpPort);
        options.com = com;
    } else {
        options.connectAtStart = false;
    }
    return options;
}

} // namespace testsupport
