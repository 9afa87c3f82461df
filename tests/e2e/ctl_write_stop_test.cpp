// A stop signal during a command that writes to the sensor: the step under
// way is finished, the write that would follow is not begun, and the command
// says what the sensor holds. The simulator answers slowly (a byte every
// 2 ms), so the signal comes while the set or the frames are being read.
#include "support/ctl_rig.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

namespace {

class CtlWriteStop : public testsupport::CtlRig {
protected:
    QStringList SimOptions() const override {
        return {"--fault", "drip", "--drip-ms", "2", "--fault-count", "0"};
    }
};

} // namespace

TEST_F(CtlWriteStop, ASignalWhileReadingLeavesTheSensorUnwritten) {
    const QString file = File("set.ini");
    ASSERT_EQ(Ctl({"get", "--out", file}).exitCode, 0);
    const struct {
        int signal;
        QStringList arguments;
        const char* writeOrder; // the order the command would write with
        const char* told;       // all of stderr
    } cases[] = {
        // A send stops at its checked write's first stage and names it.
        {SIGTERM,
         {"send", file},
         "1 ",
         "NOT SENT, STOPPED BEFORE PARAMETER BLOCK: PARAMETER BLOCK NOT WRITTEN, TEACH TABLE NOT "
         "WRITTEN\nthe sensor holds the earlier set (nothing written)\n"},
        {SIGHUP,
         {"teach", "--row", "1", "--frames", "40"},
         "1 ",
         "Stopped by a signal: the teach table was not sent; the sensor keeps its table.\n"},
        {SIGINT,
         {"calibrate", "--set-value", "800", "--max-delta", "4000", "--send"},
         "101 ",
         "Stopped by a signal: the factors were not sent; the sensor keeps its calibration "
         "factors.\n"},
    };
    for (const auto& c : cases) {
        const std::string name = c.arguments.front().toStdString();
        NewOrders();
        QProcess ctl;
        ctl.start(testsupport::ProgramPath(QStringLiteral("kalvoro3ctl")),
                  c.arguments + QStringList{QStringLiteral("--tcp"), sim->tcpTarget()});
        ASSERT_TRUE(ctl.waitForStarted()) << name;
        // The signal once the command reads from the sensor.
        QStringList orders;
        const QDeadlineTimer reading(20000);
        while (orders.isEmpty() && !reading.hasExpired() && ctl.state() == QProcess::Running) {
            ctl.waitForFinished(20);
            orders += NewOrders();
        }
        ASSERT_FALSE(orders.isEmpty()) << name;
        ::kill(static_cast<pid_t>(ctl.processId()), c.signal);
        const bool ended = ctl.waitForFinished(30000); // a hang check
        if (!ended) {
            ctl.kill();
            ctl.waitForFinished(3000);
        }
        ASSERT_TRUE(ended) << name;
        orders += NewOrders();
        EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(ctl.exitCode(), 1) << name;
        const QString err = QString::fromLocal8Bit(ctl.readAllStandardError());
        EXPECT_EQ(err, QString::fromLatin1(c.told)) << name << "\n" << err.toStdString();
        for (const QString& order : orders)
            EXPECT_FALSE(order.startsWith(QLatin1String(c.writeOrder)))
                << name << " wrote " << order.toStdString();
    }
}

// get stopped while it reads: the read is finished and the file written,
// and the command says so.
TEST_F(CtlWriteStop, AGetStoppedWhileReadingStillWritesItsFile) {
    const QString file = File("stopped.ini");
    NewOrders();
    QProcess ctl;
    ctl.start(testsupport::ProgramPath(QStringLiteral("kalvoro3ctl")),
              {QStringLiteral("get"), QStringLiteral("--out"), file, QStringLiteral("--tcp"),
               sim->tcpTarget()});
    ASSERT_TRUE(ctl.waitForStarted());
    QStringList orders;
    const QDeadlineTimer reading(20000);
    while (orders.isEmpty() && !reading.hasExpired() && ctl.state() == QProcess::Running) {
        ctl.waitForFinished(20);
        orders += NewOrders();
    }
    ASSERT_FALSE(orders.isEmpty());
    ::kill(static_cast<pid_t>(ctl.processId()), SIGTERM);
    ASSERT_TRUE(ctl.waitForFinished(30000)); // a hang check
    EXPECT_EQ(ctl.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(ctl.readAllStandardError()),
              QStringLiteral("A stop signal came during the read: it was finished first.\n"));
    EXPECT_TRUE(testsupport::ReadAll(file).startsWith("[GENERAL INFO]"));
}
