// The table-attributes file through its save and load with scripted popups:
// bytes kept over a load and a second save, the header questions, a row
// without its colour, nothing chosen.
#include "teach/table_attributes_file.h"

#include "support/scripted_dialogs.h"
#include "support/stored_texts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using config::LoadOutcome;
using teach::RowAttributes;

// A file that cannot be opened gives an empty array, the same as an empty file, so callers compare
// against content they expect.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure ends this
// helper only; the calling test goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each test gets its own temporary folder, popup script and remembered path. Save and Load queue
// one file answer and then call the code under test, which takes it from the queue through
// SelectFile. The remembered path is passed to both by reference, so it carries over from one call
// to the next.
class TableAttributesFile : public ::testing::Test {
protected:
    QString PathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Saves attributes under name through the dialog.
    void Save(const RowAttributes& attributes, const QString& path) {
        // The queued 2 goes with a save, which may name a new file; Load queues 1 instead.
        // NothingChosenChangesNothing shows that a load does not accept 2.
        dialogs.fileAnswers.push_back({2, path});
        ASSERT_TRUE(teach::SaveTableAttributesWithDialog(dialogs, remembered, attributes));
    }
    LoadOutcome Load(const QString& path, RowAttributes& attributes) {
        dialogs.fileAnswers.push_back({1, path});
        return teach::LoadTableAttributesWithDialog(dialogs, remembered, attributes);
    }
    // Each save or load records a "file" popup of its own. Dropping those leaves the questions and
    // messages, in the order they were shown, since the list was last cleared.
    std::vector<testsupport::Popup> PopupsBesidesFileDialogs() const {
        std::vector<testsupport::Popup> shown;
        for (const auto& popup : dialogs.popups)
            if (popup.kind != QStringLiteral("file"))
                shown.push_back(popup);
        return shown;
    }

    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    // Must stay below dir: members are initialised in the order of declaration, and this one reads
    // the folder's path.
    QString remembered = dir.path();
};

TEST_F(TableAttributesFile, SaveLoadSaveGivesTheSameBytes) {
    RowAttributes written;
    written.RowColours[2] = 0x123456;
    written.RowColours[30] = 0x00FF7F;
    // The quotation marks and the comma below are characters that could upset a quoted value in
    // the file; the comparison of read with written shows that they survive.
    written.descriptions[0] = QStringLiteral("Cap \"blue\" line 2");
    written.descriptions[17] = QString::fromUtf8("Gr\xC3\xBCn, matt");
    Save(written, PathOf("First.ini"));
    EXPECT_EQ(remembered, PathOf("First.ini"));
    EXPECT_EQ(dialogs.popups.front().title, QStringLiteral("TableAttributes"));
    // ScriptedDialogs joins folder, default name and filter with "|". The folder is still the
    // temporary one here because this is the first popup, recorded before the save changed the
    // remembered path.
    EXPECT_EQ(dialogs.popups.front().text,
              dir.path() + QStringLiteral("|TableAttributes.ini|*.ini"));

    RowAttributes read;
    // Row 5 has no text in the file, so the load must replace this one with an empty text for read
    // to equal written.
    read.descriptions[5] = QStringLiteral("replaced");
    EXPECT_EQ(Load(PathOf("First.ini"), read), LoadOutcome::Loaded);
    EXPECT_EQ(read, written);
    Save(read, PathOf("Second.ini"));

    const QByteArray first = FileBytes(PathOf("First.ini"));
    // Colours are written as decimal numbers: 16711680 is 0xFF0000, the default of row 0. The
    // check stops before the description, whose quotation marks are left to the round trip.
    EXPECT_TRUE(first.startsWith("[GENERAL INFO]\r\nFILE TYPE: = \"Table Attributes\"\r\n"
                                 "SCOPE VERSION: = \"KALVORO3-Scope V4.0\"\r\n\r\n"
                                 "[TABLE ATTR OF TEACH VECTOR 0]\r\nRow color = 16711680\r\n"
                                 "Row specification = "));
    EXPECT_EQ(FileBytes(PathOf("Second.ini")), first);
    EXPECT_TRUE(PopupsBesidesFileDialogs().empty());
}

