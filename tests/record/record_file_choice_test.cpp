// The record file choice: nothing chosen, an existing file taken or kept, a
// new name; the popups it shows and what it leaves on disk.
#include "record/record_file_choice.h"

#include "record/record_file.h"
#include "record/test_files.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using recordtest::ReadAll;
using recordtest::WriteAll;

namespace {

const QString kAttention = QStringLiteral("ATTENTION!");
const QString kNotOpen = QStringLiteral(" Make sure, that the file is not opened by any other "
                                        "program. \n Otherwise it can not be saved.");

// The order of the members matters: dir is declared first because current and existing are built
// from its path. GoogleTest makes a new fixture for each test, so files and popups never carry
// over.
struct ChoiceTest : ::testing::Test {
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    QString current = QDir::toNativeSeparators(dir.filePath(QStringLiteral("Old.dat")));
    QString existing = dir.filePath(QStringLiteral("Existing.dat"));

    // The two files get different contents, so reading them back shows which one a choice has
    // changed.
    void SetUp() override {
        ASSERT_TRUE(WriteAll(current, "old lines\r\n"));
        ASSERT_TRUE(WriteAll(existing, "earlier recording\r\n"));
    }
    // Joins each popup into "kind|title|text", so that one comparison checks the wording, the
    // order and the number of popups.
    QStringList Popups() const {
        QStringList seen;
        for (const auto& p : dialogs.popups)
            seen << p.kind + QLatin1Char('|') + p.title + QLatin1Char('|') + p.text;
        return seen;
    }
};

} // namespace

TEST_F(ChoiceTest, TheSelectionStartsInTheCurrentFilesFolder) {
    record::ChooseRecordFile(dialogs, current, {});
    // ASSERT ends the test here if no popup was shown, because indexing an empty list below would
    // be undefined.
    ASSERT_FALSE(dialogs.popups.empty());
    EXPECT_EQ(dialogs.popups[0].kind, QStringLiteral("file"));
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("FILENAME!"));
    EXPECT_EQ(dialogs.popups[0].text, dir.path() + QStringLiteral("|RecordFile.dat|*.dat"));
}

TEST_F(ChoiceTest, NothingChosenLeavesNoRecordFile) {
    // No file answer is queued, and the expected result is empty: cancelling does not fall back to
    // the current file.
    EXPECT_EQ(record::ChooseRecordFile(dialogs, current, {}), QString());
    EXPECT_EQ(Popups().last(), QStringLiteral("message|ATTENTION!|No filename was selected! "
                                              "\nRecording will not be done! "));
    EXPECT_EQ(ReadAll(current), "old lines\r\n");
}

TEST_F(ChoiceTest, AnExistingFileIsTakenOnlyOnYes) {
    struct Case {
        int answer;
        QString result;
        QByteArray content;
    } cases[] = {
        {0, current, "earlier recording\r\n"},
        {1, existing, record::HeaderBlock(QStringLiteral("ID 1"))},
    };
    for (const Case& c : cases) {
        // Yes replaces the content of the file with a header, so each case has to put the earlier
        // recording back first.
        ASSERT_TRUE(WriteAll(existing, "earlier recording\r\n"));
        // The popups pile up over the cases, so the list is emptied before each one.
        dialogs.popups.clear();
        dialogs.fileAnswers.push_back({1, existing});
        dialogs.confirmAnswers.push_back(c.answer);
        EXPECT_EQ(record::ChooseRecordFile(dialogs, current, QStringLiteral("ID 1")), c.result);
        EXPECT_EQ(ReadAll(existing), c.content) << c.answer;
        EXPECT_EQ(ReadAll(current), "old lines\r\n") << c.answer;
        QStringList expected{QStringLiteral("confirm|ATTENTION!|File already exist! \nDo you want "
                                            "to select existing file?")};
        if (c.answer == 1)
            expected << QStringLiteral("message|") + kAttention + QLatin1Char('|') + kNotOpen;
        // Entry 0 is the file selection itself. The rest must be the question alone after answer
        // 0, and the question followed by the notice after answer 1.
        EXPECT_EQ(Popups().mid(1), expected) << c.answer;
    }
}

TEST_F(ChoiceTest, ANewNameGetsTheHeaderWithoutAQuestion) {
    const QString fresh = dir.filePath(QStringLiteral("New.dat"));
    dialogs.fileAnswers.push_back({2, fresh});
    EXPECT_EQ(record::ChooseRecordFile(dialogs, current, {}), fresh);
    EXPECT_EQ(ReadAll(fresh), record::HeaderBlock({}));
    // The file selection is the single popup: a new name brings neither the question nor the
    // notice.
    EXPECT_EQ(dialogs.popups.size(), 1u);
}
