// kalvoro3ctl get and send against the simulator: round trips through a
// parameter file, the orders they send, and files that are refused.
#include "config/parameter_file.h"
#include "config/parameter_transfer.h"
#include "support/ctl_rig.h"
#include "support/sensor_ram.h"
#include "support/sim_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ReadAll;
using testsupport::RunProgram;
using testsupport::SimProcess;

namespace {

// Opening with WriteOnly empties an existing file, so a test can write the same name again and no
// tail of the longer old content stays behind. The bytes reach the disk when the QFile is
// destroyed at the end of the function, before the caller starts kalvoro3ctl. A failed ASSERT_TRUE
// leaves only this function; the calling test goes on, already marked as failed.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using CtlParameters = testsupport::CtlRig;

TEST_F(CtlParameters, GetThenSendLeavesTheSensorAsItWas) {
    const auto got = Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("A.ini")});
    ASSERT_EQ(got.exitCode, 0) << got.err.toStdString();
    // Each NewOrders() call returns the orders since the call before, so every list in these tests
    // covers one step only.
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0"}));

    const auto sent = Ctl({QStringLiteral("send"), File("A.ini")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    EXPECT_TRUE(sent.err.isEmpty()) << sent.err.toStdString();
    // send reads both blocks, writes both, then reads them again to compare with what it sent. The
    // first read is also where the words that the file lacks can come from.
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0", "1 0 34", "1 2 496", "2 0 0", "2 2 0"}));

    const auto again = Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("B.ini")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(ReadAll(File("B.ini")), ReadAll(File("A.ini")));
    const auto printed = Ctl({QStringLiteral("get")});
    // Without --out the same bytes go to stdout, CR LF included.
    EXPECT_EQ(printed.out.toLatin1(), ReadAll(File("A.ini")));

    // The spare words, which the file does not hold, went back unchanged.
    config::ConfigurationModel model;
    ASSERT_EQ(testsupport::ReadSensorRam(sim->tcpPort(), model), 1);
    // Every row has its own value in column 7, 0x7003 in row 3 for example, so a row that was
    // zeroed, shifted or swapped shows up.
    for (int row = 0; row < config::kTeachRows; ++row)
        EXPECT_EQ(model.teach(row, 7), 0x7000 + row) << row;
}

TEST_F(CtlParameters, SendWritesTheFileIntoTheChosenSetAndStoresIt) {
    ASSERT_EQ(Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("A.ini")}).exitCode, 0);
    QByteArray edited = ReadAll(File("A.ini"));
    // The leading CR LF ties the match to the start of a line, so a longer tag that ends in POWER
    // is not hit.
    const qsizetype at = edited.indexOf("\r\nPOWER = ");
    ASSERT_GE(at, 0);
    // The search for the closing CR starts at + 2, behind the CR LF that was matched. For
    // "\r\nPOWER = 500\r\n" it ends at + 13, and those 13 bytes are replaced while the line's own
    // CR LF stays. Searching from at would find the first CR, give length 0 and insert a second
    // POWER line.
    edited.replace(at, edited.indexOf('\r', at + 2) - at, "\r\nPOWER = 321");
    WriteAll(File("edited.ini"), edited);
    NewOrders();

    const auto sent = Ctl({QStringLiteral("send"), File("edited.ini"), QStringLiteral("--eeprom"),
                           QStringLiteral("--set"), QStringLiteral("1")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    // Set 1 uses 1 and 3 as the second number where set 0 uses 0 and 2. After the read-back come
    // the store (3 0 0) and a load (4 0 0), and the last two reads show what was really stored.
    EXPECT_EQ(NewOrders(), (QStringList{"2 1 0", "2 3 0", "1 1 34", "1 3 496", "2 1 0", "2 3 0",
                                        "3 0 0", "4 0 0", "2 1 0", "2 3 0"}));

    // The load overwrites the RAM, so get has to read both sets before it and again after it to
    // know whether anything must be put back.
    const auto got =
        Ctl({QStringLiteral("get"), QStringLiteral("--eeprom"), QStringLiteral("--set"),
             QStringLiteral("1"), QStringLiteral("--out"), File("B.ini")});
    ASSERT_EQ(got.exitCode, 0) << got.err.toStdString();
    // RAM kept: both sets read first; the load changed neither, so nothing is written back.
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0", "2 1 0", "2 3 0", "4 0 0", "2 1 0",
                                        "2 3 0", "2 0 0", "2 2 0"}));
    EXPECT_EQ(ReadAll(File("B.ini")), edited);
}

// edit takes a good file and returns the doubtful one; as a plain function pointer it accepts only
// lambdas without captures. expectedText need only occur somewhere in stderr.
struct RefusalCase {
    const char* name;
    QByteArray (*edit)(QByteArray);
    const char* expectedText;
};

// Each edit spoils one thing. If its search text were missing from the file, the file would stay
// good, and the send that should be refused would succeed and fail the test. The last one turns a
// value such as 0 into x0, which is no number.
const RefusalCase kRefusals[] = {
    {"foreign file type",
     [](QByteArray b) { return b.replace("\"Parameter File\"", "\"Table Attributes\""); },
     "ATTENTION!\nSelected file is not a parameter file! \nDo you want to proceed anyway? no\n"
     "ATTENTION!\nNo parameter where read!\n"},
    {"other scope version", [](QByteArray b) { return b.replace("V4.0", "V3.1"); },
     "ATTENTION!\nSelected file and scope version do not match! \n"
     "Do you want to proceed anyway? no\n"},
    {"unreadable item",
     [](QByteArray b) { return b.replace("EXTERN TEACH = ", "EXTERN TEACH = x"); },
     "Attention!\nFollowing parameter could not be read \nand where set to default value:\n\n"
     "EXTEACH\n"},
};

