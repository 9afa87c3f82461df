// kalvoro3ctl send through the checked write against the simulator: each
// stage failing in turn with and without --rollback and what the simulator
// holds afterwards, --dry-run, --only, refused files and the firmware check.
#include "config/parameter_file.h"
#include "sim/eeprom_file.h"
#include "support/ctl_rig.h"
#include "support/sensor_ram.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// A named namespace: the test files share a translation unit in the unity build.
namespace ctl_send_test {

using config::ConfigurationModel;
using testsupport::ReadAll;

// Opening with WriteOnly empties an existing file first, so B.ini can be rewritten in place. The
// ASSERT returns from this helper alone: the test is marked as failed, but its caller goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Replaces every occurrence, so callers pass enough surrounding text to hit one line only: the
// leading and trailing \r\n around "POWER = 500" tie the match to a whole line. When the text is
// absent the expectation fails and the bytes come back unchanged, so that an edit that changed
// nothing does not go unnoticed.
QByteArray Replaced(QByteArray bytes, const char* from, const char* to) {
    EXPECT_TRUE(bytes.contains(from)) << from;
    return bytes.replace(from, to);
}

// Output that is no JSON object gives an empty object. Its values are then undefined, which equals
// neither true nor false, so the checks on "sent" fail instead of passing by accident.
QJsonObject JsonOf(const QString& out) {
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

// A simulator with an EEPROM file, so that a test sees what it stored.
class SendRig : public testsupport::CtlRig {
protected:
    // The EEPROM file is named for each start; extraOptions adds what StartWith was given for one
    // case.
    QStringList SimOptions() const override {
        return QStringList{QStringLiteral("--eeprom"), File("eeprom.txt")} << extraOptions;
    }
    // Replaces the simulator that the fixture started, or the one of the previous case. The old
    // one goes first, then its log and EEPROM file, so that no stored set or logged order reaches
    // the next case. The read position in the log returns to 0 along with the log itself, and
    // extraOptions is set before SetUp so that the new start can use it.
    void StartWith(QStringList options) {
        sim.reset();
        seen = 0;
        QFile::remove(logPath);
        QFile::remove(File("eeprom.txt"));
        extraOptions = std::move(options);
        SetUp();
    }
    ConfigurationModel Ram() {
        ConfigurationModel ram;
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. These reads
        // go to the sensor as well, so a test that compares the exact list of orders calls
        // NewOrders before Ram.
        EXPECT_EQ(testsupport::ReadSensorRam(sim->tcpPort(), ram), 1);
        return ram;
    }
    // Reads set 0 from the simulator's file and not over the connection: a write that reached only
    // the RAM does not show here.
    ConfigurationModel Eeprom() {
        const sim::SensorMemory memory = sim::ParseEeprom(ReadAll(File("eeprom.txt")));
        ConfigurationModel eeprom;
        config::WordsToBlock(memory.sets[0].block.data(), eeprom.block);
        config::WordsToTable(memory.sets[0].table.data(), eeprom.table);
        return eeprom;
    }
    // The sensor's set 0 as a file, and that file with POWER 777 (or GAIN 9,
    // which the sensor does not take) and row 3's first cell 1234.
    void WriteFiles(bool implausible) {
        // A.ini comes from the running simulator, so StartWith has to come before WriteFiles. The
        // replacements below also need a sensor that still holds POWER 500 and GAIN 5.
        ASSERT_EQ(Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("A.ini")}).exitCode, 0);
        QByteArray edited = ReadAll(File("A.ini"));
        edited = implausible ? Replaced(edited, "\r\nGAIN = 5\r\n", "\r\nGAIN = 9\r\n")
                             : Replaced(edited, "\r\nPOWER = 500\r\n", "\r\nPOWER = 777\r\n");
        const qsizetype row = edited.indexOf("[TEACH VECTOR 3]");
        // The search starts at the heading of row 3, because other rows can have a CELL 0 too. The
        // replaced length runs up to the \r, so the old value may have any number of digits and
        // the line end stays.
        const qsizetype cell = edited.indexOf("CELL 0 = ", row);
        edited.replace(cell, edited.indexOf('\r', cell) - cell, "CELL 0 = 1234");
        WriteAll(File("B.ini"), edited);
        // Taken before the command under test runs, as the reference for "earlier" in the
        // comparisons.
        before = Ram();
        // Called for its side effect: it uses up the orders of the get and of Ram above, so that
        // the next call returns only what the command under test sent.
        NewOrders();
    }

