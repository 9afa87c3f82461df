// kalvoro3ctl verify and diff: a parameter set of the simulated sensor (RAM
// or EEPROM, set 0 or 1) against a parameter file, and two files, with the
// lines that name each differing word, the orders verify sends, and the exit
// codes of equal, differing, unreadable, unreachable and usage.
#include "config/settings_file.h"
#include "support/ctl_rig.h"
#include "support/sensor_ram.h"
#include "support/ser2net_process.h"
#include "support/sim_process.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::RunProgram;
using testsupport::SimProcess;

namespace {

// Drives kalvoro3ctl as a child process against a simulated sensor and compares its exit code,
// output text and the orders the simulator logged. A test reads the sensor's set into a file with
// get, and where a difference is wanted WriteEdited changes three words and builds the lines the
// program must print for them. The edited file is then either compared as it is or sent to the
// sensor first, which decides the side that carries the new values. The order log is read through
// NewOrders, which hands out what came since its last call, so it has to be drained before the
// command under test.
struct Edit {
    const char* section;
    const char* tag;
    int value;
    const char* place; // how verify and diff name the word
};

// Three words of different kinds: a parameter word under its page label, a
// teach grid cell (the simulator's sets use X Y INT - 2D) and a HOLD cell.
const std::vector<Edit> kEdits{
    {"PARAMETER", "MAX VEC NO", 4, "MAXCOL-No."},
    {"TEACH VECTOR 3", "CELL 2", 77, "row 3 column 3 CTO"},
    {"TEACH VECTOR 30", "HOLD", 99, "row 30 HOLD"},
};

// Gives the integer of one item and reports a missing one as a test failure. EXPECT does not stop
// the test, so a missing item comes back as whatever getInt left in value, which starts as -1.
int ItemValue(const config::SettingsFile& object, const char* section, const char* tag) {
    int value = -1;
    EXPECT_EQ(object.getInt(section, tag, value), 1) << section << tag;
    return value;
}

// Writes from with the edits applied to to; returns the lines verify or diff
// print for them, first the value of from, then the edited one (or swapped).
QStringList WriteEdited(const QString& from, const QString& to, const QString& firstKey,
                        const QString& secondKey, bool editedFirst) {
    // The swap concerns the values and not the keys: with keys sensor and file and editedFirst
    // true, the first word gives "MAXCOL-No.: sensor 4, file" and then the old value. With
    // editedFirst false the old value stands behind sensor and 4 behind file.
    config::SettingsFile object;
    EXPECT_EQ(object.readFromFile(from), 0);
    int calculationMode = -1;
    // The result of getInt is not looked at here, because a missing item leaves -1 and the next
    // check then fails on it. The mode matters since the label "row 3 column 3 CTO" holds for mode
    // 0.
    object.getInt("PARAMETER", "CALCULATION MODE", calculationMode);
    EXPECT_EQ(calculationMode, 0) << "the teach cell's label assumes X Y INT - 2D";
    QStringList lines;
    // The lines are gathered in the order of kEdits and later compared as a list, so kEdits has to
    // stay in the order in which the program prints the words.
    for (const Edit& e : kEdits) {
        const int before = ItemValue(object, e.section, e.tag);
        // An edit to the value the set already holds would make no difference to print, and the
        // expected lines and the count below would then be wrong. This names the edit to change if
        // the simulator's set changes.
        EXPECT_NE(before, e.value) << e.tag;
        lines << QStringLiteral("%1: %2 %3, %4 %5")
                     .arg(QString::fromLatin1(e.place), firstKey)
                     .arg(editedFirst ? e.value : before)
                     .arg(secondKey)
                     .arg(editedFirst ? before : e.value);
        // Stored after the old value was read, since both values go into the line above.
        object.putInt(e.section, e.tag, e.value);
    }
    EXPECT_EQ(object.writeToFile(to), 0);
    // The count is written out, so an entry added to kEdits needs a new number here.
    lines << QStringLiteral("3 words differ");
    return lines;
}

// Skipping empty parts drops the piece after the last newline: "equal\n" becomes the one line
// "equal" and not that line and an empty one.
QStringList OutputLines(const QString& out) {
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Tells which side of the comparison gets the three edits. With Nothing the file is compared with
// the very set it was read from.
enum class Changed { Nothing, File, Sensor };

// One run of the verify test. The set is kept as text because it goes onto the command line as it
// is, and it is turned into a number where the expected orders are worked out.
struct VerifyCase {
    const char* name;
    const char* memory; // ram or eeprom
    const char* set;
    Changed changed;
};

// GoogleTest finds this by its name and prints the parameter with it, so a failure shows the
// case's name and not the bytes of the struct.
void PrintTo(const VerifyCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases cover both memories and both sets, with differences coming from the file in some and
// from the sensor in others, so a swapped label or a wrong set number shows up.
const VerifyCase kVerifyCases[] = {
    {"RAM set 0 equal", "ram", "0", Changed::Nothing},
    {"RAM set 1 equal", "ram", "1", Changed::Nothing},
    {"EEPROM equal", "eeprom", "0", Changed::Nothing},
    {"RAM set 0, file changed", "ram", "0", Changed::File},
    {"RAM set 1, sensor changed", "ram", "1", Changed::Sensor},
    {"EEPROM, file changed", "eeprom", "0", Changed::File},
    {"EEPROM set 1, sensor changed", "eeprom", "1", Changed::Sensor},
};

// The parameter interface is added to the rig by inheritance, because the rig is a plain fixture
// that other tests here use without parameters.
class CtlVerify : public testsupport::CtlRig, public ::testing::WithParamInterface<VerifyCase> {};

// The order of steps matters: the set is read before anything is changed, the edited set is sent
// if the case asks for it, the log is drained, and then verify runs alone.
TEST_P(CtlVerify, PrintsEachDifferingWordAndExitsOneOnlyWhenTheyDiffer) {
    const VerifyCase& c = GetParam();
    const bool eeprom = QLatin1String(c.memory) == QLatin1String("eeprom");
    // These options are shared by get and send, which choose the EEPROM with --eeprom. verify
    // chooses it with --memory and so gets its own arguments further down.
    QStringList where{QStringLiteral("--set"), QString::fromLatin1(c.set)};
    if (eeprom)
        where << QStringLiteral("--eeprom");
    const auto got = Ctl(
        QStringList{QStringLiteral("get"), QStringLiteral("--out"), File("sensor.ini")} + where);
    ASSERT_EQ(got.exitCode, 0) << got.err.toStdString();

    // The default is the file just read, compared with an unchanged sensor. The two branches below
    // replace the file, the expected lines or both.
    QString file = File("sensor.ini");
    QStringList expected{QStringLiteral("equal")};
    if (c.changed == Changed::File) {
        file = File("edited.ini");
        expected = WriteEdited(File("sensor.ini"), file, "sensor", "file", false);
    } else if (c.changed == Changed::Sensor) {
        // The edited set goes to the sensor while file still names the set read before, so the new
        // values are expected behind "sensor" and the old ones behind "file".
        expected = WriteEdited(File("sensor.ini"), File("edited.ini"), "sensor", "file", true);
        const auto sent = Ctl(QStringList{QStringLiteral("send"), File("edited.ini")} + where);
        ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    }
    // Throws away the orders of get and send, so that the list compared at the end holds those of
    // verify alone.
    NewOrders();

    const auto verified =
        Ctl({QStringLiteral("verify"), file, QStringLiteral("--memory"),
             QString::fromLatin1(c.memory), QStringLiteral("--set"), QString::fromLatin1(c.set)});
    EXPECT_EQ(verified.exitCode, c.changed == Changed::Nothing ? 0 : 1)
        << verified.err.toStdString();
    // Differing words are a result and not an error: they go to standard output, and standard
    // error stays empty with exit code 1 too.
    EXPECT_TRUE(verified.err.isEmpty()) << verified.err.toStdString();
    EXPECT_EQ(OutputLines(verified.out), expected);
    const QString set = QString::fromLatin1(c.set);
    // A set is read in two orders, the parameter block under the set's number and the teach table
    // under that number plus 2. Set 1 gives "2 1 0" and "2 3 0".
    QStringList orders{QStringLiteral("2 %1 0").arg(set),
                       QStringLiteral("2 %1 0").arg(set.toInt() + 2)};
    if (eeprom) {
        // Both RAM sets first, the EEPROM loaded and read, the other set
        // read to see whether the load changed it (here it did not: nothing
        // is written back).
        const int other = 1 - set.toInt();
        // For set 1 this makes nine orders: the four reads of RAM, the load "4 0 0", then "2 1 0"
        // and "2 3 0" for the compared set, then "2 0 0" and "2 2 0" for the other one. RAM and
        // EEPROM agree in these cases, so no order 1 follows.
        orders = QStringList{"2 0 0", "2 2 0", "2 1 0", "2 3 0", "4 0 0"} + orders +
                 QStringList{QStringLiteral("2 %1 0").arg(other),
                             QStringLiteral("2 %1 0").arg(other + 2)};
    }
    EXPECT_EQ(NewOrders(), orders);
}

INSTANTIATE_TEST_SUITE_P(Sets, CtlVerify, ::testing::ValuesIn(kVerifyCases));

using CtlVerifyRefusals = testsupport::CtlRig;

// Usage errors and unreadable files: nothing is sent to the sensor.
TEST_F(CtlVerifyRefusals, UsageGivesTwoAndAnUnreadableFileThreeWithoutAnExchange) {
    ASSERT_EQ(Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("sensor.ini")}).exitCode,
              0);
    // Just the file type in the header is changed and the parameter words stay as read, which is
    // why the forced comparison at the end can expect "equal".
    QByteArray foreign = testsupport::ReadAll(File("sensor.ini"));
    foreign.replace("\"Parameter File\"", "\"Table Attributes\"");
    {
        // The inner block ends the life of the QFile, which closes it and writes out its buffer
        // before kalvoro3ctl opens the file. The next two blocks do the same.
        QFile out(File("foreign.ini"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(foreign);
    }
    {
        // POWER given twice: which one would count?
        QByteArray twice = testsupport::ReadAll(File("sensor.ini"));
        // The new line goes directly behind the section's heading, ahead of the POWER the file
        // already has, so the section holds the tag two times with different values.
        twice.replace("[PARAMETER]\r\n", "[PARAMETER]\r\nPOWER = 900\r\n");
        QFile out(File("twice.ini"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(twice);
    }
    {
        // As an editor that adds a byte-order mark saves it.
        QFile out(File("bom.ini"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("\xEF\xBB\xBF" + testsupport::ReadAll(File("sensor.ini")));
    }
    // Drops the orders of the get above. The check after the loop would otherwise find them.
    NewOrders();
    // The error text is compared whole and not searched for a part, so a change of wording in the
    // program has to be made here too.
    struct Refusal {
        QStringList arguments;
        int exitCode;
        QString err;
    };
    // The usage errors with code 2 come first, then the files that cannot be used with code 3. A
    // missing file, a folder and a device have different texts. /dev/zero has no end, so the
    // program must turn it down without reading it to the end.
    const Refusal refusals[] = {
        {{}, 2, QStringLiteral("Name one parameter file.\n")},
        {{File("sensor.ini"), File("sensor.ini")}, 2, QStringLiteral("Name one parameter file.\n")},
        {{File("sensor.ini"), QStringLiteral("--memory"), QStringLiteral("flash")},
         2,
         QStringLiteral("--memory takes ram or eeprom.\n")},
        {{File("sensor.ini"), QStringLiteral("--set"), QStringLiteral("2")},
         2,
         QStringLiteral("--set takes 0 or 1.\n")},
        {{File("missing.ini")},
         3,
         QStringLiteral("Cannot read parameter file %1: No such file or directory.\n")
             .arg(File("missing.ini"))},
        {{dir.path()},
         3,
         QStringLiteral("Cannot read parameter file %1: It is a folder, not a file.\n")
             .arg(dir.path())},
        {{File("twice.ini")},
         3,
         QStringLiteral("Cannot read parameter file %1: it gives POWER in [PARAMETER] twice.\n")
             .arg(File("twice.ini"))},
        {{File("bom.ini")},
         3,
         QStringLiteral("Cannot read parameter file %1: It starts with a UTF-8 byte-order mark, "
                        "which parameter files do not know (its first section would be lost): "
                        "save it without one.\n")
             .arg(File("bom.ini"))},
        {{QStringLiteral("/dev/zero")},
         3,
         QStringLiteral("Cannot read parameter file /dev/zero: It is not a regular file (a "
                        "device or a pipe).\n")},
        {{File("foreign.ini")},
         3,
         QStringLiteral("%1 is not a parameter file.\nGive --force to compare it anyway.\n")
             .arg(File("foreign.ini"))},
    };
    for (const Refusal& r : refusals) {
        const auto run = Ctl(QStringList{QStringLiteral("verify")} + r.arguments);
        EXPECT_EQ(run.exitCode, r.exitCode) << r.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, r.err);
        // Standard output has to stay empty on a refusal, so that a script reading it does not
        // take an error for a result.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    // One check covers the whole loop: a single order sent by one of the refused runs would be in
    // the list.
    EXPECT_TRUE(NewOrders().isEmpty());

    // --force compares the foreign file: its words are the sensor's.
    const auto forced =
        Ctl({QStringLiteral("verify"), File("foreign.ini"), QStringLiteral("--force")});
    // The forced run gives the exit code of the comparison, here 0. The warning stays on standard
    // error, but without the line that advises --force.
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_EQ(forced.out, QStringLiteral("equal\n"));
    EXPECT_EQ(forced.err, QStringLiteral("%1 is not a parameter file.\n").arg(File("foreign.ini")));
}

// Starts its own simulators and does not use the rig, because it needs first a sensor that is gone
// and then one that fails in the middle of the read.
TEST(CtlVerifyLink, AnUnreachableOrFailingSensorGivesThree) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sensor.ini"));
    {
        // This simulator lives just long enough to supply a valid parameter file, so that the
        // failures below come from the link and not from the file.
        SimProcess sim;
        ASSERT_TRUE(sim.ok());
        ASSERT_EQ(RunProgram(QStringLiteral("kalvoro3ctl"),
                             {QStringLiteral("get"), QStringLiteral("--out"), file,
                              QStringLiteral("--tcp"), sim.tcpTarget()})
                      .exitCode,
                  0);
    }
    // A port number with no listener behind it, so the connection is refused at once and the test
    // does not wait for a time-out.
    const quint16 closed = testsupport::FreeLoopbackPort();
    const auto refused = RunProgram(QStringLiteral("kalvoro3ctl"),
                                    {QStringLiteral("verify"), file, QStringLiteral("--tcp"),
                                     QStringLiteral("127.0.0.1:%1").arg(closed)});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Cannot connect to the sensor")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty());

    // The sensor answers the teach table's read with an error.
    SimProcess failing({QStringLiteral("--fault"), QStringLiteral("error1"),
                        QStringLiteral("--fault-order"), QStringLiteral("2"),
                        QStringLiteral("--fault-after"), QStringLiteral("1")});
    ASSERT_TRUE(failing.ok());
    // The first order 2, for the parameter block, passes and the second one fails, so verify
    // already holds half of the set when the error comes.
    const auto failed =
        RunProgram(QStringLiteral("kalvoro3ctl"),
                   {QStringLiteral("verify"), file, QStringLiteral("--tcp"), failing.tcpTarget()});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_FALSE(failed.err.isEmpty());
    // With half of the set read, neither "equal" nor a list of differences may be printed, since
    // the teach table was not compared.
    EXPECT_TRUE(failed.out.isEmpty()) << failed.out.toStdString();
}

using CtlDiff = testsupport::CtlRig;

// The same edits as in the verify test, with file names in place of sensor and file, show that
// diff labels words and counts them in the same way.
TEST_F(CtlDiff, ComparesTwoFilesWithTheSameLinesAndCodes) {
    ASSERT_EQ(Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("a.ini")}).exitCode, 0);
    // The keys are the file names without their ending: a.ini is shown as "a" and b.ini as "b".
    // The edits are in b.ini, the second file, so the old value comes first.
    const QStringList expected = WriteEdited(File("a.ini"), File("b.ini"), "a", "b", false);
    NewOrders();
    // Runs the program with nothing but the given arguments, as diff works on files and a --tcp
    // option is a usage error for it, which is checked below.
    const auto diff = [](const QStringList& arguments) {
        return RunProgram(QStringLiteral("kalvoro3ctl"),
                          QStringList{QStringLiteral("diff")} + arguments);
    };

    const auto equal = diff({File("a.ini"), File("a.ini")});
    EXPECT_EQ(equal.exitCode, 0) << equal.err.toStdString();
    EXPECT_EQ(equal.out, QStringLiteral("equal\n"));

    const auto differ = diff({File("a.ini"), File("b.ini")});
    EXPECT_EQ(differ.exitCode, 1) << differ.err.toStdString();
    EXPECT_EQ(OutputLines(differ.out), expected);
    EXPECT_TRUE(differ.err.isEmpty()) << differ.err.toStdString();

    const auto missing = diff({File("a.ini"), File("missing.ini")});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.err,
              QStringLiteral("Cannot read parameter file %1: No such file or directory.\n")
                  .arg(File("missing.ini")));
    EXPECT_TRUE(missing.out.isEmpty());

    // A single file is a usage error unless --defaults takes the place of the other one.
    EXPECT_EQ(diff({File("a.ini")}).exitCode, 2);
    EXPECT_EQ(
        diff({File("a.ini"), File("b.ini"), QStringLiteral("--tcp"), sim->tcpTarget()}).exitCode,
        2);
    EXPECT_TRUE(NewOrders().isEmpty()); // no sensor involved
}

// RAM holds a set the EEPROM does not (POWER 777 sent to RAM only).
class CtlEepromRead : public testsupport::CtlRig {
protected:
    // The set is read while RAM still has POWER 500, then sent back with 777 and without --eeprom,
    // so the stored set keeps 500. A failed ASSERT in SetUp makes GoogleTest skip the test body,
    // so no test runs on a half-made state.
    void SetUp() override {
        CtlRig::SetUp();
        ASSERT_EQ(
            Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("eeprom.ini")}).exitCode, 0);
        QByteArray bytes = testsupport::ReadAll(File("eeprom.ini"));
        // Replacing text that is not there would change nothing without a word, and RAM and EEPROM
        // would then hold the same set. The line breaks around the item keep other tags that end
        // in POWER out of the match.
        ASSERT_TRUE(bytes.contains("\r\nPOWER = 500\r\n"));
        bytes.replace("\r\nPOWER = 500\r\n", "\r\nPOWER = 777\r\n");
        QFile ram(File("ram.ini"));
        ASSERT_TRUE(ram.open(QIODevice::WriteOnly));
        ram.write(bytes);
        // Closed by hand because the object lives on to the end of SetUp, while send has to find
        // the complete file on the next line.
        ram.close();
        ASSERT_EQ(Ctl({QStringLiteral("send"), File("ram.ini")}).exitCode, 0);
        NewOrders();
    }
    // Asks the simulator itself and not kalvoro3ctl, so the answer does not depend on the program
    // under test. It reads over the link, so a test compares NewOrders before it calls this.
    int RamPower() {
        config::ConfigurationModel ram;
        EXPECT_EQ(testsupport::ReadSensorRam(sim->tcpPort(), ram), 1);
        return ram.word(config::Word::Power);
    }
};

// The steps share one simulator and build on each other: RAM has to hold 777 again after each of
// the first three commands, and the run with --load comes last because it gives that set up.
TEST_F(CtlEepromRead, VerifyAndGetOfTheEepromKeepTheRamSetUnlessLoadAsksOtherwise) {
    const auto verified = Ctl({QStringLiteral("verify"), File("eeprom.ini"),
                               QStringLiteral("--memory"), QStringLiteral("eeprom")});
    EXPECT_EQ(verified.exitCode, 0) << verified.err.toStdString();
    EXPECT_EQ(verified.out, QStringLiteral("equal\n"));
    // Both RAM sets read, the EEPROM loaded and set 0 read, set 0 written
    // back and read back; set 1 read, which the load did not change.
    EXPECT_EQ(NewOrders(),
              (QStringList{"2 0 0", "2 2 0", "2 1 0", "2 3 0", "4 0 0", "2 0 0", "2 2 0", "1 0 34",
                           "1 2 496", "2 0 0", "2 2 0", "2 1 0", "2 3 0"}));
    EXPECT_EQ(RamPower(), 777);

    // The file with 777 is compared with the EEPROM's 500, so the words differ, and the RAM set
    // has to be put back in this case as well. The JSON output says so in ramKept.
    const auto differs = Ctl({QStringLiteral("verify"), File("ram.ini"), QStringLiteral("--memory"),
                              QStringLiteral("eeprom"), QStringLiteral("--json")});
    EXPECT_EQ(differs.exitCode, 1) << differs.err.toStdString();
    EXPECT_TRUE(differs.out.contains(QLatin1String("\"ramKept\":true")))
        << differs.out.toStdString();
    EXPECT_EQ(RamPower(), 777);

    // Without --out the file's text goes to standard output, where it must show the EEPROM's 500
    // and not the 777 in RAM.
    const auto got = Ctl({QStringLiteral("get"), QStringLiteral("--eeprom")});
    EXPECT_EQ(got.exitCode, 0) << got.err.toStdString();
    EXPECT_TRUE(got.out.contains(QLatin1String("\r\nPOWER = 500\r\n")));
    EXPECT_EQ(RamPower(), 777);

    const auto loaded = Ctl({QStringLiteral("get"), QStringLiteral("--eeprom"),
                             QStringLiteral("--load"), QStringLiteral("--out"), File("e.ini")});
    EXPECT_EQ(loaded.exitCode, 0) << loaded.err.toStdString();
    EXPECT_EQ(RamPower(), 500) << "--load leaves the EEPROM's set in RAM";
}

TEST_F(CtlEepromRead, ARamSetThatCannotBeWrittenBackIsReportedWithExitThree) {
    // The running simulator has to end before its log is removed. The new one starts a new log, so
    // the count of orders already seen goes back to 0 with it.
    sim.reset();
    seen = 0;
    QFile::remove(logPath);
    // The fault lets two orders 1 pass and fails the third. The send below uses up those two with
    // the parameter block and the teach table, so the third is the block that verify writes back
    // after loading the EEPROM.
    sim = std::make_unique<SimProcess>(
        QStringList{QStringLiteral("--log-orders"), logPath, QStringLiteral("--fault"),
                    QStringLiteral("error1"), QStringLiteral("--fault-order"), QStringLiteral("1"),
                    QStringLiteral("--fault-after"), QStringLiteral("2")});
    ASSERT_TRUE(sim->ok());
    ASSERT_EQ(Ctl({QStringLiteral("send"), File("ram.ini")}).exitCode, 0);

    const auto verified = Ctl({QStringLiteral("verify"), File("eeprom.ini"),
                               QStringLiteral("--memory"), QStringLiteral("eeprom")});
    // The comparison itself succeeded and prints "equal", but the failed write-back decides the
    // exit code: 3 and not 0.
    EXPECT_EQ(verified.exitCode, 3);
    EXPECT_EQ(verified.out, QStringLiteral("equal\n"));
    EXPECT_TRUE(verified.err.contains(QLatin1String(
        "RAM NOT KEPT: WRITING ITS SET BACK FAILED: NOT SENT, PARAMETER BLOCK FAILED")))
        << verified.err.toStdString();
    // The load had already replaced the 777 in RAM, and with the write-back refused the EEPROM's
    // set stays there.
    EXPECT_EQ(RamPower(), 500);
}

TEST_F(CtlDiff, DefaultsRingTextsAndValuesOutOfRangeAreShownAndCounted) {
    ASSERT_EQ(Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("a.ini")}).exitCode, 0);
    QByteArray bytes = testsupport::ReadAll(File("a.ini"));
    // Both words are edited in the file's text, as the test needs a value above 65535. 66036 is
    // 65536 + 500, so a program that kept just the lower 16 bits would see 500 and call the word
    // equal.
    for (const auto& [from, to] :
         {std::pair{"\r\nPOWER = 500\r\n", "\r\nPOWER = 66036\r\n"},
          std::pair{"\r\nCALCULATION MODE = 0\r\n", "\r\nCALCULATION MODE = 2\r\n"}}) {
        ASSERT_TRUE(bytes.contains(from)) << from;
        bytes.replace(from, to);
    }
    QFile b(File("b.ini"));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(bytes);
    b.close();
    const auto diff = [](const QStringList& arguments) {
        return RunProgram(QStringLiteral("kalvoro3ctl"),
                          QStringList{QStringLiteral("diff")} + arguments);
    };

    // POWER 66036 is not 500 wrapped: it differs from the sensor's 500.
    const auto differ = diff({File("a.ini"), File("b.ini")});
    EXPECT_EQ(differ.exitCode, 1) << differ.err.toStdString();
    EXPECT_EQ(differ.out, QStringLiteral("POWER: a 500, b 66036 (outside 0 to 65535)\n"
                                         "CALCMODE: a 0 (X Y INT - 2D), b 2 (X Y INT - 3D)\n"
                                         "2 words differ\n"));
    // The same file against the sensor: the JSON output must carry the full number with a mark for
    // the range, and the ring's text beside the number.
    const auto verified = Ctl({QStringLiteral("verify"), File("b.ini"), QStringLiteral("--json")});
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_TRUE(verified.out.contains(QLatin1String("\"file\":66036,\"fileOutOfRange\":true")))
        << verified.out.toStdString();
    EXPECT_TRUE(verified.out.contains(QLatin1String("\"sensorText\":\"X Y INT - 2D\"")))
        << verified.out.toStdString();

    // The file defaults: every word a file without items would take.
    QFile empty(File("defaults.ini"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("[GENERAL INFO]\r\nFILE TYPE: = \"Parameter File\"\r\n"
                "SCOPE VERSION: = \"KALVORO3-Scope V4.0\"\r\n");
    empty.close();
    const auto none =
        diff({QStringLiteral("--defaults"), File("defaults.ini"), QStringLiteral("--force")});
    EXPECT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_EQ(none.out, QStringLiteral("equal\n"));
    // Checks the line of POWER at the start and the line of CALCMODE anywhere after it, but not
    // the whole text, so further words in which the set departs from the defaults do not fail the
    // test.
    const auto some = diff({QStringLiteral("--defaults"), File("b.ini")});
    EXPECT_EQ(some.exitCode, 1) << some.err.toStdString();
    EXPECT_TRUE(some.out.startsWith(
        QLatin1String("POWER: defaults 500, file 66036 (outside 0 to 65535)\n")))
        << some.out.toStdString();
    EXPECT_TRUE(some.out.contains(
        QLatin1String("CALCMODE: defaults 0 (X Y INT - 2D), file 2 (X Y INT - 3D)\n")));
    // --defaults already stands for one side, so a second file is one too many.
    EXPECT_EQ(diff({QStringLiteral("--defaults"), File("a.ini"), File("b.ini")}).exitCode, 2);
}

TEST(CtlVerifyHelp, TheHelpTextsSayTheExitCodes) {
    for (const char* command : {"verify", "diff"}) {
        // simplified() turns runs of spaces and line breaks into single spaces, so the sentence is
        // found wherever the help text wraps its lines.
        const auto run = RunProgram(QStringLiteral("kalvoro3ctl"), {command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_TRUE(run.out.simplified().contains(
            QStringLiteral("Exit code 0 when equal, 1 when they differ, 2 for a usage error, 3 "
                           "for a failed link or an unreadable file.")))
            << run.out.toStdString();
    }
    const auto usage = RunProgram(QStringLiteral("kalvoro3ctl"), {"--help"});
    // Searched in the raw text, because the line break and the indent are what tell an entry in
    // the command list from a mention in a sentence.
    EXPECT_TRUE(usage.out.contains(QStringLiteral("\n  verify ")));
    EXPECT_TRUE(usage.out.contains(QStringLiteral("\n  diff ")));
    EXPECT_TRUE(usage.out.simplified().contains(
        QStringLiteral("verify and diff: 0 equal, 1 differ, 2 usage error, 3 failed link or "
                       "unreadable file.")))
        << usage.out.toStdString();
}

} // namespace
