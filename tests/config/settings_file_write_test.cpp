// Written form: exact bytes of put sequences, replacement of existing tags,
// and the atomic file replace that keeps the old file on failure.
#include "config/settings_file.h"
#include "support/full_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <variant>
#include <vector>

namespace {

using config::SettingsFile;

// Pins the exact bytes the settings writer produces and the state of the folder after a write
// succeeds or fails. A table of put sequences is replayed into fresh objects, compared with the
// expected text, parsed again and looked up put by put. The file tests write one small sample
// object over prepared content, then compare what is on disk. Their failures come from the file
// system itself: a name near the length limit, a folder in the way, a missing parent, a full disk,
// a read-only folder.
struct Put {
    std::string section;
    std::string tag;
    std::variant<int, std::string> value;
};

// The puts go in order into one empty object, and expected is its whole written form, including
// the empty line that closes a section. Set readBack to false where writing drops part of what was
// put, as with a tag cut to 255 characters or text ended by a zero byte; only the bytes are
// compared then.
struct WriteCase {
    const char* name;
    std::vector<Put> puts;
    std::string expected;
    bool readBack = true; // every last put of a name reads back equal
};

std::string Repeat(std::size_t n, char c) {
    return std::string(n, c);
}

// Text is written quoted and escaped, integers bare. Cutting happens after escaping, at 80
// characters: 79 a, two backslashes and 81 b make 162, so the pieces hold 80, 80 and 2, and the
// first cut falls between the two backslashes. A put that finds its tag keeps the place but takes
// the new spelling ("A" becomes "a"), while a section found again keeps its first spelling.
std::vector<WriteCase> WriteCases() {
    return {
        {"TwoSections",
         {{"GENERAL INFO", "FILE TYPE:", std::string("Parameter File")},
          {"PARAMETER", "POWER", 500}},
         "[GENERAL INFO]\r\nFILE TYPE: = \"Parameter File\"\r\n\r\n"
         "[PARAMETER]\r\nPOWER = 500\r\n\r\n"},
        {"EightyCharsOneLine",
         {{"S", "T", Repeat(80, 'x')}},
         "[S]\r\nT = \"" + Repeat(80, 'x') + "\"\r\n\r\n"},
        {"EightyOneCharsTwoPieces",
         {{"S", "PARAMETER FILE", Repeat(81, 'x')}},
         "[S]\r\nPARAMETER FILE Line0001 = \"" + Repeat(80, 'x') +
             "\"\r\nPARAMETER FILE Line0002 = \"x\"\r\n\r\n"},
        {"PiecesCutThroughAnEscape", // escaped: 79 a, two backslashes, 81 b
         {{"S", "T", Repeat(79, 'a') + "\\" + Repeat(81, 'b')}},
         "[S]\r\nT Line0001 = \"" + Repeat(79, 'a') + "\\\"\r\nT Line0002 = \"\\" +
             Repeat(79, 'b') + "\"\r\nT Line0003 = \"bb\"\r\n\r\n"},
        {"Escapes",
         {{"S", "T",
           std::string("a\\b\"c\td\x01"
                       "e\xE4"
                       "f\n\r\x7f\x1f"
                       " ")}},
         std::string("[S]\r\nT = \"") +
             R"(a\\b\"c\td\x01e)"
             "\xE4"
             R"(f\n\r\x7f\x1f )" +
             "\"\r\n\r\n"},
        {"WindowsPath",
         {{"DIRECTORIES", "PARAMETER FILE", std::string(R"(C:\Program Files\K3\Parameter.ini)")}},
         "[DIRECTORIES]\r\n"
         R"(PARAMETER FILE = "C:\\Program Files\\K3\\Parameter.ini")"
         "\r\n\r\n"},
        {"TrimmedNamesAndNegativeIntegers",
         {{"  PARAMETER \t", " GROUP ", -5}, {"PARAMETER", "MIN", INT_MIN}},
         "[PARAMETER]\r\nGROUP = -5\r\nMIN = -2147483648\r\n\r\n"},
        {"ExistingSectionFoundIgnoringCase",
         {{"PARAMETER", "POWER", 1}, {"OTHER", "A", 2}, {" parameter", "AVERAGE", 3}},
         "[PARAMETER]\r\nPOWER = 1\r\nAVERAGE = 3\r\n\r\n[OTHER]\r\nA = 2\r\n\r\n"},
        {"DuplicateTagReplacedAtItsPlace",
         {{"S", "A", 1}, {"S", "B", 2}, {"S", " a ", std::string("new")}},
         "[S]\r\na = \"new\"\r\nB = 2\r\n\r\n"},
        {"EmptyString", {{"S", "T", std::string()}}, "[S]\r\nT = \"\"\r\n\r\n"},
        {"LongTagCut",
         {{"S", Repeat(300, 'T'), 1}},
         "[S]\r\n" + Repeat(255, 'T') + " = 1\r\n\r\n",
         false},
        {"ZeroByteEndsText",
         {{"S", "T", std::string("ab\0cd", 5)}},
         "[S]\r\nT = \"ab\"\r\n\r\n",
         false},
    };
}

// Lets SettingsFile decide whether two puts address the same item, so the trimming and case rules
// are not copied into the test. It puts the first name into an empty object and looks for the
// second: tags "A" and " a " in section S match, "A" and "B" do not.
bool SameKey(const Put& a, const Put& b) {
    SettingsFile probe;
    probe.putInt(a.section, a.tag, 0);
    return probe.findItem(b.section, b.tag) != nullptr;
}

TEST(SettingsFileWrite, WrittenBytesAreExactAndReadBackEqual) {
    for (const WriteCase& c : WriteCases()) {
        SCOPED_TRACE(c.name);
        SettingsFile object = config::Ini_New(0);
        for (const Put& put : c.puts) {
            if (const int* number = std::get_if<int>(&put.value)) {
                config::Ini_PutInt(object, put.section, put.tag, *number);
            } else {
                config::Ini_PutString(object, put.section, put.tag,
                                      std::get<std::string>(put.value));
            }
        }
        const std::string bytes = object.toBytes();
        EXPECT_EQ(bytes, c.expected);
        if (!c.readBack) {
            continue;
        }
        const SettingsFile read = SettingsFile::fromBytes(bytes);
        EXPECT_EQ(read.toBytes(), bytes);
        // Only the last put of a name can be read back. In DuplicateTagReplacedAtItsPlace, A = 1
        // is skipped because the third put names " a ", while B and " a " are looked up, with the
        // padding they were put with.
        for (std::size_t i = 0; i < c.puts.size(); ++i) {
            const Put& put = c.puts[i];
            bool overridden = false;
            for (std::size_t j = i + 1; j < c.puts.size(); ++j) {
                overridden = overridden || SameKey(put, c.puts[j]);
            }
            if (overridden) {
                continue;
            }
            if (const int* number = std::get_if<int>(&put.value)) {
                // No integer expected here is 0, so a lookup that leaves the value untouched
                // cannot pass.
                int value = 0;
                EXPECT_EQ(config::Ini_GetInt(read, put.section, put.tag, value), 1) << put.tag;
                EXPECT_EQ(value, *number);
            } else {
                std::string text;
                // 4096 exceeds the longest text in the table, 161 characters, so the buffer size
                // never shortens a result.
                EXPECT_EQ(config::Ini_GetStringIntoBuffer(read, put.section, put.tag, text, 4096),
                          1);
                EXPECT_EQ(text, std::get<std::string>(put.value));
            }
        }
    }
}

// The first [S] holds two tags that match "A ": the first takes the 9 in its place, the other
// disappears, and B and C keep their order. The second [S] keeps its 5, since reading does not
// merge sections of one name and the put changes only the first.
TEST(SettingsFileWrite, PutRemovesEveryNamesakeAndTakesTheFirstPlace) {
    SettingsFile object =
        SettingsFile::fromBytes("[S]\r\nA = 1\r\nB = 2\r\n a = 3\r\nC = 4\r\n[S]\r\nA = 5\r\n");
    object.putInt("s", "A ", 9);
    EXPECT_EQ(object.toBytes(), "[S]\r\nA = 9\r\nB = 2\r\nC = 4\r\n\r\n[S]\r\nA = 5\r\n\r\n");
}

// Returns a marker rather than asserting, because the ASSERT macros need a function returning
// void. The marker equals none of the contents compared here.
std::string ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<unreadable>";
    }
    return file.readAll().toStdString();
}