    QStringList extraOptions;
    ConfigurationModel before;
};

enum class Holds { Before, New, Other };

// The earlier state is compared first, so a part that the edit leaves alone counts as Before even
// though it equals the edited one too. Other means neither: a changed word, or, when a whole model
// is compared, an earlier block beside a new table.
template <typename Part> Holds Compare(const Part& part, const Part& earlier, const Part& edited) {
    if (part == earlier)
        return Holds::Before;
    return part == edited ? Holds::New : Holds::Other;
}

// One failing stage: how the simulator is started, what the JSON and the error text must say, and
// what the sensor must hold afterwards. The three flags are the expected "written" values and stay
// the same with --rollback, since they tell what the send reached and not what was put back.
struct StageCase {
    const char* name;
    QStringList simOptions;
    bool implausible;
    const char* stage;
    bool blockWritten, tableWritten, stored;
    const char* failure; // the outcome line on stderr
    // RAM block, RAM table, EEPROM without and with --rollback.
    std::array<Holds, 3> after;
    std::array<Holds, 3> afterRollback;
    const char* holds;         // "holds" without rollback
    const char* holdsRollback; // and with it
};

// These strings stand ahead of kStageCases because the table copies them while it is initialised,
// and objects at namespace scope in one file are initialised in the order of their definition.
const QString kFault = QStringLiteral("--fault");
const QString kError = QStringLiteral("error1");
const QString kOrder = QStringLiteral("--fault-order");

// The cases follow the order of the stages. Order 1 is a write and order 3 the store. In "table
// write fails", --fault-after 1 lets the first write, the block, through and the second, the
// table, gets the error: the RAM then has a New block and a Before table, which is "mix", and the
// rollback brings both to Before, which is "earlier".
const StageCase kStageCases[] = {
    {"block write fails",
     {kFault, kError, kOrder, "1"},
     false,
     "parameterBlock",
     false,
     false,
     false,
     "NOT SENT, PARAMETER BLOCK FAILED: PARAMETER BLOCK NOT WRITTEN, TEACH TABLE NOT WRITTEN, "
     "EEPROM NOT STORED",
     {Holds::Before, Holds::Before, Holds::Before},
     {Holds::Before, Holds::Before, Holds::Before},
     "earlier",
     "earlier"},
    {"table write fails",
     {kFault, kError, kOrder, "1", QStringLiteral("--fault-after"), "1"},
     false,
     "teachTable",
     true,
     false,
     false,
     "NOT SENT, TEACH TABLE FAILED: PARAMETER BLOCK WRITTEN, TEACH TABLE NOT WRITTEN, EEPROM NOT "
     "STORED",
     {Holds::New, Holds::Before, Holds::Before},
     {Holds::Before, Holds::Before, Holds::Before},
     "mix",
     "earlier"},
    {"read back differs",
     {},
     true,
     "readBack",
     true,
     true,
     false,
     "NOT SENT, READ BACK DIFFERS IN 1 WORD: PARAMETER BLOCK WRITTEN, TEACH TABLE WRITTEN, EEPROM "
     "NOT STORED",
     {Holds::Before, Holds::New, Holds::Before},
     {Holds::Before, Holds::Before, Holds::Before},
     "mix",
     "earlier"},
    {"store fails",
     {kFault, kError, kOrder, "3"},
     false,
     "eepromStore",
     true,
     true,
     false,
     "NOT SENT, EEPROM STORE FAILED: PARAMETER BLOCK WRITTEN, TEACH TABLE WRITTEN, EEPROM NOT "
     "STORED",
     {Holds::New, Holds::New, Holds::Before},
     {Holds::Before, Holds::Before, Holds::Before},
     "mix",
     "earlier"},
    // The faulty store changes AVERAGE of the earlier set too: no rollback helps.
    {"store changes a word",
     {QStringLiteral("--store-changes-word"), "2"},
     false,
     "eepromReadBack",
     true,
     true,
     true,
     "NOT SENT, EEPROM READ BACK DIFFERS IN 1 WORD: PARAMETER BLOCK WRITTEN, TEACH TABLE WRITTEN, "
     "EEPROM STORED",
     {Holds::Other, Holds::New, Holds::Other},
     {Holds::Other, Holds::Before, Holds::Other},
     "mix",
     "mix"},
};

