// The recorder against kalvoro3-sim: triggered recording through the link over
// TCP and the pty with the orders the simulator saw, and kalvoro3ctl record
// counted, triggered, ended by a signal, its file rules, and a disk that
// fills (a tiny tmpfs, when the tests run as root).
#include "record/record_file.h"
#include "record/recording.h"
#include "record/test_files.h"

#include "link/com232.h"
#include "support/full_disk.h"
#include "support/sim_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using testsupport::ProgramPath;
using testsupport::RunProgram;
using testsupport::SimProcess;

using recordtest::DataLines;
using recordtest::ReadAll;

namespace {

// Each entry is one logged order such as "30 1 0". Trimming strips a stray carriage return or
// blank at the line ends, so that entries compare equal to plain strings in the tests.
QStringList OrderLog(const QString& path) {
    QStringList lines =
        QString::fromLatin1(ReadAll(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

// The TRIGGER column of the simulator's frames runs 8 high, 8 low: a frame
// lost on the way breaks a run.
bool NoFrameLost(const QList<QByteArray>& lines) {
    // Holds the lengths of the stretches of equal TRIGGER values, in file order. A line equal to
    // the one before lengthens the last stretch, a change opens a new one with length 1.
    QList<int> runs;
    QByteArray last;
    for (const QByteArray& line : lines) {
        const QByteArray trigger = line.split('\t').value(11);
        if (trigger == last)
            ++runs.last();
        else
            runs << 1;
        last = trigger;
    }
    // The first and last runs are left out, because a recording may begin or end in the middle of
    // one. Lengths 5, 8, 8, 3 pass; 5, 7, 8, 3 fail. With fewer than three runs there is nothing
    // to compare and the answer is true, so callers need enough lines.
    for (int i = 1; i + 1 < runs.size(); ++i)
        if (runs[i] != 8)
            return false;
    return true;
}

enum class Route { Tcp, Pty };
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Route.
// Without it a failing case would show the parameter as raw bytes.
void PrintTo(Route route, std::ostream* os) {
    *os << (route == Route::Tcp ? "TCP" : "pty");
}

class TriggeredOverTheLink : public ::testing::TestWithParam<Route> {};

} // namespace

TEST_P(TriggeredOverTheLink, RecordsTheSensorsFramesUntilStopAndEndsItsSending) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("orders.log"));
    // The simulator is started alike for both routes, with its pty and its TCP port; the parameter
    // decides just which of the two the link opens below. At 200 frames a second the 40 frames
    // wanted take about 0.2 s.
    SimProcess sim({QStringLiteral("--pty"), QStringLiteral("--trigger-rate"),
                    QStringLiteral("200"), QStringLiteral("--log-orders"), log});
    ASSERT_TRUE(sim.ok()) << sim.errorOutput().toStdString();
    com232::SharedFlags flags;
    com232::Com232 link(flags);
    QStringList reports;
    QObject::connect(&link, &com232::Com232::linkErrorReported, &link,
                     [&](const QString& m) { reports << m; });
    com232::ComSettings settings;
    if (GetParam() == Route::Tcp) {
        settings.protocol = com232::TcpIp;
        settings.server = QStringLiteral("127.0.0.1");
        settings.portText = QString::number(sim.tcpPort());
    } else {
        settings.protocol = com232::Rs232;
        settings.serialDevice = sim.ptyPath();
        settings.baudIndex = 4;
    }
    link.TryToConnect(settings);
    // TryToConnect's outcome is judged by the reported errors, so the handler has to be connected
    // before the call.
    ASSERT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();

    const QString path = dir.filePath(QStringLiteral("RecordFile.dat"));
    // The header goes in first because the data lines are appended behind it, and the check at the
    // end expects the file to begin with exactly this block.
    ASSERT_TRUE(record::StartRecordFile(path, QStringLiteral("E2E")).written);
    int frames = 0;
    record::TriggeredRecording(link, [&](const measure::MeasurementFrame& frame) {
        record::WriteDataLine(path, frame);
        // Testing for equality arms the stop once, at frame 40. The zero timer clears the flag
        // from the event loop, after this callback has returned. Frames may still arrive in
        // between, which is why the file is checked for at least 40 lines and not for exactly 40.
        if (++frames == 40)
            QTimer::singleShot(0, &link, [&] { flags.GoRunning = false; }); // STOP
    });
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
    const auto lines = DataLines(ReadAll(path), record::HeaderBlock(QStringLiteral("E2E")));
    EXPECT_GE(lines.size(), 40);
    EXPECT_TRUE(NoFrameLost(lines));
    // The simulator saw the start and, last, the stop of its triggered sending.
    const QStringList orders = OrderLog(log);
    // The connect logs an order of its own before the start and the stop, hence at least three.
    // The log is read before the exchange below, which would otherwise put its measuring order
    // last.
    ASSERT_GE(orders.size(), 3);
    EXPECT_EQ(orders[orders.size() - 2], QStringLiteral("30 1 0"));
    EXPECT_EQ(orders.last(), QStringLiteral("30 0 0"));
    // The link is in step afterwards: the next exchange works.
    EXPECT_EQ(link.Exchange(link.BuildRequest(com232::Order::Measure, 0, 0)), 1);
}

// Runs the test once per route; a new Route value needs an entry here as well as a branch for its
// settings.
INSTANTIATE_TEST_SUITE_P(Routes, TriggeredOverTheLink, ::testing::Values(Route::Tcp, Route::Pty));

namespace {

// Gives each test its own simulator, order log and output path, so that no test meets a record
// file or orders left by another.
class CtlRecord : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--trigger-rate"),
                                                       QStringLiteral("100"),
                                                       QStringLiteral("--log-orders"), log});
        ASSERT_TRUE(sim->ok()) << sim->errorOutput().toStdString();
    }
    // The target is asked of the simulator at each call, so a test that replaces sim gets the
    // address of the new one. The options in more follow the common ones.
    QStringList Args(QStringList more) const {
        return QStringList{QStringLiteral("record"), QStringLiteral("--tcp"), sim->tcpTarget(),
                           QStringLiteral("--out"), out} +
               more;
    }
    // The orders after the connect's order 7.
    QStringList Orders() const { return OrderLog(log).mid(1); }

    // The order of these members matters: log and out are built from dir, and destruction runs
    // backwards, so the simulator goes before the folder that holds its log.
    QTemporaryDir dir;
    QString log = dir.filePath(QStringLiteral("orders.log"));
    QString out = dir.filePath(QStringLiteral("line3.dat"));
    std::unique_ptr<SimProcess> sim;
};

} // namespace