// Prepares files without using the settings writer. A failed ASSERT leaves only this helper, not
// the calling test; the file is closed, and so flushed, on return.
void WriteRaw(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

SettingsFile SampleObject() {
    SettingsFile object;
    object.putString("GENERAL INFO", "FILE TYPE:", "Parameter File");
    object.putInt("PARAMETER", "POWER", 500);
    return object;
}

TEST(SettingsFileWrite, FileIsReplacedWithoutLeftovers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Parameter.ini");
    WriteRaw(path, "old content that is longer than the new one ......................");
    const SettingsFile object = SampleObject();
    EXPECT_EQ(config::Ini_WriteToFile(object, path), 0);
    EXPECT_EQ(ReadAll(path), object.toBytes());
    // Hidden files count too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Asked for a reason, the writer writes the same bytes and gives none.
    QString reason;
    EXPECT_EQ(config::Ini_WriteToFile(object, path, &reason), 0);
    EXPECT_EQ(ReadAll(path), object.toBytes());
    EXPECT_TRUE(reason.isEmpty());

    SettingsFile read;
    EXPECT_EQ(config::Ini_ReadFromFile(read, path), 0);
    EXPECT_EQ(read.toBytes(), object.toBytes());
}

// Failures that also occur for root, who may write into read-only folders.
TEST(SettingsFileWrite, FailedWriteKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string old = "[OLD]\r\nA = 1\r\n\r\n";
    // A name so long that no temporary file name beside it is possible.
    const QString longName = dir.filePath(QString(250, QChar('p')));
    // Where names may have 255 bytes, 250 characters still fit, so this plain write works, but
    // only five are left for the suffix of a temporary name.
    WriteRaw(longName, old);
    // A folder standing where the file should go.
    const QString folder = dir.filePath("folder.ini");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    const QString missingDir = dir.filePath("missing/Parameter.ini");

    const SettingsFile object = SampleObject();
    // Each failure also gives the system's reason when asked for it.
    for (const QString& path : {longName, folder, missingDir}) {
        EXPECT_EQ(config::Ini_WriteToFile(object, path), config::IniError::WriteFailed);
        QString reason;
        EXPECT_EQ(config::Ini_WriteToFile(object, path, &reason), config::IniError::WriteFailed);
        EXPECT_FALSE(reason.isEmpty()) << path.toStdString();
    }
    EXPECT_EQ(ReadAll(longName), old);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(missingDir));
    // The long-named file and folder.ini make two. A temporary file left by one of the six
    // attempts, or a newly created "missing" folder, would raise the count. Without NoDotAndDotDot
    // the entries "." and ".." would be counted as well.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        2);
}

