// kalvoro3ctl against the simulator: the simulator logs every request, a
// command runs with --tcp to it, and the test reads the requests that came
// since it last looked.
#pragma once

#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of the sensors' threads a kalvoro3ctl process runs ("sensor N"),
// sorted (Linux).
inline QStringList SensorThreadsOf(qint64 pid) {
    QStringList running;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString name =
            QString::fromLocal8Bit(ReadAll(tasks.filePath(task + QStringLiteral("/comm"))))
                .trimmed();
        if (name.startsWith(QLatin1String("sensor ")))
            running << name;
    }
    running.sort();
    return running;
}

class CtlRig : public ::testing::Test {
protected:
    // Simulator options beyond the order log.
    virtual QStringList SimOptions() const { return {}; }

    void SetUp() override {
        logPath = dir.filePath(QStringLiteral("orders.log"));
        sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--log-orders"), logPath}
                                           << SimOptions());
        ASSERT_TRUE(sim->ok()) << sim->errorOutput().toStdString();
    }

    ProgramRun Ctl(QStringList arguments) {
        return RunProgram(QStringLiteral("kalvoro3ctl"),
                          arguments << QStringLiteral("--tcp") << sim->tcpTarget());
    }
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Requests logged since the last call, without the connect order 7.
    QStringList NewOrders() {
        const QStringList all =
            QString::fromLatin1(ReadAll(logPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QStringList fresh = all.mid(seen);
        seen = all.size();
        fresh.removeAll(QStringLiteral("7 0 0"));
        return fresh;
    }

    QTemporaryDir dir;
    QString logPath;
    std::unique_ptr<SimProcess> sim;
    qsizetype seen = 0;
};

} // namespace testsupport
