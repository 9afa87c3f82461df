// The record file byte for byte: the header block with and without a panel
// ID, the data lines, appending line by line, and the lines skipped with the
// reason when the file cannot be opened (without one when none is chosen).
#include "record/record_file.h"
#include "record/test_files.h"
#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using record::DataLine;
using record::HeaderBlock;

using recordtest::ReadAll;
using testsupport::SystemReason;

namespace {

// Thirteen names separated by tabs, one for each field of a data line: date, time and eleven
// measured words.
const QByteArray kColumns =
    "DATE\tTIME\tRED\tGREEN\tBLUE\tX s\tY i\tINT M\tdelta C\tCOLOR\tGROUP\tTRIGGER\tTEMP\r\n";

// Takes the fourteen words as int, so that one list can hold both 65535 and -1, and narrows each
// to the type of its field. A fifteenth value would not compile, while omitted ones become 0.
measure::MeasurementFrame Frame(std::array<int, 14> w) {
    measure::MeasurementFrame f;
    f.red = static_cast<std::uint16_t>(w[0]);
    f.green = static_cast<std::uint16_t>(w[1]);
    f.blue = static_cast<std::uint16_t>(w[2]);
    f.x = static_cast<std::uint16_t>(w[3]);
    f.y = static_cast<std::uint16_t>(w[4]);
    f.intensity = static_cast<std::uint16_t>(w[5]);
    // The one signed word: -1 has to stay -1 in the line, where an unsigned field would give
    // 65535.
    f.deltaC = static_cast<std::int16_t>(w[6]);
    f.color = static_cast<std::uint16_t>(w[7]);
    f.group = static_cast<std::uint16_t>(w[8]);
    f.trigger = static_cast<std::uint16_t>(w[9]);
    f.temp = static_cast<std::uint16_t>(w[10]);
    f.rawRed = static_cast<std::uint16_t>(w[11]);
    f.rawGreen = static_cast<std::uint16_t>(w[12]);
    f.rawBlue = static_cast<std::uint16_t>(w[13]);
    return f;
}

} // namespace

TEST(RecordFile, HeaderBlockWithAndWithoutPanelId) {
    // Without a panel ID the whole PANEL ID line is missing, but the empty line before the column
    // names stays. In the third case the two special characters must become the single bytes FC
    // and 80, where UTF-8 would write two and three bytes.
    struct Case {
        QString panelId;
        QByteArray expected;
    } cases[] = {
        {QStringLiteral("LINE 3 / SENSOR 7"),
         "\nRECORD RESULTS OF: KALVORO3-Scope V4.0\r\nPANEL ID: LINE 3 / SENSOR 7\r\n\r\n" +
             kColumns},
        {QString(), "\nRECORD RESULTS OF: KALVORO3-Scope V4.0\r\n\r\n" + kColumns},
        // One byte per character (Windows-1252), as in the settings files.
        {QStringLiteral(u"Gr\u00FCn \u20AC"),
         "\nRECORD RESULTS OF: KALVORO3-Scope V4.0\r\nPANEL ID: Gr\xFCn \x80\r\n\r\n" + kColumns},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeaderBlock(c.panelId), c.expected) << c.panelId.toStdString();
}

TEST(RecordFile, DataLinesRecordWordsZeroToTenWithDeltaCSigned) {
    // DataLine takes the time as an argument, so the expected bytes can be fixed. In the first
    // case the raw words 900, 901 and 902 are given but must not appear in the line.
    const QDateTime at(QDate(2021, 7, 14), QTime(14, 2, 31));
    struct Case {
        const char* name;
        measure::MeasurementFrame frame;
        QDateTime at;
        QByteArray expected;
    } cases[] = {
        {"no hit: delta C -1, colour and group 255",
         Frame({812, 1290, 655, 1411, 1702, 2757, -1, 255, 255, 0, 31, 900, 901, 902}), at,
         "07-14-2021\t14:02:31\t812\t1290\t655\t1411\t1702\t2757\t-1\t255\t255\t0\t31\r\n"},
        {"unsigned words above 32767, leading zeros of date and time",
         Frame({65535, 40000, 0, 1, 2, 3, 12, 4, 2, 1, 350, 0, 0, 0}),
         QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)),
         "01-02-2024\t03:04:05\t65535\t40000\t0\t1\t2\t3\t12\t4\t2\t1\t350\r\n"},
        {"most negative delta C", Frame({0, 0, 0, 0, 0, 0, -32768, 0, 0, 0, 0, 0, 0, 0}),
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
         "12-31-1999\t23:59:59\t0\t0\t0\t0\t0\t0\t-32768\t0\t0\t0\t0\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataLine(c.frame, c.at), c.expected) << c.name;
}