// A disk with no room left: the old file stays, and the reason is the system's.
TEST(SettingsFileWrite, AFullDiskKeepsTheOldFileAndSaysWhy) {
    const testsupport::TinyFileSystem disk("64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString path = disk.filePath("Parameter.ini");
    const std::string old = "[OLD]\r\nA = 1\r\n\r\n";
    WriteRaw(path, old);
    // The old file must be written before this, while there is still room.
    ASSERT_TRUE(disk.FillLeaving(disk.filePath("filler"), 0));
    QString reason;
    EXPECT_EQ(config::Ini_WriteToFile(SampleObject(), path, &reason),
              config::IniError::WriteFailed);
    // ENOSPC is the system's code for no space left, so a write failing for another cause does not
    // pass.
    EXPECT_EQ(reason, testsupport::SystemReason(ENOSPC));
    EXPECT_EQ(ReadAll(path), old);
    // The two files are Parameter.ini and the filler.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file left behind";
}

TEST(SettingsFileWrite, FailedWriteInReadOnlyFolderKeepsTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("PanelSettings.cfg");
    const std::string old = "[OLD]\r\nA = 1\r\n\r\n";
    WriteRaw(path, old);
    // On Unix, creating a file needs write permission on its folder, so this stops a new file
    // beside the old one, though the old file itself stays writable.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QFile probe(dir.filePath("probe"));
    if (probe.open(QIODevice::WriteOnly)) { // privileged user: folder still writable
        probe.close();
        probe.remove();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "read-only folders are writable for this user";
    }
    // EXPECT rather than ASSERT, so that the permissions are restored below even when this fails;
    // without them the temporary folder could not delete its contents.
    EXPECT_EQ(config::Ini_WriteToFile(SampleObject(), path), config::IniError::WriteFailed);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(path), old);
}

} // namespace