// A row description is one byte per character: each stored byte loads as its
// character, and a save gives the file's bytes back.
TEST_F(TableAttributesFile, StoredBytesLoadAsCharactersAndSaveUnchanged) {
    RowAttributes marked;
    // The marker gives the replacement below a target that occurs in row 9 only, since the other
    // descriptions are empty. If it were not found, the text check would see "MARKER" and fail.
    marked.descriptions[9] = QStringLiteral("MARKER");
    Save(marked, PathOf("Marked.ini"));
    const QByteArray markedBytes = FileBytes(PathOf("Marked.ini"));
    for (const testsupport::StoredText& c : testsupport::StoredTexts()) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = markedBytes;
        // Raw bytes go straight into the file, without passing through the program's own save. For
        // "Gr\xFCn" the load must give U+00FC, and the next save the single byte FC again.
        bytes.replace("Row specification = \"MARKER\"", "Row specification = \"" + c.bytes + "\"");
        WriteBytes(PathOf("Stored.ini"), bytes);

        RowAttributes read;
        ASSERT_EQ(Load(PathOf("Stored.ini"), read), LoadOutcome::Loaded);
        EXPECT_EQ(read.descriptions[9], c.text);
        Save(read, PathOf("Again.ini"));
        EXPECT_EQ(FileBytes(PathOf("Again.ini")), bytes);
    }
    EXPECT_TRUE(PopupsBesidesFileDialogs().empty());
}

TEST_F(TableAttributesFile, DefaultsWriteRedForVectors0_15And30AndEmptyTexts) {
    // Default-constructed attributes are saved, so the file shows the defaults themselves. The
    // section name, colour and empty text are searched as one piece, which ties each colour to its
    // row.
    Save(RowAttributes{}, PathOf("Defaults.ini"));
    const QByteArray bytes = FileBytes(PathOf("Defaults.ini"));
    for (int row : {0, 15, 30})
        EXPECT_TRUE(bytes.contains(QStringLiteral("[TABLE ATTR OF TEACH VECTOR %1]\r\nRow color = "
                                                  "16711680\r\nRow specification = \"\"\r\n")
                                       .arg(row)
                                       .toLatin1()))
            << row;
}

TEST_F(TableAttributesFile, ARowWithoutItsColourTakesTheDefaultAndIsReported) {
    RowAttributes written;
    // One colour for all rows, and not the default of row 5, so a default taken there stands out.
    // 0x010203 is 65536 + 512 + 3 = 66051, the number searched for below.
    written.RowColours.fill(0x010203);
    written.descriptions[5] = QStringLiteral("five");
    Save(written, PathOf("Row5.ini"));
    QByteArray bytes = FileBytes(PathOf("Row5.ini"));
    // The section line is part of the search text because every row has the same colour line;
    // without it, all rows would lose their colour.
    bytes.replace("[TABLE ATTR OF TEACH VECTOR 5]\r\nRow color = 66051\r\n",
                  "[TABLE ATTR OF TEACH VECTOR 5]\r\n");
    WriteBytes(PathOf("Row5.ini"), bytes);

    RowAttributes read;
    EXPECT_EQ(Load(PathOf("Row5.ini"), read), LoadOutcome::LoadedWithDefaults);
    EXPECT_EQ(read.RowColours[5], 0xFFFF00u);
    // The neighbouring row and the description of row 5 itself show that only the missing value
    // falls back to its default.
    EXPECT_EQ(read.RowColours[4], 0x010203u);
    EXPECT_EQ(read.descriptions[5], QStringLiteral("five"));
    const auto shown = PopupsBesidesFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Attention!"));
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Following teach vectors could not be read \nand where "
                             "set to default value:\n\nTABLE ATTR OF TEACH VECTOR 5\n"));
}

