// SIGTERM, SIGINT and SIGHUP (a closed terminal) end the real kalvoro3-scope (offscreen, against
// the simulator) whatever is open: the "File has been saved!" box after a counted recording, a
// recording that runs, GO. The program exits with code 0, its settings file written and the record
// file holding whole lines only.
#include "app/settings_location.h"
#include "record/record_file.h"
#include "support/full_disk.h"
#include "support/sim_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using testsupport::ProgramPath;
using testsupport::SimProcess;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The complete data lines after the header (a line being written may be cut).
QList<QByteArray> CompleteLines(const QByteArray& bytes) {
    const QByteArray header = record::HeaderBlock(QString());
    if (!bytes.startsWith(header))
        return {};
    QList<QByteArray> lines = bytes.mid(header.size()).split('\n');
    lines.removeLast(); // empty after the last CR LF, or the line being written
    return lines;
}

// The whole file: the header, then only whole lines of the record's form.
void ExpectWholeLines(const QByteArray& bytes) {
    EXPECT_TRUE(bytes.startsWith(record::HeaderBlock(QString()))) << bytes.left(200).constData();
    EXPECT_TRUE(bytes.endsWith("\r\n")) << "the last line is cut";
    static const QRegularExpression form(
        QStringLiteral("^\\d\\d-\\d\\d-\\d{4}\\t\\d\\d:\\d\\d:\\d\\d(\\t-?\\d+){11}\\r$"));
    for (const QByteArray& line : CompleteLines(bytes))
        EXPECT_TRUE(form.match(QString::fromLatin1(line)).hasMatch()) << line.constData();
}

class ScopeStopSignal : public ::testing::Test {
protected:
    void SetUp() override {
        orders = base.filePath(QStringLiteral("orders.log"));
        sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--log-orders"), orders});
        ASSERT_TRUE(sim->ok());
    }
    void TearDown() override {
        if (scope && scope->state() != QProcess::NotRunning) {
            scope->kill();
            scope->waitForFinished(3000);
        }
    }

    // The program with the options, its settings and record file in a fresh
    // folder: a counted recording into the record file, or GO.
    void StartRecording(int count) {
        NewFolder();
        Start(
            {QStringLiteral("--record"), QStringLiteral("%1:0.25:%2").arg(count).arg(recordFile)});
    }
    void StartGo() {
        NewFolder();
        Start({QStringLiteral("--go")});
    }
    void NewFolder() {
        TearDown();
        dir = std::make_unique<QTemporaryDir>();
        recordFile = dir->filePath(QStringLiteral("RecordFile.dat"));
        settingsFile = app::PanelSettingsPath(dir->path());
    }
    void Start(const QStringList& options) {
        scope = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        scope->setProcessEnvironment(env);
        scope->start(ProgramPath(QStringLiteral("kalvoro3-scope")),
                     QStringList{QStringLiteral("--tcp"), sim->tcpTarget(),
                                 QStringLiteral("--settings-dir"), dir->path()} +
                         options);
        ASSERT_TRUE(scope->waitForStarted(5000));
    }
    // True once ready() holds while the program still runs; false when it
    // ended first or the guard (a hang guard) ran out.
    bool WaitWhileRunning(const std::function<bool()>& ready) {
        const QDeadlineTimer guard(30000);
        while (!ready()) {
            if (scope->state() != QProcess::Running || guard.hasExpired())
                return false;
            scope->waitForFinished(20);
        }
        return scope->state() == QProcess::Running;
    }
    // Sends the signals one after the other and waits for the end (a hang
    // guard); true when the program ended by itself with exit code 0.
    bool EndWith(const std::vector<int>& stops) {
        for (int stop : stops)
            ::kill(static_cast<pid_t>(scope->processId()), stop);
        if (!scope->waitForFinished(20000))
            return false;
        EXPECT_EQ(scope->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(scope->exitCode(), 0) << scope->readAllStandardError().constData();
        return scope->exitStatus() == QProcess::NormalExit && scope->exitCode() == 0;
    }
    qsizetype MeasureOrders() const {
        return QString::fromLatin1(ReadAll(orders)).count(QStringLiteral("8 0 0"));
    }

    QTemporaryDir base;
    QString orders;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<QTemporaryDir> dir;
    QString recordFile;
    QString settingsFile;
    std::unique_ptr<QProcess> scope;
};

std::string Names(const std::vector<int>& stops) {
    std::string names;
    for (int stop : stops)
        names += stop == SIGTERM ? "SIGTERM " : stop == SIGHUP ? "SIGHUP " : "SIGINT ";
    return names;
}

} // namespace

