// Sensor folder names, the change log's round trip and its whole lines, and
// kept sets that never overwrite each other.
#include "config/parameter_file.h"
#include "history/history_store.h"
#include "history/write_recorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    const char* firmware;
    const char* folder;
};

TEST(SensorFolderName, KeepsTheSafeCharactersAndReplacesEveryOtherRun) {
    const NameCase cases[] = {
        {"oven-left", "KALVORO3 V4.0", "oven-left_KALVORO3_V4.0"},
        {"tcp 10.0.0.5:4001", "FW (b)", "tcp_10.0.0.5_4001_FW_b"},
        {"../../etc", "x", "_.._etc_x"},
        {"..hidden", "", "hidden"},
        {"Öfen/links", "ß", "Öfen_links_ß"},
        {"oven\tleft", "FW\r\n", "oven_left_FW"},
        {"", "", "sensor"},
        {"///", "***", "sensor"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(history::SensorFolderName(
                      {QString::fromUtf8(c.name), QString::fromUtf8(c.firmware), {}}),
                  QString::fromUtf8(c.folder))
            << c.name;
    EXPECT_EQ(history::SafeFileName(QString(300, QLatin1Char('a'))).size(), 120);
}

history::ChangeEntry SampleEntry() {
    history::ChangeEntry entry;
    entry.time = QDateTime(QDate(2027, 1, 4), QTime(5, 30, 1, 250), Qt::UTC);
    entry.user = QStringLiteral("anna");
    entry.host = QStringLiteral("line4-pc");
    entry.program = QStringLiteral("kalvoro3ctl send");
    entry.sensor = QStringLiteral("oven");
    entry.firmware = QStringLiteral("FW 1");
    entry.connection = QStringLiteral("tcp 10.0.0.5:4001");
    entry.memory = QStringLiteral("eeprom");
    entry.set = 1;
    entry.kept = QStringLiteral("set-20270104T053001250Z.ini");
    entry.changes = {{-1, 0, 0, QStringLiteral("POWER"), 500, 777},
                     {3, 2, 3, QStringLiteral("CTO"), 10, 77},
                     {30, 6, 0, QStringLiteral("HOLD"), 0, 99}};
    entry.result = QStringLiteral("written");
    entry.reason = QStringLiteral("new batch, \"blue\" caps\n2nd line");
    return entry;
}

void ExpectSame(const history::ChangeEntry& a, const history::ChangeEntry& b) {
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.user, b.user);
    EXPECT_EQ(a.host, b.host);
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.sensor, b.sensor);
    EXPECT_EQ(a.firmware, b.firmware);
    EXPECT_EQ(a.connection, b.connection);
    EXPECT_EQ(a.memory, b.memory);
    EXPECT_EQ(a.set, b.set);
    EXPECT_EQ(a.kept, b.kept);
    EXPECT_EQ(a.changes, b.changes);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.reason, b.reason);
}

// Entries read back as written, one line each; a line cut short by a killed
// program stays one broken line that the reader skips, and the next entry
// starts a line of its own.
TEST(ChangeLog, AppendsWholeLinesAndReadsThemBack) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("changes.jsonl"));
    const history::ChangeEntry entry = SampleEntry();
    ASSERT_EQ(history::AppendChangeEntry(log, entry), QString());
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("{\"time\":\"2027-01-04T05:31:00.000Z\",\"user\":\"cut");
    file.close();
    ASSERT_EQ(history::AppendChangeEntry(log, entry), QString());

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4); // two entries, the cut line, and the end
    EXPECT_EQ(lines[0], lines[2]);
    EXPECT_TRUE(lines[3].isEmpty());
    const std::vector<history::ChangeEntry> read = history::ReadChangeLog(log);
    ASSERT_EQ(read.size(), 2u);
    ExpectSame(read[0], entry);
    ExpectSame(read[1], entry);
}

TEST(ChangeLog, ReportsALogThatCannotBeWritten) {
    QTemporaryDir dir;
    EXPECT_FALSE(history::AppendChangeEntry(dir.path(), SampleEntry()).isEmpty());
}

