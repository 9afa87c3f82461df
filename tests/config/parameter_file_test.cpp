// The parameter file: its exact bytes, reading it back with defaults and
// reports, and the save and load popups.
#include "config/parameter_file.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using config::ConfigurationModel;
using config::LoadOutcome;
using testsupport::ScriptedDialogs;
namespace Txt = config::ParameterFileText;

// A model in which every stored word differs from its file default.
ConfigurationModel KnownModel() {
    ConfigurationModel m;
    // The 17 parameter words in the order in which the file lists them, from POWER to INTEGRAL.
    m.block = {777, 1, 4, 2, 20, 300, 9, 1, 6, 3, 2, 1000, 2000, 1, 2, 7, 250};
    // Row and word can be read off the value: row 5, word 2 holds 5 * 100 + 2 + 2 = 504. The load
    // cases use this to find a single line by its value.
    for (int r = 0; r < config::kTeachRows; ++r)
        for (int w = 0; w < config::kTeachWordsPerRow; ++w)
            m.teach(r, w) = static_cast<std::uint16_t>(r * 100 + w + 2);
    // Word 7 of a row is the spare word, which the file does not hold. The striking value would
    // show up if it were written or loaded after all.
    m.teach(30, 7) = 0xFFFF;
    return m;
}

// A file that cannot be opened gives an empty string, so a save that wrote nothing fails in the
// comparison with the expected bytes.
std::string ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Returns void because ASSERT_TRUE needs it. A failure ends only this helper; the calling test is
// marked as failed but runs on.
void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Builds one teach section with the seven words that are stored, leaving out the spare eighth, and
// the blank line that ends each section.
std::string TeachSection(int r) {
    std::string s = "[TEACH VECTOR " + std::to_string(r) + "]\r\n";
    const char* tags[] = {"CELL 0", "CELL 1", "CELL 2", "CELL 3", "CELL 4", "GROUP", "HOLD"};
    for (int w = 0; w < 7; ++w)
        s += std::string(tags[w]) + " = " + std::to_string(r * 100 + w + 2) + "\r\n";
    return s + "\r\n";
}

// The 33 sections are the general one, the parameters and 31 teach vectors. The first and last
// vector are written out by hand, so that the format does not rest on TeachSection alone.
TEST(ParameterFileSave, WritesThe33SectionsByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Parameter.ini"));
    ASSERT_TRUE(config::SaveParameterFile(path, KnownModel()));

    std::string expected = "[GENERAL INFO]\r\n"
                           "FILE TYPE: = \"Parameter File\"\r\n"
                           "SCOPE VERSION: = \"KALVORO3-Scope V4.0\"\r\n"
                           "\r\n"
                           "[PARAMETER]\r\n"
                           "POWER = 777\r\n"
                           "POWER MODE = 1\r\n"
                           "AVERAGE = 4\r\n"
                           "EVALUATION MODE = 2\r\n"
                           "HOLD FAIL = 20\r\n"
                           "INTLIM = 300\r\n"
                           "MAX VEC NO = 9\r\n"
                           "DIGITAL OUTMODE = 1\r\n"
                           "TRIGGER = 6\r\n"
                           "EXTERN TEACH = 3\r\n"
                           "CALCULATION MODE = 2\r\n"
                           "DYNWIN LO = 1000\r\n"
                           "DYNWIN HI = 2000\r\n"
                           "COLOR GROUP = 1\r\n"
                           "LED MODE = 2\r\n"
                           "GAIN = 7\r\n"
                           "INTEGRAL = 250\r\n"
                           "\r\n"
                           "[TEACH VECTOR 0]\r\n"
                           "CELL 0 = 2\r\n"
                           "CELL 1 = 3\r\n"
                           "CELL 2 = 4\r\n"
                           "CELL 3 = 5\r\n"
                           "CELL 4 = 6\r\n"
                           "GROUP = 7\r\n"
                           "HOLD = 8\r\n"
                           "\r\n";
    for (int r = 1; r < 30; ++r)
        expected += TeachSection(r);
    expected += "[TEACH VECTOR 30]\r\n"
                "CELL 0 = 3002\r\n"
                "CELL 1 = 3003\r\n"
                "CELL 2 = 3004\r\n"
                "CELL 3 = 3005\r\n"
                "CELL 4 = 3006\r\n"
                "GROUP = 3007\r\n"
                "HOLD = 3008\r\n"
                "\r\n";
    EXPECT_EQ(ReadBytes(path), expected);
}