// A header of another file type or scope version: no leaves everything as it
// was after "No parameter where read!", yes loads the rows.
TEST_F(TableAttributesFile, HeaderQuestions) {
    // One header edit and the answer to the question it raises: from is replaced by to in a
    // freshly saved file, question selects the expected text, and answer is 0 for no or 1 for yes.
    struct Case {
        const char* from;
        const char* to;
        const char* question;
        int answer;
        LoadOutcome outcome;
    };
    const QString otherType = QStringLiteral(
        "Selected file is not a table attributes file! \nDo you want to proceed anyway?");
    const QString otherVersion = QStringLiteral(
        "Selected file and scope version do not match! \nDo you want to proceed anyway?");
    const Case cases[] = {
        {"\"Table Attributes\"", "\"Parameter File\"", "type", 0, LoadOutcome::Declined},
        {"\"Table Attributes\"", "\"Parameter File\"", "type", 1, LoadOutcome::Loaded},
        {"\"KALVORO3-Scope V4.0\"", "\"KALVORO3-Scope V3.2\"", "version", 0, LoadOutcome::Declined},
        {"\"KALVORO3-Scope V4.0\"", "\"KALVORO3-Scope V3.2\"", "version", 1, LoadOutcome::Loaded},
    };
    RowAttributes written;
    written.RowColours[1] = 0x0000AA;
    written.descriptions[1] = QStringLiteral("one");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " answered " + std::to_string(c.answer));
        // The popup counts below hold for one case only, so what earlier cases recorded has to go.
        dialogs.popups.clear();
        // Saving anew in every case brings back the right header, so only one of its two values is
        // wrong at a time.
        Save(written, PathOf("Other.ini"));
        QByteArray bytes = FileBytes(PathOf("Other.ini"));
        bytes.replace(c.from, c.to);
        WriteBytes(PathOf("Other.ini"), bytes);

        RowAttributes read;
        // A text that neither the defaults nor the file contain: after a no it must still be
        // there, after a yes it must have become "one".
        read.descriptions[1] = QStringLiteral("before");
        const RowAttributes before = read;
        // Queued for the no cases above all, as ScriptedDialogs answers yes when the queue is
        // empty.
        dialogs.confirmAnswers.push_back(c.answer);
        EXPECT_EQ(Load(PathOf("Other.ini"), read), c.outcome);
        const auto shown = PopupsBesidesFileDialogs();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].kind, QStringLiteral("confirm"));
        EXPECT_EQ(shown[0].title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(shown[0].text, std::string(c.question) == "type" ? otherType : otherVersion);
        if (c.answer == 0) {
            // A no gives the question and then the message; a yes gives the question alone.
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[1].text, QStringLiteral("No parameter where read!"));
            EXPECT_EQ(read, before);
        } else {
            EXPECT_EQ(shown.size(), 1u);
            EXPECT_EQ(read, written);
        }
    }
}

TEST_F(TableAttributesFile, NothingChosenChangesNothing) {
    RowAttributes attributes;
    attributes.descriptions[0] = QStringLiteral("kept");
    const RowAttributes before = attributes;
    // No file answer is queued, so SelectFile returns an empty choice and the save must report
    // false.
    EXPECT_FALSE(teach::SaveTableAttributesWithDialog(dialogs, remembered, attributes));
    dialogs.fileAnswers.push_back({2, PathOf("New.ini")}); // a load wants an existing file
    EXPECT_EQ(teach::LoadTableAttributesWithDialog(dialogs, remembered, attributes),
              LoadOutcome::NotSelected);
    EXPECT_EQ(attributes, before);
    const auto shown = PopupsBesidesFileDialogs();
    // One message from the save and one from the load, both with the same title and text.
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& popup : shown) {
        EXPECT_EQ(popup.title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(popup.text, QStringLiteral("No file was selected!"));
    }
    // The refused load must not have created the file either.
    EXPECT_FALSE(QFile::exists(PathOf("New.ini")));
}

} // namespace
