// A test's connected link to a simulator that logs every request.
#pragma once

#include "link/com232.h"
#include "support/sim_process.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

class SimLink : public ::testing::Test {
protected:
    // Starts a simulator of its own and connects to it (again for each call).
    void Start(QStringList options = {}) {
        link.reset();
        sim.reset();
        reports.clear();
        flags = {};
        logPath = logDir.filePath(QStringLiteral("orders.log"));
        sim = std::make_unique<testsupport::SimProcess>(options << QStringLiteral("--log-orders")
                                                                << logPath);
        ASSERT_TRUE(sim->ok()) << sim->errorOutput().toStdString();
        link = std::make_unique<com232::Com232>(flags, phaseLimit);
        QObject::connect(link.get(), &com232::Com232::linkErrorReported,
                         [this](const QString& text) { reports << text; });
        com232::ComSettings settings;
        settings.protocol = com232::TcpIp;
        settings.server = QStringLiteral("127.0.0.1");
        settings.portText = QString::number(sim->tcpPort());
        link->TryToConnect(settings);
        ASSERT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
        ordersBefore = Orders().size();
        flags.LinkOk = true;
    }

    // Requests logged so far, one "order argument length" a line.
    QStringList Orders() const {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Requests since the connection was made.
    QStringList NewOrders() const { return Orders().mid(ordersBefore); }

    std::chrono::milliseconds phaseLimit = com232::Com232::LinkTimeout;
    QTemporaryDir logDir;
    QString logPath;
    std::unique_ptr<testsupport::SimProcess> sim;
    com232::SharedFlags flags;
    std::unique_ptr<com232::Com232> link;
    QStringList reports;
    qsizetype ordersBefore = 0;
};

} // namespace testsupport