using CtlSend = SendRig;

// Runs every case twice, without and with --rollback, each time on a fresh simulator. The outcome
// is checked from two sides: what the program reports, and what the RAM and the EEPROM file hold
// when read independently of it.
TEST_F(CtlSend, EachStageFailingInTurnSaysWhatWasWrittenAndTheRollbackPutsTheEarlierSetBack) {
    for (const StageCase& c : kStageCases) {
        for (const bool rollBack : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rollBack ? ", --rollback" : ""));
            StartWith(c.simOptions);
            // The simulator already has its fault armed here. The get and the RAM read still work,
            // because the faults are set on the write and store orders and these only read.
            WriteFiles(c.implausible);
            // --eeprom is given in every case, since the last two stages are reached only when the
            // set is to be stored.
            QStringList arguments{QStringLiteral("send"), File("B.ini"), QStringLiteral("--eeprom"),
                                  QStringLiteral("--json")};
            if (rollBack)
                arguments << QStringLiteral("--rollback");

            const auto sent = Ctl(arguments);

            EXPECT_EQ(sent.exitCode, 1);
            const QJsonObject json = JsonOf(sent.out);
            EXPECT_EQ(json.value(QStringLiteral("sent")), false);
            EXPECT_EQ(json.value(QStringLiteral("stage")).toString(), QLatin1String(c.stage));
            const QJsonObject written = json.value(QStringLiteral("written")).toObject();
            EXPECT_EQ(written.value(QStringLiteral("parameterBlock")), c.blockWritten);
            EXPECT_EQ(written.value(QStringLiteral("teachTable")), c.tableWritten);
            EXPECT_EQ(written.value(QStringLiteral("eepromStore")), c.stored);
            EXPECT_EQ(json.value(QStringLiteral("holds")).toString(),
                      QLatin1String(rollBack ? c.holdsRollback : c.holds));
            // The "rollback" key must be there when it was asked for and absent otherwise, so a
            // script can tell the two runs apart.
            EXPECT_EQ(json.contains(QStringLiteral("rollback")), rollBack);
            const QString error =
                QJsonDocument::fromJson(sent.err.toUtf8()).object().value("error").toString();
            // The same outcome line is expected with and without --rollback, so it is searched for
            // within the text, which may hold more lines.
            EXPECT_TRUE(error.contains(QLatin1String(c.failure))) << error.toStdString();

            // Built from the earlier set and not from B.ini. In "read back differs" the file has
            // GAIN 9 and POWER 500; the sensor keeps GAIN 5, so its block equals the earlier one
            // and counts as Before, while the table with 1234 counts as New.
            ConfigurationModel edited = before;
            edited.word(config::Word::Power) = 777;
            edited.teach(3, 0) = 1234;
            const ConfigurationModel ram = Ram();
            const ConfigurationModel eeprom = Eeprom();
            // The RAM is compared in two parts because a send can stop between block and table.
            // The EEPROM is compared as a whole, so one changed word makes it Other.
            const std::array<Holds, 3> holds{Compare(ram.block, before.block, edited.block),
                                             Compare(ram.table, before.table, edited.table),
                                             Compare(eeprom, before, edited)};
            EXPECT_EQ(holds, rollBack ? c.afterRollback : c.after);
        }
    }
}