// Kept sets at the same time get names of their own; each holds its set.
TEST(SensorHistory, KeepsEverySetUnderANameOfItsOwn) {
    QTemporaryDir dir;
    history::SensorHistory store(dir.path(), {QStringLiteral("oven"), QStringLiteral("FW 1"), {}});
    config::ConfigurationModel first;
    config::ConfigurationModel second;
    second.word(0) = 777; // POWER
    const QDateTime time = SampleEntry().time;
    const QString a = store.KeepSet(first, time);
    const QString b = store.KeepSet(second, time);
    EXPECT_EQ(a, QStringLiteral("set-20270104T053001250Z.ini"));
    EXPECT_EQ(b, QStringLiteral("set-20270104T053001250Z-2.ini"));
    EXPECT_EQ(store.folder(), QDir(dir.path()).filePath(QStringLiteral("oven_FW_1")));
    for (const auto& [name, model] : {std::pair{a, first}, std::pair{b, second}}) {
        QFile kept(store.KeptPath(name));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        const std::string bytes =
            config::ParameterFileObject(model, QStringLiteral("FW 1")).toBytes();
        EXPECT_EQ(kept.readAll().toStdString(), bytes);
    }
}

// The recorder's observer: the set before kept as the write begins, the
// entry with the words of the plan's parts and the outcome; a set that
// cannot be kept stops the write before its first stage and is reported.
TEST(WriteRecorder, KeepsTheSetBeforeAndLogsTheWrite) {
    QTemporaryDir dir;
    config::ConfigurationModel before;
    config::ConfigurationModel wanted = before;
    wanted.word(0) = 777;      // POWER: in the block
    wanted.table[2][1] = 1234; // a teach word: the plan leaves the table out
    const config::WritePlan plan{config::Memory::Eeprom, 1, true, false};
    QStringList reports;
    history::ChangeEntry facts;
    facts.program = QStringLiteral("kalvoro3-scope");
    facts.reason = QStringLiteral("brighter caps");
    history::WriteRecorder recorder(
        history::SensorHistory(dir.path(), {QStringLiteral("oven"), QStringLiteral("FW"),
                                            QStringLiteral("serial /dev/ttyUSB0")}),
        facts, [&reports](const QString& text) { reports << text; });
    const config::WriteObserver observer = recorder.Observer();
    observer.BeforeFirstWrite(before, wanted, plan);
    EXPECT_FALSE(observer.StopRequested());
    config::WriteOutcome outcome;
    outcome.plan = plan;
    outcome.reached = config::WriteStage::Done;
    observer.AfterWrite(before, outcome);

    const std::vector<history::ChangeEntry> entries = recorder.history().Entries();
    ASSERT_EQ(entries.size(), 1u);
    const history::ChangeEntry& entry = entries[0];
    EXPECT_EQ(entry.program, QStringLiteral("kalvoro3-scope"));
    EXPECT_EQ(entry.reason, QStringLiteral("brighter caps"));
    EXPECT_EQ(entry.connection, QStringLiteral("serial /dev/ttyUSB0"));
    EXPECT_EQ(entry.memory, QStringLiteral("eeprom"));
    EXPECT_EQ(entry.set, 1);
    EXPECT_EQ(entry.result, QStringLiteral("written"));
    EXPECT_EQ(entry.detail, QStringLiteral("SENT TO EEPROM, READ BACK EQUAL"));
    ASSERT_EQ(entry.changes.size(), 1u);
    EXPECT_EQ(entry.changes[0],
              (config::WordDifference{-1, 0, 0, QStringLiteral("POWER"), 0, 777}));
    QFile kept(recorder.history().KeptPath(entry.kept));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(),
              config::ParameterFileObject(before, QStringLiteral("FW")).toBytes());
    EXPECT_TRUE(reports.isEmpty());

    // A history folder that cannot be made: the write is stopped, no entry.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    history::WriteRecorder blocked(
        history::SensorHistory(blocker.fileName(), {QStringLiteral("oven"), {}, {}}), facts,
        [&reports](const QString& text) { reports << text; });
    const config::WriteObserver stopped = blocked.Observer();
    stopped.BeforeFirstWrite(before, wanted, plan);
    EXPECT_TRUE(stopped.StopRequested());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("Nothing written.")))
        << reports[0].toStdString();
    EXPECT_TRUE(blocked.history().Entries().empty());
}

} // namespace
