// The word table against the parameter file: every word is written under its
// tag in word order and read back from it, a missing item takes the word's
// default and names the word, and the file keeps a value beyond the range of
// the word's page control.
#include "config/parameter_file.h"
#include "config/parameter_labels.h"
#include "sensor/parameter_words.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <set>
#include <string>
#include <vector>

namespace {

using config::ConfigurationModel;
using sensor::kParameterWordTable;
using sensor::ParameterWord;

// Every word inside its page range and away from its default.
ConfigurationModel AwayFromTheDefaults() {
    ConfigurationModel model;
    // Takes the maximum unless that is the default, then the minimum: a range of 0 to 10 gives 10
    // for a default of 4, and 0 for a default of 10. A word whose minimum equals its maximum could
    // not be moved off its default.
    for (const ParameterWord& w : kParameterWordTable)
        model.word(w.index) = w.fileDefault == w.max ? w.min : w.max;
    return model;
}

// The lines of the parameter file's PARAMETER section, without line ends.
std::vector<std::string> ParameterLines(const std::string& bytes) {
    const std::string head = "[PARAMETER]\r\n";
    std::size_t at = bytes.find(head);
    EXPECT_NE(at, std::string::npos);
    std::vector<std::string> lines;
    at += head.size();
    // Stops at the first empty line, where the line end is found at the start position itself. "A
    // = 1", "B = 2" and an empty line give two entries: ends at 5 and 12, then start and end both
    // at 14.
    for (std::size_t end = bytes.find("\r\n", at); end != std::string::npos && end > at;
         end = bytes.find("\r\n", at)) {
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The search includes the line ends on both sides, so "A = 1" matches neither "A = 12" nor "BA =
// 1". The erase starts 2 bytes in, keeping the line end before the line and dropping the line with
// its own.
std::string WithoutLine(const std::string& bytes, const std::string& line) {
    const std::size_t at = bytes.find("\r\n" + line + "\r\n");
    EXPECT_NE(at, std::string::npos) << line;
    std::string edited = bytes;
    edited.erase(at + 2, line.size() + 2);
    return edited;
}

TEST(ParameterWordTable, EachWordIsWrittenUnderItsTagInWordOrderAndReadBack) {
    const ConfigurationModel saved = AwayFromTheDefaults();
    const std::string bytes = config::ParameterFileObject(saved).toBytes();
    const std::vector<std::string> lines = ParameterLines(bytes);
    // Must hold before the loop, which uses each word's index as a position in the lines.
    ASSERT_EQ(lines.size(), kParameterWordTable.size());
    for (const ParameterWord& w : kParameterWordTable) {
        SCOPED_TRACE(std::string(w.tag));
        EXPECT_EQ(lines[static_cast<std::size_t>(w.index)],
                  std::string(w.tag) + " = " + std::to_string(saved.word(w.index)));
        // The lookup from tag to index has to agree with the table as well.
        EXPECT_EQ(config::ParameterIndexOfTag(w.tag), w.index);
    }
    ConfigurationModel read;
    const config::ParameterFileReports reports =
        config::ReadParameterFileItems(config::SettingsFile::fromBytes(bytes), read);
    EXPECT_TRUE(reports.clean()) << reports.parameters.toStdString();
    EXPECT_EQ(read.block, saved.block);
}

TEST(ParameterWordTable, AMissingItemTakesTheWordsDefaultAndIsReported) {
    const ConfigurationModel saved = AwayFromTheDefaults();
    const std::string bytes = config::ParameterFileObject(saved).toBytes();
    const std::vector<std::string> lines = ParameterLines(bytes);
    ASSERT_EQ(lines.size(), kParameterWordTable.size());
    // Kept across the whole loop, so a name reported for one word cannot turn up again for
    // another.
    std::set<QString> names;
    for (const ParameterWord& w : kParameterWordTable) {
        SCOPED_TRACE(std::string(w.tag));
        const std::string edited = WithoutLine(bytes, lines[static_cast<std::size_t>(w.index)]);
        ConfigurationModel read;
        const config::ParameterFileReports reports =
            config::ReadParameterFileItems(config::SettingsFile::fromBytes(edited), read);
        // Only the removed word may change; comparing the full block shows that its neighbours
        // kept their saved values.
        ConfigurationModel expected = saved;
        expected.word(w.index) = w.fileDefault;
        EXPECT_EQ(read.block, expected.block);
        // This works because the saved values avoid the defaults; otherwise a kept value and a
        // default would look the same.
        EXPECT_NE(read.word(w.index), saved.word(w.index)); // the default was taken
        // The report's header, then one line naming the word, a name of its own.
        const QString header =
            QString::fromLatin1(config::ParameterFileText::ParameterReportHeader);
        // Stops the test here on a mismatch, because the name is cut out by the header's length.
        ASSERT_TRUE(reports.parameters.startsWith(header)) << reports.parameters.toStdString();
        const QString name = reports.parameters.mid(header.size());
        EXPECT_TRUE(name.endsWith(QLatin1Char('\n')));
        // One line end, sitting at the end, means one line; the size check then rules out an empty
        // name.
        EXPECT_EQ(name.count(QLatin1Char('\n')), 1) << name.toStdString();
        EXPECT_GT(name.size(), 1);
        // The insert reports false for a name already in the set, which fails the test for a
        // duplicate.
        EXPECT_TRUE(names.insert(name).second) << name.toStdString();
    }
}

TEST(ParameterWordTable, TheFileKeepsValuesBeyondThePageRange) {
    ConfigurationModel saved;
    // One above the page maximum, so 1000 becomes 1001. A word whose maximum is already
    // kMaxWordValue has no such step and takes 0xFFFF instead.
    for (const ParameterWord& w : kParameterWordTable)
        saved.word(w.index) = w.max < sensor::kMaxWordValue ? w.max + 1 : 0xFFFF;
    ConfigurationModel read;
    EXPECT_TRUE(
        config::ReadParameterFileItems(
            config::SettingsFile::fromBytes(config::ParameterFileObject(saved).toBytes()), read)
            .clean());
    EXPECT_EQ(read.block, saved.block);
}

TEST(ParameterWordTable, LabelsAndJsonNamesNameOneWordEach) {
    // A lower-case letter first, then letters only: digits, blanks and underscores fail.
    const QRegularExpression camelCase(QStringLiteral("^[a-z][a-zA-Z]*$"));
    for (const ParameterWord& a : kParameterWordTable) {
        SCOPED_TRACE(std::string(a.tag));
        // The label is passed with its length, so no terminating zero is relied on.
        EXPECT_EQ(config::ParameterLabel(a.index),
                  QString::fromLatin1(a.label.data(), static_cast<qsizetype>(a.label.size())));
        EXPECT_TRUE(
            camelCase
                .match(QString::fromLatin1(a.json.data(), static_cast<qsizetype>(a.json.size())))
                .hasMatch());
        // Compares every word with the others, skipping itself by index, so a tag, label or JSON
        // name shared by two words fails under both of their traces.
        for (const ParameterWord& b : kParameterWordTable) {
            if (a.index != b.index) {
                EXPECT_NE(a.tag, b.tag);
                EXPECT_NE(a.label, b.label);
                EXPECT_NE(a.json, b.json);
            }
        }
    }
}

} // namespace