TEST_F(CtlSend, SuccessSaysSoAndTheRollbackTextSaysWhetherTheSensorIsAsItWas) {
    WriteFiles(false);
    const auto sent = Ctl({QStringLiteral("send"), File("B.ini"), QStringLiteral("--eeprom")});
    EXPECT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    EXPECT_EQ(sent.out, QStringLiteral("SENT TO EEPROM, READ BACK EQUAL: the sensor holds the new "
                                       "set (read back equal)\n"));
    EXPECT_TRUE(sent.err.isEmpty()) << sent.err.toStdString();
    EXPECT_EQ(Ram().word(config::Word::Power), 777);
    EXPECT_EQ(Eeprom().word(config::Word::Power), 777);

    // A new simulator is needed, not only for the fault: the first one now holds POWER 777, and
    // WriteFiles looks for POWER 500. This send has no --eeprom, so the expected outcome line does
    // not mention the EEPROM.
    StartWith({kFault, kError, kOrder, QStringLiteral("1"), QStringLiteral("--fault-after"),
               QStringLiteral("1")});
    WriteFiles(false);
    const auto failed = Ctl({QStringLiteral("send"), File("B.ini"), QStringLiteral("--rollback"),
                             QStringLiteral("-v")});
    EXPECT_EQ(failed.exitCode, 1);
    // On failure nothing goes to stdout; the progress lines of -v and the outcome are all expected
    // on stderr.
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_TRUE(failed.err.contains(QLatin1String("PARAMETER BLOCK: done\n")))
        << failed.err.toStdString();
    EXPECT_TRUE(failed.err.endsWith(
        QLatin1String("NOT SENT, TEACH TABLE FAILED: PARAMETER BLOCK WRITTEN, TEACH TABLE NOT "
                      "WRITTEN\nROLLED BACK, THE SENSOR HOLDS THE EARLIER SET\nthe sensor holds "
                      "the earlier set (rolled back)\n")))
        << failed.err.toStdString();
    EXPECT_EQ(Ram(), before);
}

TEST_F(CtlSend, DryRunPrintsWhatWouldChangeAndWritesNothing) {
    WriteFiles(false);
    QByteArray edited = ReadAll(File("B.ini"));
    // A third change beside POWER and the cell, which gives the "3 words would change" below. The
    // same word has three spellings: CALCULATION MODE in the file, CALCMODE in the printed list
    // and calculationMode for --only.
    edited = Replaced(edited, "CALCULATION MODE = 0", "CALCULATION MODE = 2");
    WriteAll(File("B.ini"), edited);

    const auto changes = Ctl({QStringLiteral("send"), File("B.ini"), QStringLiteral("--dry-run")});
    // A dry run exits with 1 when something would change and with 0 when nothing would, so the 1
    // here is no failure.
    EXPECT_EQ(changes.exitCode, 1) << changes.err.toStdString();
    // The printed column counts from 1, so CELL 0 of the file is column 1. The sensor's value of
    // that cell is filled in from the set read earlier, as the test does not fix it.
    EXPECT_EQ(changes.out,
              QStringLiteral("POWER: sensor 500, file 777\n"
                             "CALCMODE: sensor 0 (X Y INT - 2D), file 2 (X Y INT - 3D)\n"
                             "row 3 column 1 X: sensor %1, file 1234\n"
                             "3 words would change\n")
                  .arg(before.teach(3, 0)));
    const auto json = Ctl({QStringLiteral("send"), File("B.ini"), QStringLiteral("--dry-run"),
                           QStringLiteral("--json"), QStringLiteral("--only"),
                           QStringLiteral("calculationMode")});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject object = JsonOf(json.out);
    EXPECT_EQ(object.value(QStringLiteral("dryRun")), true);
    EXPECT_EQ(object.value(QStringLiteral("sent")), false);
    const QJsonArray differences = object.value(QStringLiteral("differences")).toArray();
    // The file differs in three words, but --only leaves just the named one in the list.
    ASSERT_EQ(differences.size(), 1);
    EXPECT_EQ(differences[0].toObject().value(QStringLiteral("fileText")),
              QStringLiteral("X Y INT - 3D"));
    // Only reads went to the sensor.
    for (const QString& order : NewOrders())
        EXPECT_TRUE(order.startsWith(QLatin1String("2 "))) << order.toStdString();

    // A.ini is the unedited file read from this sensor, so it has to equal what the sensor holds.
    const auto same = Ctl({QStringLiteral("send"), File("A.ini"), QStringLiteral("--dry-run")});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_EQ(same.out, QStringLiteral("nothing would change\n"));
    EXPECT_EQ(Ram(), before);
}