TEST_F(CtlParameters, QuestionableFilesAreRefusedUnlessForced) {
    ASSERT_EQ(Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("A.ini")}).exitCode, 0);
    const QByteArray good = ReadAll(File("A.ini"));
    for (const auto& c : kRefusals) {
        SCOPED_TRACE(c.name);
        WriteAll(File("doubtful.ini"), c.edit(good));
        NewOrders();

        const auto refused = Ctl({QStringLiteral("send"), File("doubtful.ini")});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains(QString::fromLatin1(c.expectedText)))
            << refused.err.toStdString();
        // Not even the reads are sent: the file is judged before the sensor is asked anything.
        EXPECT_TRUE(NewOrders().isEmpty());

        const auto forced =
            Ctl({QStringLiteral("send"), File("doubtful.ini"), QStringLiteral("--force")});
        EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
        // With --force the orders are those of an ordinary send, read-back included.
        EXPECT_EQ(NewOrders(),
                  (QStringList{"2 0 0", "2 2 0", "1 0 34", "1 2 496", "2 0 0", "2 2 0"}));
    }
    // --force overrides doubts about a file's content, not the lack of a file.
    const auto missing =
        Ctl({QStringLiteral("send"), File("absent.ini"), QStringLiteral("--force")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("absent.ini not found")))
        << missing.err.toStdString();
    EXPECT_TRUE(NewOrders().isEmpty());
}

// Files that would be read one way silently are refused even with --force,
// before anything is sent: a tag given twice, a byte-order mark.
TEST_F(CtlParameters, FilesThatSayTwoThingsAreNeverSent) {
    ASSERT_EQ(Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("A.ini")}).exitCode, 0);
    const QByteArray good = ReadAll(File("A.ini"));
    QByteArray twice = good;
    // The file already gives HOLD FAIL in this section, so the inserted line makes it the second
    // one.
    twice.replace("[PARAMETER]\r\n", "[PARAMETER]\r\nHOLD FAIL = 7\r\n");
    const struct {
        QByteArray bytes;
        QString told;
    } cases[] = {
        {twice, QStringLiteral("Parameter file %1 gives HOLD FAIL in [PARAMETER] twice. Nothing "
                               "sent.\n")},
        {"\xEF\xBB\xBF" + good,
         QStringLiteral("Parameter file %1 starts with a UTF-8 byte-order mark, which parameter "
                        "files do not know: save it without one. Nothing sent.\n")},
    };
    for (const auto& c : cases) {
        WriteAll(File("doubtful.ini"), c.bytes);
        NewOrders();
        const auto refused =
            Ctl({QStringLiteral("send"), File("doubtful.ini"), QStringLiteral("--force")});
        EXPECT_EQ(refused.exitCode, 1);
        // The whole of stderr is compared here, so any further notice would fail the test as well.
        EXPECT_EQ(refused.err, c.told.arg(File("doubtful.ini")));
        EXPECT_TRUE(NewOrders().isEmpty());
    }
}

TEST_F(CtlParameters, PlausibilityNoticeIsPrintedAndGivesExitOne) {
    ASSERT_EQ(Ctl({QStringLiteral("get"), QStringLiteral("--out"), File("A.ini")}).exitCode, 0);
    QByteArray bytes = ReadAll(File("A.ini"));
    // replace() does nothing when the text is not found; without this check an unchanged file
    // would be sent and the failure would show only later, in the exit code.
    ASSERT_TRUE(bytes.contains("\r\nGAIN = 5\r\n"));
    bytes.replace("\r\nGAIN = 5\r\n", "\r\nGAIN = 9\r\n");
    WriteAll(File("implausible.ini"), bytes);

    const auto sent = Ctl({QStringLiteral("send"), File("implausible.ini")});
    EXPECT_EQ(sent.exitCode, 1);
    // The word the sensor replaced comes back other than sent: nothing is
    // stored, and stderr says what the sensor holds.
    EXPECT_EQ(sent.err, QStringLiteral("INFO!\n1 PARAMETER IN RAM DID NOT PASS PLAUSIBILITY "
                                       "CHECK AND WERE SET TO DEFAULT VALUE!\n"
                                       "NOT SENT, READ BACK DIFFERS IN 1 WORD: PARAMETER BLOCK "
                                       "WRITTEN, TEACH TABLE WRITTEN\n"
                                       "GAIN: sent 9, read back 5 (AMP6)\n"
                                       "the sensor holds a mix, left at read back\n"));
    // A.ini is a good file, so the set number alone causes the refusal. Exit code 2 marks a wrong
    // call, apart from the 1 of a send that was refused or did not hold.
    const auto usage =
        Ctl({QStringLiteral("send"), File("A.ini"), QStringLiteral("--set"), QStringLiteral("2")});
    EXPECT_EQ(usage.exitCode, 2);
}

} // namespace
