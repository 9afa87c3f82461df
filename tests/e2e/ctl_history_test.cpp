// kalvoro3ctl's history and guard against the simulator: the set a send
// replaces kept byte for byte with its change-log entry; approve and guard
// on an equal, a drifted, a restored and a tampered approved set; guard until
// stopped, over --sensors, and its retained MQTT state.
#include "config/parameter_file.h"
#include "config/settings_file.h"
#include "support/ctl_rig.h"
#include "support/mqtt_broker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string_view>
#include <vector>

using testsupport::MqttBroker;
using testsupport::MqttSubscriber;
using testsupport::ProgramPath;
using testsupport::ReadAll;
using testsupport::WaitUntil;

namespace {

// Holds spaces and a slash on purpose of the folder check below: the slash cannot stand in a
// folder name, so the text has to be changed before it becomes one. Kept as a plain C string
// because GuardCase stores its firmware that way.
const char* const kSimFirmware = "KALVORO3 HISTORY 4.1/a";
const QString kFirmware = QString::fromLatin1(kSimFirmware);
// The sensor's history folder: the name, then the firmware text made safe.
const QString kOvenFolder = QStringLiteral("oven_KALVORO3_HISTORY_4.1_a");

// Empty parts are dropped, so the newline that ends the output adds no empty last line and last()
// is the last line with text.
QStringList Lines(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads the change log as one JSON object per line. A line that does not parse becomes an empty
// object and still counts, so the tests' size checks count the log's lines, not just the good
// ones.
std::vector<QJsonObject> LogEntries(const QString& path) {
    std::vector<QJsonObject> entries;
    for (const QByteArray& line : ReadAll(path).split('\n')) {
        if (!line.isEmpty())
            entries.push_back(QJsonDocument::fromJson(line).object());
    }
    return entries;
}

// Copies a parameter file with items changed.
void WriteEdited(const QString& from, const QString& to,
                 const std::vector<std::tuple<const char*, const char*, int>>& edits) {
    config::SettingsFile object;
    // A failing ASSERT returns from this helper alone; the caller goes on with the failure
    // recorded. The whole file is read before anything is written, so from and to may be the same
    // path, as the tamper step of the guard test uses it.
    ASSERT_EQ(object.readFromFile(from), 0);
    for (const auto& [section, tag, value] : edits)
        object.putInt(section, tag, value);
    ASSERT_EQ(object.writeToFile(to), 0);
}

// Starts each test with two files: the set just read from the simulator, and a copy that differs
// from it in POWER alone (500 against 777). Sending the copy is how the tests make the sensor
// drift by exactly one word.
class CtlHistory : public testsupport::CtlRig {
protected:
    QStringList SimOptions() const override { return {QStringLiteral("--firmware"), kFirmware}; }

    void SetUp() override {
        CtlRig::SetUp();
        history = File("history");
        approved = File("approved.ini");
        drifted = File("drifted.ini");
        // The approved set is read from the sensor rather than written down here, so the sensor
        // equals it until a test sends something else.
        ASSERT_EQ(Ctl({QStringLiteral("get"), QStringLiteral("--out"), approved}).exitCode, 0);
        WriteEdited(approved, drifted, {{"PARAMETER", "POWER", 777}});
    }

    // The log of the sensor named "oven", the name Send passes. The files that "kept" names lie in
    // the same folder.
    QString OvenLog() const {
        return QDir(history).filePath(kOvenFolder + QStringLiteral("/changes.jsonl"));
    }
    // Each successful send appends an entry to OvenLog(), so the tests that count entries have to
    // count these calls too.
    testsupport::ProgramRun Send(const QString& file) {
        return Ctl({QStringLiteral("send"), file, QStringLiteral("--history"), history,
                    QStringLiteral("--sensor-name"), QStringLiteral("oven"),
                    QStringLiteral("--reason"), QStringLiteral("batch 12: more light")});
    }
    // approve takes no sensor.
    static testsupport::ProgramRun Approve(const QString& file) {
        return testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                       {QStringLiteral("approve"), file});
    }
    // Gives 0 when the sensor's RAM holds the approved set and 1 when a word differs. It compares
    // RAM even after a guard on the EEPROM, since it passes no --memory.
    int VerifyApproved() { return Ctl({QStringLiteral("verify"), approved}).exitCode; }

    QString history;
    QString approved;
    QString drifted;
};

// A send keeps the set it replaces (the bytes get writes for that set) and
// appends one entry with every changed word; a second send appends a second
// entry and leaves the first as it was.
TEST_F(CtlHistory, SendKeepsTheReplacedSetAndLogsTheChange) {
    const QString edited = File("edited.ini");
    WriteEdited(approved, edited, {{"PARAMETER", "POWER", 777}, {"TEACH VECTOR 3", "CELL 2", 77}});
    // The cell's old value comes from the simulator's own teach table, so it is looked up in the
    // set read before the send instead of being fixed in the test.
    const int cellBefore = [&] {
        config::SettingsFile object;
        int value = -1;
        object.readFromFile(approved);
        object.getInt("TEACH VECTOR 3", "CELL 2", value);
        return value;
    }();
    const auto first = Send(edited);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();

    std::vector<QJsonObject> entries = LogEntries(OvenLog());
    ASSERT_EQ(entries.size(), 1u);
    const QJsonObject entry = entries[0];
    EXPECT_EQ(entry.value("program").toString(), QStringLiteral("kalvoro3ctl send"));
    EXPECT_EQ(entry.value("sensor").toString(), QStringLiteral("oven"));
    EXPECT_EQ(entry.value("firmware").toString(), kFirmware);
    EXPECT_EQ(entry.value("connection").toString(), QStringLiteral("tcp ") + sim->tcpTarget());
    EXPECT_EQ(entry.value("memory").toString(), QStringLiteral("ram"));
    // The default -1 makes a missing key fail; a plain toInt() would give 0 and pass. The send
    // names no set and no memory, so set 0 in RAM is what the entry has to say.
    EXPECT_EQ(entry.value("set").toInt(-1), 0);
    EXPECT_EQ(entry.value("result").toString(), QStringLiteral("written"));
    EXPECT_EQ(entry.value("detail").toString(), QStringLiteral("SENT TO RAM, READ BACK EQUAL"));
    EXPECT_EQ(entry.value("reason").toString(), QStringLiteral("batch 12: more light"));
    EXPECT_FALSE(entry.value("user").toString().isEmpty());
    EXPECT_FALSE(entry.value("host").toString().isEmpty());
    const QDateTime time = QDateTime::fromString(entry.value("time").toString(), Qt::ISODateWithMs);
    // A time text with the UTC suffix parses as UTC; one without an offset would come back as
    // local time and fail here.
    EXPECT_EQ(time.timeSpec(), Qt::UTC);
    // The absolute value lets the two clock readings fall in either order; a minute leaves room
    // for a slow run.
    EXPECT_LT(qAbs(time.secsTo(QDateTime::currentDateTimeUtc())), 60);
    const QJsonArray changes = entry.value("changes").toArray();
    ASSERT_EQ(changes.size(), 2);
    // Whole objects are compared, so an extra or a missing key fails as well. A parameter word has
    // no row and no column.
    EXPECT_EQ(changes[0].toObject(),
              (QJsonObject{{"word", "POWER"}, {"index", 0}, {"old", 500}, {"new", 777}}));
    // Tag "CELL 2" of vector 3 is word index 2, counted from zero, but column 3, counted from one.
    // The row is the vector's number unchanged.
    EXPECT_EQ(changes[1].toObject(), (QJsonObject{{"word", "row 3 column 3 CTO"},
                                                  {"index", 2},
                                                  {"row", 3},
                                                  {"column", 3},
                                                  {"old", cellBefore},
                                                  {"new", 77}}));
    // "kept" is a file name relative to the sensor's folder, not a full path.
    const QString kept =
        QDir(history).filePath(kOvenFolder + QLatin1Char('/') + entry.value("kept").toString());
    EXPECT_EQ(ReadAll(kept), ReadAll(approved));

    // At this point the log holds the first entry alone, so startsWith below shows that the second
    // send appended to the file and did not rewrite it.
    const QByteArray firstLine = ReadAll(OvenLog());
    // Sending the approved set back makes edited.ini the replaced set. The second kept file must
    // therefore equal edited.ini, and the same two words change again, in the other direction.
    ASSERT_EQ(Send(approved).exitCode, 0);
    EXPECT_TRUE(ReadAll(OvenLog()).startsWith(firstLine));
    entries = LogEntries(OvenLog());
    ASSERT_EQ(entries.size(), 2u);
    // The two kept files need different names even when the sends follow each other quickly; with
    // one shared name the second would replace the first.
    EXPECT_NE(entries[1].value("kept"), entries[0].value("kept"));
    EXPECT_EQ(ReadAll(QDir(history).filePath(kOvenFolder + QLatin1Char('/') +
                                             entries[1].value("kept").toString())),
              ReadAll(edited));
    EXPECT_EQ(entries[1].value("changes").toArray().size(), 2);
}

// A write that fails half-way is logged as failed with the stage it reached,
// the set it replaced kept all the same; its rollback is an entry of its own.
TEST_F(CtlHistory, AFailedWriteIsLoggedWithItsStage) {
    // The second write order of the send (the teach table) is refused.
    testsupport::SimProcess failing({QStringLiteral("--firmware"), kFirmware,
                                     QStringLiteral("--fault"), QStringLiteral("error1"),
                                     QStringLiteral("--fault-order"), QStringLiteral("1"),
                                     QStringLiteral("--fault-after"), QStringLiteral("1")});
    // This simulator runs beside the fixture's. The commands below go through RunProgram with its
    // own --tcp target, because Ctl talks to the fixture's simulator.
    ASSERT_TRUE(failing.ok());
    const QString before = File("before.ini");
    ASSERT_EQ(testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                      {QStringLiteral("get"), QStringLiteral("--out"), before,
                                       QStringLiteral("--tcp"), failing.tcpTarget()})
                  .exitCode,
              0);
    const auto run = testsupport::RunProgram(
        QStringLiteral("kalvoro3ctl"),
        {QStringLiteral("send"), drifted, QStringLiteral("--history"), history,
         QStringLiteral("--sensor-name"), QStringLiteral("oven"), QStringLiteral("--rollback"),
         QStringLiteral("--tcp"), failing.tcpTarget()});
    // The run still exits with 1 when its rollback succeeds: the set asked for is not on the
    // sensor.
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> entries = LogEntries(OvenLog());
    ASSERT_EQ(entries.size(), 2u) << run.err.toStdString();
    EXPECT_EQ(entries[0].value("result").toString(), QStringLiteral("failed"));
    EXPECT_EQ(entries[0].value("detail").toString(),
              QStringLiteral("NOT SENT, TEACH TABLE FAILED: PARAMETER BLOCK WRITTEN, TEACH TABLE "
                             "NOT WRITTEN"));
    // The failed write has one change to report, POWER, which lies in the parameter block that was
    // written before the teach table was refused.
    EXPECT_EQ(entries[0].value("changes").toArray().size(), 1);
    EXPECT_EQ(ReadAll(QDir(history).filePath(kOvenFolder + QLatin1Char('/') +
                                             entries[0].value("kept").toString())),
              ReadAll(before));
    EXPECT_EQ(entries[1].value("result").toString(), QStringLiteral("rolled back"));
    // Both entries name the same kept file: the failed send stored it, and the rollback went back
    // to it, so no second copy is made.
    EXPECT_EQ(entries[1].value("kept"), entries[0].value("kept"));
    // The rollback's change runs from 777 to 500, which shows that the parameter block had reached
    // the sensor before the send failed.
    EXPECT_EQ(
        entries[1].value("changes").toArray(),
        (QJsonArray{QJsonObject{{"word", "POWER"}, {"index", 0}, {"old", 777}, {"new", 500}}}));
}