TEST(ParameterFileSave, LargestWordIsWrittenUnsigned) {
    ConfigurationModel m = KnownModel();
    // The largest 16-bit value; formatted as a signed word it would come out as -1.
    m.word(config::Word::Power) = 65535;
    const std::string bytes = config::ParameterFileObject(m).toBytes();
    // The line ends on both sides make this match the whole line and not a part of one.
    EXPECT_NE(bytes.find("\r\nPOWER = 65535\r\n"), std::string::npos);
}

// Lower-case section names and tags with extra blanks, values as they were.
std::string HandWritten(const std::string& bytes) {
    // Lines are split at CR LF and joined again with LF alone, so the case also covers a file with
    // other line ends.
    QStringList lines = QString::fromStdString(bytes).split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        // "[PARAMETER]" becomes "  [ parameter ]", and "POWER = 777" becomes "   power   =<tab>
        // 777  ". The value keeps its case, since the file type is compared exactly: "parameter
        // file" in lower case is questioned in the header test.
        if (line.startsWith(QLatin1Char('[')))
            line = QStringLiteral("  [ ") + line.mid(1, line.size() - 2).toLower() +
                   QStringLiteral(" ]");
        else if (const auto eq = line.indexOf(QLatin1String(" = ")); eq > 0)
            line = QStringLiteral("   ") + line.left(eq).toLower() + QStringLiteral("   =\t ") +
                   line.mid(eq + 3) + QStringLiteral("  ");
    }
    return lines.join(QStringLiteral("\n")).toStdString();
}

// The pattern is a regular expression and each match is replaced, so a case has to pick text that
// occurs only once. "CELL 2 = 504" does, because the number is found in vector 5 alone.
std::string Replace(std::string text, const char* pattern, const char* with) {
    return QString::fromStdString(text)
        .replace(QRegularExpression(QString::fromLatin1(pattern)), QString::fromLatin1(with))
        .toStdString();
}

// A case edits the saved bytes of KnownModel and says how the loaded model then differs from it.
// An empty list of reports also means that the load counts as Loaded and not as
// LoadedWithDefaults.
struct LoadCase {
    const char* name;
    std::function<std::string(const std::string&)> edit;
    std::function<void(ConfigurationModel&)> expectedChange;
    std::vector<QString> reports; // "Attention!" messages in order
};

const LoadCase kLoadCases[] = {
    {"unchanged file", [](const std::string& s) { return s; }, [](ConfigurationModel&) {}, {}},
    {"missing EXTERN TEACH",
     [](const std::string& s) { return Replace(s, "EXTERN TEACH = 3\r\n", ""); },
     [](ConfigurationModel& m) { m.word(config::Word::ExternTeach) = 0; },
     {QStringLiteral("Following parameter could not be read \nand where set to default "
                     "value:\n\nEXTEACH\n")}},
    {"lower case and extra blanks", HandWritten, [](ConfigurationModel&) {}, {}},
    // Not wrapped into 16 bits: reported, and the defaults take their place.
    {"values beyond 16 bits",
     [](const std::string& s) {
         // Cut to 16 bits, -1 would turn into 65535 and 70000 into 4464, both of which look like
         // proper values.
         return Replace(Replace(s, "POWER = 777", "POWER = -1"), "CELL 2 = 504", "CELL 2 = 70000");
     },
     [](ConfigurationModel& m) {
         // The defaults of POWER and of a cell. Only the faulty item falls back; the other cells
         // of vector 5 keep what the file says.
         m.word(config::Word::Power) = 500;
         m.teach(5, 2) = 1;
     },
     {QStringLiteral("Following values are outside 0 to 65535 \nand were set to default "
                     "value:\n\nPOWER -1\nTEACH VECTOR 5 CELL 2 70000\n")}},
    {"invalid integers",
     [](const std::string& s) {
         // Each value starts with digits that a lenient parser would accept as 0, 7 or 30; the
         // whole text has to be a decimal integer.
         return Replace(Replace(Replace(s, "DIGITAL OUTMODE = 1", "DIGITAL OUTMODE = 0x1"),
                                "GAIN = 7", "GAIN = 7.0"),
                        "HOLD = 3008", "HOLD = 30 08");
     },
     [](ConfigurationModel& m) {
         // Defaults again: 0, 5 and 10. Parameters and teach vectors are reported in separate
         // messages, and a vector is named as a whole even if only its HOLD was unreadable.
         m.word(config::Word::DigitalOutmode) = 0;
         m.word(config::Word::Gain) = 5;
         m.teach(30, 6) = 10;
     },
     {QStringLiteral("Following parameter could not be read \nand where set to default "
                     "value:\n\nOUTMODE\nGAIN\n"),
      QStringLiteral("Following teach vectors could not be read \nand where set to default "
                     "value:\n\nTEACH VECTOR 30\n")}},
};