// B.ini differs in POWER and in one cell. Each send names one of the two, and the comparison of
// the whole RAM shows that the other one was left alone.
TEST_F(CtlSend, OnlyWritesTheNamedWordsAndKeepsTheRestAsTheSensorHoldsThem) {
    WriteFiles(false);
    const auto sent = Ctl(
        {QStringLiteral("send"), File("B.ini"), QStringLiteral("--only"), QStringLiteral("power")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // The block alone: the table is not written.
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0", "1 0 34", "2 0 0", "2 2 0"}));
    // The exact order list above shows two reads, one write and two reads. The first pair supplies
    // the words that are kept, the second is the read back.
    ConfigurationModel expected = before;
    expected.word(config::Word::Power) = 777;
    EXPECT_EQ(Ram(), expected);

    const auto table = Ctl(
        {QStringLiteral("send"), File("B.ini"), QStringLiteral("--only"), QStringLiteral("teach")});
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    // Added to the expectation of the first send and not to a new copy: POWER must still be 777
    // after the table alone was sent.
    expected.teach(3, 0) = 1234;
    EXPECT_EQ(Ram(), expected);

    // One known and one unknown name in the same list: the command ends with 2, unlike the 1 of a
    // send that was refused or failed.
    const auto unknown = Ctl({QStringLiteral("send"), File("B.ini"), QStringLiteral("--only"),
                              QStringLiteral("power,colour")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QLatin1String("colour is no parameter word")));
}

// Each edit makes B.ini unfit in one way. The refusal must come with exit code 1 and its message,
// and the log may show reads but no write.
TEST_F(CtlSend, AValueOutOfRangeOrAnotherFirmwareIsRefusedBeforeAnythingIsSent) {
    WriteFiles(false);
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        QByteArray (*edit)(QByteArray);
        QStringList options;
        const char* message;
    };
    // 66036 is 65536 + 500: cut to 16 bits it would become 500, the very value the sensor holds,
    // and the mistake would not show in a read back. --force is given there to show that it does
    // not lift the range check. The firmware case has to stay last, since the forced send after
    // the loop uses the file it leaves behind.
    const Case cases[] = {
        {"POWER beyond 16 bits",
         [](QByteArray b) { return Replaced(b, "POWER = 777", "POWER = 66036"); },
         {QStringLiteral("--force")},
         "B.ini: POWER 66036 is outside 0 to 65535.\nNothing sent.\n"},
        {"a negative cell",
         [](QByteArray b) { return Replaced(b, "CELL 0 = 1234", "CELL 0 = -3"); },
         {},
         "B.ini: TEACH VECTOR 3 CELL 0 -3 is outside 0 to 65535.\nNothing sent.\n"},
        {"another firmware",
         [](QByteArray b) {
             // 13 is the length of the searched text up to and including the opening quote, so
             // "OLD " lands at the start of the quoted firmware text.
             const qsizetype at = b.indexOf("FIRMWARE: = \"") + 13;
             return b.insert(at, "OLD ");
         },
         {},
         "Give --force to send it anyway. Nothing sent.\n"},
    };
    const QByteArray good = ReadAll(File("B.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each edit starts from the same good file, so the cases do not add up.
        WriteAll(File("B.ini"), c.edit(good));
        const auto refused = Ctl(QStringList{QStringLiteral("send"), File("B.ini")} + c.options);
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.endsWith(QLatin1String(c.message))) << refused.err.toStdString();
        // NewOrders returns what came since its last call, so each case is judged by its own
        // orders. An empty list passes too: a file may be refused before the sensor is read at
        // all.
        for (const QString& order : NewOrders())
            EXPECT_TRUE(order.startsWith(QLatin1String("2 "))) << order.toStdString();
    }
    EXPECT_EQ(Ram(), before);
    // --force sends a file of another firmware, after saying so.
    const auto forced = Ctl({QStringLiteral("send"), File("B.ini"), QStringLiteral("--force")});
    // B.ini still carries the "OLD " firmware of the last case. Its values are within range, so
    // the firmware is the only thing --force has to override.
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.contains(QLatin1String("was read from a sensor with firmware \"OLD ")))
        << forced.err.toStdString();
    EXPECT_EQ(Ram().word(config::Word::Power), 777);
}