// One row of the guard table. The exit code and verifyAfter are separate because they can
// disagree: a restore exits with 1, since drift was found, yet leaves the sensor equal, so verify
// gives 0 afterwards.
struct GuardCase {
    const char* name;
    bool drift;           // the sensor holds drifted.ini (in RAM only) before the guard
    bool restore;         // --restore
    bool tamper;          // the approved file changes after its approval
    const char* memory;   // --memory
    const char* firmware; // the approved file's firmware text
    int exitCode;
    const char* state; // the end of the state line
    int verifyAfter;   // verify against the approved file afterwards
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the struct's raw bytes.
void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses WithParamInterface and not TestWithParam because CtlHistory already brings the test base
// class, which must not come in twice.
class CtlGuard : public CtlHistory, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(CtlGuard, ChecksTheSensorAgainstItsApprovedSet) {
    const GuardCase& c = GetParam();
    {
        // The firmware text goes in before the approval, so the checksum covers it. Done after,
        // the otherFirmware case would be refused for its checksum and would not reach the
        // firmware check.
        config::SettingsFile object;
        ASSERT_EQ(object.readFromFile(approved), 0);
        object.putString("GENERAL INFO", config::kFirmwareTag, c.firmware);
        ASSERT_EQ(object.writeToFile(approved), 0);
    }
    const auto approval = Approve(approved);
    ASSERT_EQ(approval.exitCode, 0) << approval.err.toStdString();
    // The first line of the checksum file has the form sha256sum reads: the hex digest, two
    // spaces, and the file's name without its folder.
    EXPECT_EQ(Lines(QString::fromLatin1(ReadAll(approved + QStringLiteral(".sha256")))).value(0),
              QString::fromLatin1(
                  QCryptographicHash::hash(ReadAll(approved), QCryptographicHash::Sha256).toHex()) +
                  QStringLiteral("  approved.ini"));
    // Puts 777 into RAM and leaves one entry in the log, which the count at the end allows for.
    if (c.drift)
        ASSERT_EQ(Send(drifted).exitCode, 0);
    // Changes POWER from 500 to 600 after the approval, so the digest in the .sha256 file no
    // longer fits the file.
    if (c.tamper)
        WriteEdited(approved, approved, {{"PARAMETER", "POWER", 600}});
    // Discards the orders of the set-up and the send, so that the later call returns those of the
    // guard run alone.
    NewOrders();
    QStringList arguments{QStringLiteral("guard"),     approved, QStringLiteral("--once"),
                          QStringLiteral("--history"), history,  QStringLiteral("--sensor-name"),
                          QStringLiteral("oven")};
    arguments << QStringLiteral("--memory") << QString::fromLatin1(c.memory);
    if (c.restore)
        arguments << QStringLiteral("--restore");
    const auto run = Ctl(arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString() << run.out.toStdString();
    const QStringList lines = Lines(run.out);
    ASSERT_FALSE(lines.isEmpty());
    // The state stands on the last line of stdout, for a refusal too. Only the end is compared
    // because the text before it is not fixed here.
    EXPECT_THAT(lines.last().toStdString(), ::testing::EndsWith(c.state));
    // The difference line is expected where the guard really compares differing words: drift in
    // RAM against an intact file. That includes otherFirmware, where the drift is listed first and
    // the restore refused afterwards. The EEPROM case finds nothing to list.
    const bool compared = c.drift && !c.tamper && std::string_view(c.memory) == "ram";
    if (compared)
        EXPECT_EQ(lines.value(0), QStringLiteral("POWER: sensor 777, approved 500"));
    if (c.tamper) {
        EXPECT_THAT(run.err.toStdString(),
                    ::testing::HasSubstr("does not match its approved checksum"));
        EXPECT_EQ(NewOrders(), QStringList()) << "a tampered file reaches no sensor";
        // Puts the approved value back, so that the verify below measures the drift left on the
        // sensor, 777 against 500, and not the change made to the file.
        WriteEdited(approved, approved, {{"PARAMETER", "POWER", 500}});
    }
    EXPECT_EQ(VerifyApproved(), c.verifyAfter);
    // The send of the set-up and the restore, each with the set it replaced.
    const std::vector<QJsonObject> entries = LogEntries(OvenLog());
    const bool restored = std::string_view(c.state) == "restored (1 word)";
    // A check by itself writes no entry: "equal" expects none, "drifted" has the one of its send,
    // and "restored" has two. The refused cases also stay at one, as nothing was written.
    ASSERT_EQ(entries.size(), (c.drift ? 1u : 0u) + (restored ? 1u : 0u));
    if (restored) {
        // The restore is the last entry, after the send that caused the drift, and its change is
        // that send's in reverse.
        EXPECT_EQ(entries.back().value("program").toString(),
                  QStringLiteral("kalvoro3ctl guard --restore"));
        EXPECT_EQ(
            entries.back().value("changes").toArray(),
            (QJsonArray{QJsonObject{{"word", "POWER"}, {"index", 0}, {"old", 777}, {"new", 500}}}));
    }
}

// Exit codes: 0 for equal, 1 for drift found, restored or not, and 3 for a refusal. The names
// become part of the test names, so they must be unique and hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    States, CtlGuard,
    ::testing::Values(
        GuardCase{"equal", false, false, false, "ram", kSimFirmware, 0, "equal", 0},
        GuardCase{"drifted", true, false, false, "ram", kSimFirmware, 1, "drifted (1 word)", 1},
        GuardCase{"restored", true, true, false, "ram", kSimFirmware, 1, "restored (1 word)", 0},
        GuardCase{"tampered", true, true, true, "ram", kSimFirmware, 3, ".sha256): refused.", 1},
        // The EEPROM holds the approved set; RAM's drift stays in RAM.
        GuardCase{"eeprom", true, true, false, "eeprom", kSimFirmware, 0, "equal", 1},
        // A set read from another firmware is not restored without --force.
        GuardCase{"otherFirmware", true, true, false, "ram", "KALVORO3 OLD 3.9", 3,
                  "not restored without --force.", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With --json each check is one object; approve's too.
TEST_F(CtlHistory, GuardAndApprovePrintTheirJsonDocuments) {
    const auto approval =
        testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                {QStringLiteral("approve"), approved, QStringLiteral("--json")});
    ASSERT_EQ(approval.exitCode, 0);
    const QJsonObject approvedDocument = QJsonDocument::fromJson(approval.out.toUtf8()).object();
    EXPECT_EQ(approvedDocument.value("sha256").toString(),
              QString::fromLatin1(
                  QCryptographicHash::hash(ReadAll(approved), QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(approvedDocument.value("sidecar").toString(), approved + QStringLiteral(".sha256"));
    // The default true makes a missing key fail, since the first approval of a file has to say
    // false.
    EXPECT_FALSE(approvedDocument.value("alreadyApproved").toBool(true));
    ASSERT_EQ(Send(drifted).exitCode, 0);
    const auto run = Ctl(
        {QStringLiteral("guard"), approved, QStringLiteral("--once"), QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = Lines(run.out);
    // One line means that the text form's difference lines are not mixed in with the JSON object.
    ASSERT_EQ(lines.size(), 1) << run.out.toStdString();
    const QJsonObject check = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(check.value("state").toString(), QStringLiteral("drifted"));
    EXPECT_FALSE(check.value("equal").toBool(true));
    EXPECT_EQ(check.value("memory").toString(), QStringLiteral("ram"));
    EXPECT_EQ(check.value("schema").toInt(), 2);
    const QJsonArray differences = check.value("differences").toArray();
    ASSERT_EQ(differences.size(), 1);
    EXPECT_EQ(differences[0].toObject().value("tag").toString(), QStringLiteral("POWER"));
    EXPECT_EQ(differences[0].toObject().value("sensor").toInt(), 777);
    EXPECT_EQ(differences[0].toObject().value("approved").toInt(), 500);
}

// Without --once the guard checks every S seconds until SIGTERM, and each
// check's state stands retained on PREFIX/SENSOR/guard: a subscriber that
// comes after the end sees the last one.
TEST_F(CtlHistory, GuardRunsUntilStoppedAndPublishesItsStateRetained) {
    MqttBroker broker;
    ASSERT_TRUE(broker.ok());
    ASSERT_EQ(Approve(approved).exitCode, 0);
    const QString topic = QStringLiteral("kalvoro3/oven/guard");
    // Subscribes before the guard starts, so the first "equal" is seen live. The wildcard takes in
    // all topics below the sensor's name.
    MqttSubscriber watching(broker, QStringLiteral("kalvoro3/oven/#"));
    ASSERT_TRUE(watching.ready());
    // Started as a QProcess of its own because this guard does not end by itself; the test has to
    // act while it runs and then stop it.
    QProcess guard;
    guard.start(ProgramPath(QStringLiteral("kalvoro3ctl")),
                {QStringLiteral("guard"), approved, QStringLiteral("--interval"),
                 QStringLiteral("1"), QStringLiteral("--tcp"), sim->tcpTarget(),
                 QStringLiteral("--mqtt"), broker.address(), QStringLiteral("--sensor-name"),
                 QStringLiteral("oven")});
    // Reads the payloads anew at each call, so the waits below see states that arrived since the
    // last look.
    const auto states = [&] {
        QStringList names;
        for (const QString& payload : watching.payloads(topic))
            names << QJsonDocument::fromJson(payload.toUtf8()).object().value("state").toString();
        return names;
    };
    // The drift must wait for this first state. Sent earlier, it could reach the sensor before the
    // first check, and no "equal" would be published or printed.
    ASSERT_TRUE(WaitUntil([&] { return states().contains(QStringLiteral("equal")); }));
    ASSERT_EQ(Send(drifted).exitCode, 0);
    ASSERT_TRUE(WaitUntil([&] { return states().contains(QStringLiteral("drifted")); }))
        << states().join(QLatin1Char(' ')).toStdString();
    // Nothing restores the sensor, so the last payload is a drifted one even if another check has
    // run since the wait ended.
    const QJsonObject drift =
        QJsonDocument::fromJson(watching.payloads(topic).last().toUtf8()).object();
    EXPECT_EQ(drift.value("words").toArray(), QJsonArray{QStringLiteral("POWER")});
    EXPECT_EQ(drift.value("file").toString(), approved);
    ::kill(static_cast<pid_t>(guard.processId()), SIGTERM);
    ASSERT_TRUE(guard.waitForFinished(10000));
    // A process that SIGTERM kills outright is reported as CrashExit, so NormalExit shows that the
    // guard handled the signal and left by itself.
    EXPECT_EQ(guard.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(guard.exitCode(), 1) << "the last check found drift";
    const QStringList out = Lines(QString::fromLocal8Bit(guard.readAllStandardOutput()));
    EXPECT_THAT(out.first().toStdString(), ::testing::EndsWith(" equal"));
    EXPECT_THAT(out.last().toStdString(), ::testing::EndsWith(" drifted (1 word)"));

    // The guard has ended by now, so this new subscriber can get the state only if the broker
    // holds it as a retained message.
    MqttSubscriber fresh(broker, topic);
    ASSERT_TRUE(WaitUntil([&] { return !fresh.payloads(topic).isEmpty(); }));
    EXPECT_EQ(QJsonDocument::fromJson(fresh.payloads(topic).value(0).toUtf8())
                  .object()
                  .value("state")
                  .toString(),
              QStringLiteral("drifted"));
}

// With --sensors each sensor is checked against its own approved file, the
// {name} of the pattern; the run's exit code is the worst sensor's.
TEST_F(CtlHistory, GuardOverASensorsFileChecksEachAgainstItsOwnFile) {
    QDir(dir.path()).mkdir(QStringLiteral("sets"));
    const QString left = File("sets/left.ini");
    const QString right = File("sets/right.ini");
    QFile::copy(approved, left);
    // The right file asks for POWER 999 while its sensor has 500, so this sensor has to come out
    // as drifted and the left one as equal.
    WriteEdited(approved, right, {{"PARAMETER", "POWER", 999}});
    // Approval belongs to a file's bytes, so each file needs its own, given after the last edit.
    for (const QString& file : {left, right})
        ASSERT_EQ(Approve(file).exitCode, 0);
    testsupport::SimProcess second;
    ASSERT_TRUE(second.ok());
    const QString sensors = File("line.txt");
    QFile list(sensors);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // One line per sensor: name, kind of connection, target. The names fill {name} in the pattern,
    // so "left" is checked against sets/left.ini.
    list.write(QStringLiteral("left tcp %1\nright tcp %2\n")
                   .arg(sim->tcpTarget(), second.tcpTarget())
                   .toLatin1());
    // Closing writes out the buffered text before the program opens the file.
    list.close();
    // Run without Ctl, as the targets come from the list and not from a single --tcp.
    const auto run =
        testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                {QStringLiteral("guard"), File("sets/{name}.ini"),
                                 QStringLiteral("--sensors"), sensors, QStringLiteral("--once")});
    // Left alone would give 0 and right gives 1; the run reports the larger.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QStringList lines = Lines(run.out);
    // The chained filters ask for a single line holding both texts, so " equal" on another
    // sensor's line does not count.
    EXPECT_TRUE(lines.filter(QStringLiteral("left")).filter(QStringLiteral(" equal")).size() == 1)
        << run.out.toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("right"))
                    .filter(QStringLiteral("POWER: sensor 500, approved 999"))
                    .size() == 1)
        << run.out.toStdString();
    EXPECT_THAT(run.err.toStdString(), ::testing::HasSubstr("drifted"));
}

} // namespace