// A model whose words all differ from KnownModel, spare words included.
ConfigurationModel OtherModel() {
    // Serves as the model before a load, so any word that the load did not touch is still
    // recognisable by its 4242 or 4343.
    ConfigurationModel m;
    m.block.fill(4242);
    for (auto& row : m.table)
        row.fill(4343);
    // A different spare word for each row, so that a load which moved or mixed up the rows would
    // be noticed.
    for (int r = 0; r < config::kTeachRows; ++r)
        m.teach(r, 7) = static_cast<std::uint16_t>(0x7000 + r);
    return m;
}

TEST(ParameterFileLoad, ItemsLoadWithDefaultsReportsAndTheSpareWordKept) {
    const std::string saved = config::ParameterFileObject(KnownModel()).toBytes();
    for (const auto& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("edited.ini"));
        WriteBytes(path, c.edit(saved));
        ScriptedDialogs dialogs;
        // The answer 1 stands for an existing file that was chosen, 2 for a new one, and 0 for no
        // choice.
        dialogs.fileAnswers.push_back({1, path});
        // Only the directory of the remembered path matters for the popup: it opens there with the
        // fixed name Parameter.ini, not with old.ini.
        QString remembered = dir.filePath(QStringLiteral("old.ini"));
        ConfigurationModel model = OtherModel();
        int shown = 0;

        const LoadOutcome outcome =
            config::LoadParameterFileWithDialog(dialogs, remembered, model, [&shown] { ++shown; });

        // Stored words come from the file, spare words from the model that was there before.
        // KnownModel's own 0xFFFF in row 30 is therefore overwritten in the expectation too.
        ConfigurationModel expected = KnownModel();
        for (int r = 0; r < config::kTeachRows; ++r)
            expected.teach(r, 7) = static_cast<std::uint16_t>(0x7000 + r);
        c.expectedChange(expected);
        EXPECT_EQ(model, expected);
        // The controls are refreshed once, after all items are in, and not once for each item or
        // report.
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(remembered, path);
        EXPECT_EQ(outcome,
                  c.reports.empty() ? LoadOutcome::Loaded : LoadOutcome::LoadedWithDefaults);
        // One file popup comes first and then one message for each report. As an ASSERT it also
        // protects the indexing below.
        ASSERT_EQ(dialogs.popups.size(), 1 + c.reports.size());
        EXPECT_EQ(dialogs.popups[0].kind, QStringLiteral("file"));
        EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("Parameter"));
        EXPECT_EQ(dialogs.popups[0].text, dir.path() + QStringLiteral("|Parameter.ini|*.ini"));
        for (std::size_t i = 0; i < c.reports.size(); ++i) {
            EXPECT_EQ(dialogs.popups[i + 1].kind, QStringLiteral("message"));
            EXPECT_EQ(dialogs.popups[i + 1].title, QStringLiteral("Attention!"));
            EXPECT_EQ(dialogs.popups[i + 1].text, c.reports[i]);
        }
    }
}