TEST_F(CtlRecord, CountedWritesTheHeaderAndOneLinePerFrame) {
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   Args({"--count", "3", "--interval", "0.1", "--panel-id", "LINE 3"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("raised to the minimum of 0.25 s")));
    EXPECT_EQ(DataLines(ReadAll(out), record::HeaderBlock(QStringLiteral("LINE 3"))).size(), 3);
    // One order 8 per line written and nothing else: counted recording polls the sensor, so there
    // is no triggered sending to start or stop with order 30.
    EXPECT_EQ(Orders(), QStringList({"8 0 0", "8 0 0", "8 0 0"}));
}

TEST_F(CtlRecord, TriggeredRecordsCountFramesBetweenTheStartAndTheStopOrder) {
    const auto run =
        RunProgram(QStringLiteral("kalvoro3ctl"), Args({"--triggered", "--count", "20"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto lines = DataLines(ReadAll(out), record::HeaderBlock({}));
    // Exactly 20, unlike the recording over the link above: frames that arrive between the
    // twentieth and the stop order must not reach the file.
    EXPECT_EQ(lines.size(), 20);
    // Twenty frames in runs of 8 touch at least three runs, so at least one whole run lies between
    // the ends and is really checked.
    EXPECT_TRUE(NoFrameLost(lines));
    EXPECT_EQ(Orders(), QStringList({"30 1 0", "30 0 0"}));
}

TEST_F(CtlRecord, ASignalFinishesTheLineSendsTheStopAndExitsZero) {
    // Triggered sending must be ended with the stop order, while continuous recording has no
    // sending to end, so its last order is simply another measurement.
    struct Case {
        const char* mode;
        int signal;
        QStringList orders; // the last orders the simulator saw
    } cases[] = {
        {"--triggered", SIGINT, {"30 1 0", "30 0 0"}},
        {"--continuous", SIGTERM, {"8 0 0"}},
    };
    for (const Case& c : cases) {
        // Both cases use the same path, and without an option for it an existing file is refused.
        QFile::remove(out);
        // One simulator serves both cases and its log keeps growing; this count lets the check
        // below look at the orders of the present case alone.
        const qsizetype ordersBefore = OrderLog(log).size();
        QProcess ctl;
        ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")), Args({c.mode}));
        ASSERT_TRUE(ctl.waitForStarted()) << c.mode;
        // Until a few lines are on disk.
        const QDeadlineTimer limit(20000);
        // The eight line ends include those of the header. waitForFinished serves as a 50 ms pause
        // that ends early if the program exits, and the assertion after the loop then shows what
        // it printed.
        while (ReadAll(out).count('\n') < 8 && !limit.hasExpired() &&
               ctl.state() == QProcess::Running)
            ctl.waitForFinished(50);
        ASSERT_EQ(ctl.state(), QProcess::Running)
            << c.mode << ctl.readAllStandardError().constData();
        ::kill(static_cast<pid_t>(ctl.processId()), c.signal);
        ASSERT_TRUE(ctl.waitForFinished(10000)) << c.mode;
        // A program killed by the signal's default action would count as a crash exit; a normal
        // exit shows that it handled the signal and ended by itself.
        EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit) << c.mode;
        EXPECT_EQ(ctl.exitCode(), 0) << c.mode << ctl.readAllStandardError().constData();
        EXPECT_GE(DataLines(ReadAll(out), record::HeaderBlock({})).size(), 4) << c.mode;
        const QStringList orders = OrderLog(log).mid(ordersBefore);
        // The tail alone is compared, because the number of measurements before it depends on when
        // the signal arrives.
        EXPECT_EQ(orders.mid(orders.size() - c.orders.size()), c.orders) << c.mode;
    }
}

TEST_F(CtlRecord, AnExistingFileIsRefusedUnlessAppendedOrReplaced) {
    const QByteArray earlier = "earlier\r\n";
    struct Case {
        QStringList options;
        int exitCode;
        QByteArray header; // what follows the earlier content, or replaces it
        bool keepsEarlier;
        int lines;
    } cases[] = {
        {{}, 2, {}, true, 0},
        {{"--append"}, 0, {}, true, 2},
        {{"--replace", "--panel-id", "P"}, 0, record::HeaderBlock(QStringLiteral("P")), false, 2},
    };
    for (const Case& c : cases) {
        QFile file(out);
        // Truncating puts the file back to the earlier content for each case, so lines written by
        // the case before do not count.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(earlier);
        file.close();
        const auto run = RunProgram(QStringLiteral("kalvoro3ctl"),
                                    Args(QStringList{"--count", "2"} + c.options));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.options.join(' ').toStdString();
        const QByteArray bytes = ReadAll(out);
        // Without an option the file stays "earlier" with no lines; with --append two lines follow
        // it and no new header is written; with --replace the header for "P" stands in its place,
        // followed by two lines.
        const QByteArray expectedStart = (c.keepsEarlier ? earlier : QByteArray()) + c.header;
        EXPECT_EQ(DataLines(bytes, expectedStart).size(), c.lines)
            << c.options.join(' ').toStdString();
    }
}

// The header's PANEL ID is one byte per character: "Gr\u00FCn" gives byte
// 0xFC; an ID with a character one byte cannot hold is a usage error that
// names it and leaves the file alone.
TEST_F(CtlRecord, PanelIdIsOneBytePerCharacter) {
    const auto run = RunProgram(QStringLiteral("kalvoro3ctl"),
                                Args({"--count", "1", "--panel-id", QStringLiteral(u"Gr\u00FCn")}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray written = ReadAll(out);
    EXPECT_TRUE(
        written.startsWith("\nRECORD RESULTS OF: KALVORO3-Scope V4.0\r\nPANEL ID: Gr\xFCn\r\n"))
        << written.left(80).toHex().constData();

    // With --replace the file left by the first run cannot be the cause of the refusal, so exit
    // code 2 comes from the panel ID. The unchanged bytes below show that the ID is checked before
    // the old file is touched.
    const auto refused = RunProgram(
        QStringLiteral("kalvoro3ctl"),
        Args({"--replace", "--count", "1", "--panel-id", QStringLiteral(u"Gr\u00FCn \u03A9")}));
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral(u"\"\u03A9\" (U+03A9) cannot be stored")))
        << refused.err.toStdString();
    EXPECT_EQ(ReadAll(out), written);
}

TEST_F(CtlRecord, ALinkFaultExitsOneWithTheLinesSoFarIntact) {
    // The old simulator is ended before the new one starts, since both are given the same log
    // file.
    sim.reset();
    sim = std::make_unique<SimProcess>(QStringList{"--fault", "silence", "--fault-order", "8",
                                                   "--fault-after", "2", "--log-orders", log});
    ASSERT_TRUE(sim->ok());
    const auto run = RunProgram(QStringLiteral("kalvoro3ctl"), Args({"--count", "5"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("TIMEOUT!"))) << run.err.toStdString();
    // Two of the five measurements are answered and the third meets silence: the run fails, yet
    // the two lines already written stay.
    EXPECT_EQ(DataLines(ReadAll(out), record::HeaderBlock({})).size(), 2);
}

TEST_F(CtlRecord, AFullDiskIsToldAtTheFirstLostLineAndCountedAtTheEnd) {
    const testsupport::TinyFileSystem disk("64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString full = disk.filePath(QStringLiteral("line3.dat"));
    const QString filler = disk.filePath(QStringLiteral("filler"));
    const QString reason = testsupport::SystemReason(ENOSPC);
    // Spelled out in place of Args(), because the record file has to lie on the tiny disk and not
    // at the fixture's path.
    const QStringList args{QStringLiteral("record"), QStringLiteral("--tcp"), sim->tcpTarget(),
                           QStringLiteral("--out"), full};

    // No room for the header of a new file.
    ASSERT_TRUE(disk.FillLeaving(filler, 0));
    const auto refused = RunProgram(QStringLiteral("kalvoro3ctl"), args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(record::HeaderNotWrittenStatus(full, reason)))
        << refused.err.toStdString();
    EXPECT_TRUE(ReadAll(full).isEmpty());

    // Room for about ninety lines; the sensor triggers a hundred frames a second.
    EXPECT_FALSE(QFile::exists(full)) << "a header that did not fit left a file";
    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(disk.FillLeaving(filler, 1));
    QProcess ctl;
    // No count is given, so the recording goes on past the lost lines until the signal below ends
    // it. At a hundred frames a second the room is used up after about a second.
    ctl.start(ProgramPath(QStringLiteral("kalvoro3ctl")), args + QStringList{"--triggered"});
    ASSERT_TRUE(ctl.waitForStarted());
    // The first lost line is told while the recording goes on.
    const QString firstLost = record::LineNotWrittenStatus(full, reason);
    QString err;
    const QDeadlineTimer limit(20000);
    // The output is gathered and searched as a whole, because a message may arrive split over two
    // reads.
    while (!err.contains(firstLost) && !limit.hasExpired() && ctl.state() == QProcess::Running) {
        ctl.waitForReadyRead(100);
        err += QString::fromLocal8Bit(ctl.readAllStandardError());
    }
    ASSERT_TRUE(err.contains(firstLost)) << err.toStdString();
    // A lost line must not end the recording.
    ASSERT_EQ(ctl.state(), QProcess::Running) << err.toStdString();
    ::kill(static_cast<pid_t>(ctl.processId()), SIGINT);
    ASSERT_TRUE(ctl.waitForFinished(10000));
    // The closing count is printed after the signal, so the rest of the output is added once the
    // program has ended.
    err += QString::fromLocal8Bit(ctl.readAllStandardError());
    EXPECT_EQ(ctl.exitStatus(), QProcess::NormalExit);
    // The same signal gives exit code 0 when every line was written; here the lost lines make it
    // 1.
    EXPECT_EQ(ctl.exitCode(), 1) << err.toStdString();

    // Whole lines only, and the count of those lost with the reason at the end.
    const auto lines = DataLines(ReadAll(full), record::HeaderBlock({}));
    EXPECT_GT(lines.size(), 50);
    EXPECT_EQ(err.count(firstLost), 1) << err.toStdString();
    // Captures the lost lines and the total. The path and the reason are escaped because they may
    // hold characters special to a pattern, such as the dot in "line3.dat", and the closing anchor
    // demands that nothing follows the count.
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("(\\d+) OF (\\d+) LINES COULD NOT BE WRITTEN TO \n") +
                           QRegularExpression::escape(full + QStringLiteral(": \n") + reason) +
                           QStringLiteral("\n$"))
            .match(err);
    ASSERT_TRUE(count.hasMatch()) << err.toStdString();
    EXPECT_GT(count.captured(1).toLongLong(), 0);
    // Total minus lost must equal the lines in the file: "12 OF 100" would need 88 of them.
    EXPECT_EQ(count.captured(2).toLongLong() - count.captured(1).toLongLong(), lines.size());
    EXPECT_LT(err.indexOf(firstLost), count.capturedStart());
}