TEST(RecordFile, EveryLineIsAppendedToWhatIsThere) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RecordFile.dat"));
    // Later steps build on this file, so a failed write ends the test at once.
    ASSERT_TRUE(record::StartRecordFile(path, QStringLiteral("ID")).written);
    const auto frame = Frame({1, 2, 3, 4, 5, 6, -1, 255, 255, 1, 30, 7, 8, 9});
    ASSERT_TRUE(record::WriteDataLine(path, frame).written);
    ASSERT_TRUE(record::WriteDataLine(path, frame).written);
    const QByteArray bytes = ReadAll(path);
    ASSERT_TRUE(bytes.startsWith(HeaderBlock(QStringLiteral("ID"))));
    // Cuts the header off by its length and splits the rest at LF. Each data line keeps its CR,
    // which is why the expected ending below includes it.
    const QList<QByteArray> lines = bytes.mid(HeaderBlock(QStringLiteral("ID")).size()).split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and what follows the last LF
    // The expected ending starts with a tab, so RED must be exactly 1; a value such as 11 would
    // not match.
    for (int i = 0; i < 2; ++i) {
        // The date and time are the moment of writing; the rest is fixed.
        EXPECT_TRUE(lines[i].endsWith("\t1\t2\t3\t4\t5\t6\t-1\t255\t255\t1\t30\r"))
            << lines[i].constData();
        // Two fields for date and time and eleven for the words make 13, which also shows that the
        // unchecked start of the line holds just two fields.
        EXPECT_EQ(lines[i].split('\t').size(), 13);
    }
    // The empty last piece shows that the file ends with LF, so the next append starts on a line
    // of its own.
    EXPECT_TRUE(lines[2].isEmpty());

    // A new start empties the file and writes the header alone.
    ASSERT_TRUE(record::StartRecordFile(path, QString()).written);
    EXPECT_EQ(ReadAll(path), HeaderBlock(QString()));
}

TEST(RecordFile, AFileThatCannotBeOpenedSkipsTheLineWithTheReason) {
    QTemporaryDir dir;
    const auto frame = Frame({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    // A folder with the name of the record file gives a path that exists but cannot be opened for
    // writing.
    QDir(dir.path()).mkdir(QStringLiteral("folder.dat"));
    struct Case {
        const char* name;
        QString path;
        bool failed;
        QString reason; // empty: any reason
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("no such folder/RecordFile.dat")), true,
         SystemReason(ENOENT)},
        {"a folder where the file should be", dir.filePath(QStringLiteral("folder.dat")), true, {}},
        {"no file chosen", QString(), false, {}},
    };
    for (const Case& c : cases) {
        const record::WriteResult result = record::WriteDataLine(c.path, frame);
        EXPECT_FALSE(result.written) << c.name;
        // written is false in all three cases, so failed() is what tells an error from a recording
        // without a file.
        EXPECT_EQ(result.failed(), c.failed) << c.name;
        // A reason is present exactly when the write failed; with no file chosen it stays empty.
        EXPECT_EQ(result.reason.isEmpty(), !c.failed) << c.name;
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(result.reason, c.reason) << c.name;
        }
    }
    // The failed write must not create the missing folder or the file. These two checks use the
    // cases by index, so the order of the table matters.
    EXPECT_FALSE(QFile::exists(cases[0].path));
    EXPECT_TRUE(QFileInfo(cases[1].path).isDir());
}