// The second header differs from the right one only in case, which is enough to raise the
// question. The third has the right type but another version, so it gets the other question.
TEST(ParameterFileLoad, DecliningAHeaderQuestionReadsNothingButShowsTheModel) {
    struct Case {
        const char* header;
        const char* question;
    };
    const Case cases[] = {
        {"[GENERAL INFO]\r\nFILE TYPE: = \"Table Attributes File\"\r\n"
         "SCOPE VERSION: = \"KALVORO3-Scope V4.0\"\r\n\r\n",
         Txt::NotAParameterFile},
        {"[GENERAL INFO]\r\nFILE TYPE: = \"parameter file\"\r\n"
         "SCOPE VERSION: = \"KALVORO3-Scope V4.0\"\r\n\r\n",
         Txt::NotAParameterFile},
        {"[GENERAL INFO]\r\nFILE TYPE: = \"Parameter File\"\r\n"
         "SCOPE VERSION: = \"KALVORO3-Scope V3.0\"\r\n\r\n",
         Txt::VersionMismatch},
    };
    const std::string saved = config::ParameterFileObject(KnownModel()).toBytes();
    // All that follows the header is a valid file. An unchanged model therefore shows that the
    // answer stopped the load, not that there was nothing to read.
    const std::string body = saved.substr(saved.find("[PARAMETER]"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("foreign.ini"));
        WriteBytes(path, c.header + body);
        ScriptedDialogs dialogs;
        dialogs.fileAnswers.push_back({1, path});
        // 0 answers the question with no. In the first two cases the load ends there, without
        // asking about the version as well.
        dialogs.confirmAnswers.push_back(0);
        QString remembered;
        ConfigurationModel model = OtherModel();
        int shown = 0;

        EXPECT_EQ(
            config::LoadParameterFileWithDialog(dialogs, remembered, model, [&shown] { ++shown; }),
            LoadOutcome::Declined);
        EXPECT_EQ(model, OtherModel());
        // The display is refreshed even though nothing was read, unlike when no file was selected.
        EXPECT_EQ(shown, 1);
        ASSERT_EQ(dialogs.popups.size(), 3u);
        EXPECT_EQ(dialogs.popups[1].kind, QStringLiteral("confirm"));
        EXPECT_EQ(dialogs.popups[1].title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(dialogs.popups[1].text, QString::fromLatin1(c.question));
        EXPECT_EQ(dialogs.popups[2].kind, QStringLiteral("message"));
        EXPECT_EQ(dialogs.popups[2].title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(dialogs.popups[2].text, QStringLiteral("No parameter where read!"));
    }
}

// The file does not exist, so neither its type nor its version can match and both questions come
// up. With both accepted, each item is missing and takes its default.
TEST(ParameterFileLoad, UnreadableFileAcceptedTwiceGivesAllDefaultsAndBothFullReports) {
    QTemporaryDir dir;
    ScriptedDialogs dialogs; // confirmations: yes
    dialogs.fileAnswers.push_back({1, dir.filePath(QStringLiteral("gone.ini"))});
    QString remembered;
    ConfigurationModel model = OtherModel();

    // No refresh function is passed, and the load has to finish without one.
    EXPECT_EQ(config::LoadParameterFileWithDialog(dialogs, remembered, model, {}),
              LoadOutcome::LoadedWithDefaults);

    ConfigurationModel expected;
    expected.block = config::kParameterFileDefaults;
    // Defaults of a teach row: 1 for the five cells, 0 for GROUP, 10 for HOLD. The spare word has
    // no default and keeps its old value.
    for (int r = 0; r < config::kTeachRows; ++r)
        expected.table[static_cast<std::size_t>(r)] = {
            1, 1, 1, 1, 1, 0, 10, static_cast<std::uint16_t>(0x7000 + r)};
    EXPECT_EQ(model, expected);

    // All 31 vectors are named, each on its own line and in rising order.
    QString teachLines;
    for (int r = 0; r < 31; ++r)
        teachLines += QStringLiteral("TEACH VECTOR %1\n").arg(r);
    const std::vector<std::pair<QString, QString>> popups{
        {QStringLiteral("ATTENTION!"), QString::fromLatin1(Txt::NotAParameterFile)},
        {QStringLiteral("ATTENTION!"), QString::fromLatin1(Txt::VersionMismatch)},
        {QStringLiteral("Attention!"),
         QStringLiteral("Following parameter could not be read \nand where set to default "
                        "value:\n\nPOWER\nPOWER MODE\nAVERAGE\nEVALUATION MODE\nHOLD FAIL\n"
                        "INTLIM\nMAX VEC NO\nOUTMODE\nTRIGGER\nEXTEACH\nCALCULATION MODE\n"
                        "DYNWIN LO\nDYNWIN HI\nCOLOR GROUP\nLED MODE\nGAIN\nINTEGRAL\n")},
        {QStringLiteral("Attention!"),
         QStringLiteral("Following teach vectors could not be read \nand where set to default "
                        "value:\n\n") +
             teachLines},
    };
    // The extra one is the file popup at index 0, which is why the loop looks at i + 1.
    ASSERT_EQ(dialogs.popups.size(), popups.size() + 1);
    for (std::size_t i = 0; i < popups.size(); ++i) {
        EXPECT_EQ(dialogs.popups[i + 1].title, popups[i].first) << i;
        EXPECT_EQ(dialogs.popups[i + 1].text, popups[i].second) << i;
    }
}

// Loading needs an existing file, so the answer for a new one is turned down just like no answer.
// Neither touches the model or refreshes the display.
TEST(ParameterFileLoad, AnythingButAnExistingFileIsNoSelection) {
    for (const toolkit::FileChoice& choice :
         {toolkit::FileChoice{0, QString()},
          toolkit::FileChoice{2, QStringLiteral("/tmp/new.ini")}}) {
        ScriptedDialogs dialogs;
        dialogs.fileAnswers.push_back(choice);
        QString remembered = QStringLiteral("/somewhere/Parameter.ini");
        ConfigurationModel model = OtherModel();
        int shown = 0;
        EXPECT_EQ(
            config::LoadParameterFileWithDialog(dialogs, remembered, model, [&shown] { ++shown; }),
            LoadOutcome::NotSelected);
        EXPECT_EQ(model, OtherModel());
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(dialogs.popups[0].text, QStringLiteral("/somewhere|Parameter.ini|*.ini"));
        ASSERT_EQ(dialogs.popups.size(), 2u);
        EXPECT_EQ(dialogs.popups[1].title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(dialogs.popups[1].text, QStringLiteral("No file was selected!"));
        // A new path is remembered even though the load turned it down; with no choice at all the
        // old path stays.
        EXPECT_EQ(remembered,
                  choice.result == 0 ? QStringLiteral("/somewhere/Parameter.ini") : choice.path);
    }
}

TEST(ParameterFileSave, TakesTheControlsFirstAndWritesTheChosenNewFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fresh.ini"));
    ScriptedDialogs dialogs;
    dialogs.fileAnswers.push_back({2, path});
    // Here the remembered path is itself a directory, and the popup has to open in it and not in
    // its parent.
    QString remembered = dir.path(); // the program's directory before any choice
    ConfigurationModel model = OtherModel();

    // The last argument stands for taking the values from the controls. It replaces the whole
    // model, so finding KnownModel in the file proves that it ran before the file was written.
    config::SaveParameterFileWithDialog(dialogs, remembered, model,
                                        [&model] { model = KnownModel(); });

    EXPECT_EQ(ReadBytes(path), config::ParameterFileObject(KnownModel()).toBytes());
    EXPECT_EQ(remembered, path);
    // A successful save shows nothing beyond the file popup.
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].text, dir.path() + QStringLiteral("|Parameter.ini|*.ini"));
}

// No file answer is scripted, which leaves the popup without a choice. The controls are taken only
// once a file has been chosen, so taken has to stay false.
TEST(ParameterFileSave, NothingChosenWritesNothingAndLeavesTheModel) {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    QString remembered = dir.filePath(QStringLiteral("Parameter.ini"));
    ConfigurationModel model = OtherModel();
    bool taken = false;
    config::SaveParameterFileWithDialog(dialogs, remembered, model, [&taken] { taken = true; });
    EXPECT_FALSE(taken);
    // The remembered path points into this directory, so a save that fell back on it would leave a
    // file here.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    ASSERT_EQ(dialogs.popups.size(), 2u);
    EXPECT_EQ(dialogs.popups[1].title, QStringLiteral("ATTENTION!"));
    EXPECT_EQ(dialogs.popups[1].text, QStringLiteral("No file was selected!"));
}

} // namespace