// teach writes its table through the same checked write: a failed write
// names its stage, and a word the sensor does not take comes back other.
TEST_F(CtlSend, TeachSaysTheStageItsTableWriteReached) {
    struct Case {
        const char* name;
        QStringList simOptions;
        QStringList options;
        const char* ending;
    };
    // teach writes no block, so its table is the first write and the fault on order 1 hits it
    // without --fault-after. In the second case the table is already in the RAM when the store
    // fails, hence "a mix" and not "the earlier set".
    const Case cases[] = {
        {"refused",
         {kFault, kError, kOrder, QStringLiteral("1")},
         {},
         "NOT SENT, TEACH TABLE FAILED: TEACH TABLE NOT WRITTEN\n"
         "the sensor holds the earlier set (nothing written)\n"},
        {"store refused",
         {kFault, kError, kOrder, QStringLiteral("3")},
         {QStringLiteral("--eeprom")},
         "NOT SENT, EEPROM STORE FAILED: TEACH TABLE WRITTEN, EEPROM NOT STORED\n"
         "the sensor holds a mix, left at eeprom store\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No WriteFiles here: teach gets no file, and only the ending of its messages is compared.
        StartWith(c.simOptions);
        const auto taught =
            Ctl(QStringList{QStringLiteral("teach"), QStringLiteral("--row"), QStringLiteral("3")} +
                c.options);
        EXPECT_EQ(taught.exitCode, 1);
        EXPECT_TRUE(taught.err.endsWith(QLatin1String(c.ending))) << taught.err.toStdString();
    }
}

// A line of two sensors, the right one failing its teach-table write: the
// table says what each holds after the run, in text and JSON.
TEST(CtlSendLine, TheSummarySaysWhatEachSensorHoldsAfterTheRun) {
    QTemporaryDir dir;
    // The left sensor has no fault and runs through the whole test, so what one case sends to it
    // is still there in the next.
    testsupport::SimProcess left;
    ASSERT_TRUE(left.ok());
    std::unique_ptr<testsupport::SimProcess> right;
    const QString sensors = dir.filePath(QStringLiteral("line.txt"));
    // A fresh right sensor for each run: its table write fails once.
    const auto restartRight = [&] {
        // Ends the old process before the new one is started; the assignment alone would start the
        // new one first.
        right.reset();
        right = std::make_unique<testsupport::SimProcess>(
            QStringList{kFault, kError, kOrder, QStringLiteral("1"),
                        QStringLiteral("--fault-after"), QStringLiteral("1")});
        // This ASSERT leaves only the lambda, which is why the calls below are wrapped in
        // ASSERT_NO_FATAL_FAILURE: that stops the test as well.
        ASSERT_TRUE(right->ok());
        // Written again on each restart, because the list must name the address of the new right
        // sensor.
        WriteAll(sensors, QStringLiteral("left tcp %1\nright tcp %2\n")
                              .arg(left.tcpTarget(), right->tcpTarget())
                              .toUtf8());
    };
    QDir(dir.path()).mkdir(QStringLiteral("sets"));
    const QString leftFile = dir.filePath(QStringLiteral("sets/left.ini"));
    ASSERT_EQ(testsupport::RunProgram(QStringLiteral("kalvoro3ctl"),
                                      {QStringLiteral("get"), QStringLiteral("--out"), leftFile,
                                       QStringLiteral("--tcp"), left.tcpTarget()})
                  .exitCode,
              0);
    // Only POWER is changed, so a dry run has a single difference to show. The send writes the
    // teach table all the same, and as the second write it meets the right sensor's fault.
    const QByteArray edited =
        Replaced(ReadAll(leftFile), "\r\nPOWER = 500\r\n", "\r\nPOWER = 777\r\n");
    WriteAll(leftFile, edited);
    // One content serves both sensors, as both start out with POWER 500.
    WriteAll(dir.filePath(QStringLiteral("sets/right.ini")), edited);

    struct Case {
        const char* name;
        QStringList options;
        const char* leftResult;
        const char* leftDetail;
        const char* rightResult;
        const char* rightDetail;
    };
    // The dry run has to come first: it expects the left sensor to hold POWER 500, and the next
    // case leaves 777 there.
    const Case cases[] = {
        {"dry run",
         {QStringLiteral("--dry-run")},
         "differs",
         "POWER: sensor 500, file 777",
         "differs",
         "POWER: sensor 500, file 777"},
        {"rolled back",
         {QStringLiteral("--rollback")},
         "ok",
         "SENT TO RAM, READ BACK EQUAL: the sensor holds the new set (read back equal)",
         "fault",
         "the sensor holds the earlier set (rolled back)"},
        // The left one holds POWER 777 now: sent again, and read back equal.
        {"left as it failed",
         {},
         "ok",
         "SENT TO RAM, READ BACK EQUAL: the sensor holds the new set (read back equal)",
         "fault",
         "the sensor holds a mix, left at teach table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(restartRight());
        // {name} in the path stands for each sensor's name from the list, which leads to
        // sets/left.ini and sets/right.ini.
        const auto run = testsupport::RunProgram(
            QStringLiteral("kalvoro3ctl"),
            QStringList{QStringLiteral("send"), dir.filePath(QStringLiteral("sets/{name}.ini")),
                        QStringLiteral("--sensors"), sensors} +
                c.options);
        // One sensor that fails, or differs in the dry run, is enough for exit code 1, even when
        // the left one reports "ok".
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const QStringList rows = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A heading line and one row for each of the two sensors.
        ASSERT_EQ(rows.size(), 3) << run.out.toStdString();
        // simplified() reduces the padding between the columns to single spaces, so the comparison
        // does not depend on their widths.
        EXPECT_EQ(rows[1].simplified(), QStringLiteral("left tcp %1 %2 %3")
                                            .arg(left.tcpTarget(), QLatin1String(c.leftResult),
                                                 QLatin1String(c.leftDetail)));
        // A failed row's detail is its messages whole; what the sensor holds
        // is their last line.
        const QString rightRow = rows[2].simplified();
        EXPECT_TRUE(rightRow.startsWith(QStringLiteral("right tcp %1 %2 ")
                                            .arg(right->tcpTarget(), QLatin1String(c.rightResult))))
            << rightRow.toStdString();
        EXPECT_TRUE(rightRow.endsWith(QLatin1String(c.rightDetail))) << rightRow.toStdString();
    }

    // The right sensor of the last case holds a mix, so the JSON run gets a new one with its fault
    // still to come.
    ASSERT_NO_FATAL_FAILURE(restartRight());
    const auto json = testsupport::RunProgram(
        QStringLiteral("kalvoro3ctl"),
        {QStringLiteral("send"), dir.filePath(QStringLiteral("sets/{name}.ini")),
         QStringLiteral("--sensors"), sensors, QStringLiteral("--json"),
         QStringLiteral("--rollback")});
    const QJsonArray rows = JsonOf(json.out).value(QStringLiteral("sensors")).toArray();
    ASSERT_EQ(rows.size(), 2) << json.out.toStdString();
    // Each sensor's "output" holds the same keys as the JSON of a send to one sensor. The rows
    // come in the order of the list: 0 is left, 1 is right.
    const auto output = [&rows](int i) {
        return rows[i].toObject().value(QStringLiteral("output")).toObject();
    };
    // The left sensor already held POWER 777 before this run; a set sent again and read back equal
    // still counts as "new".
    EXPECT_EQ(output(0).value(QStringLiteral("holds")), QStringLiteral("new"));
    EXPECT_EQ(output(0).value(QStringLiteral("sent")), true);
    EXPECT_EQ(output(1).value(QStringLiteral("holds")), QStringLiteral("earlier"));
    EXPECT_EQ(output(1).value(QStringLiteral("stage")), QStringLiteral("teachTable"));
    EXPECT_EQ(output(1).value(QStringLiteral("sent")), false);
}

} // namespace ctl_send_test