// After --record 3:0.25:FILE the "File has been saved!" box is open; the
// signal closes it and the program ends. A second signal right behind the
// first arrives during the shutdown.
TEST_F(ScopeStopSignal, EndsTheProgramWhileTheSavedBoxIsOpen) {
    const std::vector<int> cases[] = {{SIGTERM},         {SIGINT},         {SIGHUP},
                                      {SIGTERM, SIGINT}, {SIGINT, SIGINT}, {SIGHUP, SIGHUP}};
    for (const std::vector<int>& stops : cases) {
        SCOPED_TRACE(Names(stops));
        StartRecording(3);
        ASSERT_TRUE(WaitWhileRunning([&] {
            return CompleteLines(ReadAll(recordFile)).size() == 3;
        })) << scope->readAllStandardError().constData();
        EXPECT_FALSE(QFileInfo::exists(settingsFile)) << "written before the end";
        ASSERT_TRUE(EndWith(stops)) << "still running";
        EXPECT_TRUE(QFileInfo::exists(settingsFile));
        const QByteArray bytes = ReadAll(recordFile);
        ExpectWholeLines(bytes);
        EXPECT_EQ(CompleteLines(bytes).size(), 3);
    }
}

// The signal arrives while the recording of 1000 lines runs: it stops as
// STOP stops it and the program ends.
TEST_F(ScopeStopSignal, StopsARunningRecordingAndEnds) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(Names({signal}));
        StartRecording(1000);
        ASSERT_TRUE(WaitWhileRunning([&] {
            return CompleteLines(ReadAll(recordFile)).size() >= 3;
        })) << scope->readAllStandardError().constData();
        ASSERT_TRUE(EndWith({signal})) << "still running";
        EXPECT_TRUE(QFileInfo::exists(settingsFile));
        const QByteArray bytes = ReadAll(recordFile);
        ExpectWholeLines(bytes);
        EXPECT_GE(CompleteLines(bytes).size(), 3);
        EXPECT_LT(CompleteLines(bytes).size(), 1000);
    }
}

TEST_F(ScopeStopSignal, StopsGoAndEnds) {
    StartGo();
    const qsizetype before = MeasureOrders();
    ASSERT_TRUE(WaitWhileRunning([&] { return MeasureOrders() >= before + 10; }))
        << scope->readAllStandardError().constData();
    ASSERT_TRUE(EndWith({SIGTERM})) << "still running";
    EXPECT_TRUE(QFileInfo::exists(settingsFile));
}

// The settings file on the way out: a --settings-dir that does not exist yet
// is made; one on a full disk leaves the status box and stderr saying so.
TEST_F(ScopeStopSignal, TheSettingsFolderIsMadeAndAFailedWriteIsTold) {
    testsupport::TinyFileSystem disk("64k");
    const QTemporaryDir base;
    const struct {
        QString folder;
        bool full;
    } cases[] = {
        {base.filePath(QStringLiteral("not/yet")), false},
        {disk.mounted() ? disk.filePath(QStringLiteral("settings")) : QString(), true},
    };
    for (const auto& c : cases) {
        if (c.folder.isEmpty())
            continue; // no tmpfs for a non-root run
        SCOPED_TRACE(c.folder.toStdString());
        if (c.full) {
            ASSERT_TRUE(QDir().mkpath(c.folder));
            ASSERT_TRUE(disk.FillLeaving(disk.filePath(QStringLiteral("filler")), 0));
        }
        scope = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        scope->setProcessEnvironment(env);
        scope->start(ProgramPath(QStringLiteral("kalvoro3-scope")),
                     {QStringLiteral("--tcp"), sim->tcpTarget(), QStringLiteral("--settings-dir"),
                      c.folder, QStringLiteral("--go")});
        ASSERT_TRUE(scope->waitForStarted(5000));
        const qsizetype before = MeasureOrders();
        ASSERT_TRUE(WaitWhileRunning([&] { return MeasureOrders() >= before + 3; }));
        ASSERT_TRUE(EndWith({SIGTERM}));
        const QString settings = app::PanelSettingsPath(c.folder);
        const QString err = QString::fromLocal8Bit(scope->readAllStandardError());
        if (c.full) {
            EXPECT_TRUE(err.contains(QStringLiteral("ATTENTION!   THE SETTINGS FILE COULD NOT BE "
                                                    "WRITTEN:\n%1\n%2")
                                         .arg(settings, testsupport::SystemReason(ENOSPC))))
                << err.toStdString();
        } else {
            EXPECT_TRUE(ReadAll(settings).startsWith("[")) << err.toStdString();
        }
    }
}
