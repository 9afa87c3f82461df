// Row attribute sections: written form after the defaults, per-row
// fallbacks and the failure text of the reader.
#include "teach/table_attributes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using teach::ReadTableAttributes;
using teach::RowAttributes;
using teach::WriteTableAttributes;

// Builds the failure text for a file in which every row failed: the header, then one line per row
// in ascending order. The last line ends in a newline too, and the comparison is exact.
std::string AllFailedText() {
    std::string text(teach::kReadFailureHeader);
    for (int row = 0; row < teach::kTeachRowCount; ++row) {
        text += "TABLE ATTR OF TEACH VECTOR " + std::to_string(row) + "\n";
    }
    return text;
}

TEST(WriteTableAttributes, DefaultsGiveTheListedSections) {
    config::SettingsFile file = config::Ini_New(0);
    WriteTableAttributes(file, RowAttributes{});
    const std::string bytes = file.toBytes();
    // Expected bytes of one section. The colour is written in decimal, 16711680 being 0xFF0000, an
    // empty description still gets its pair of quotes, and a blank CRLF line closes the section,
    // the last one included.
    auto block = [](int row) {
        return "[TABLE ATTR OF TEACH VECTOR " + std::to_string(row) +
               "]\r\nRow color = 16711680\r\nRow specification = \"\"\r\n\r\n";
    };

    EXPECT_EQ(file.sections().size(), 31u);
    EXPECT_TRUE(bytes.starts_with(block(0)));
    EXPECT_NE(bytes.find(block(15)), std::string::npos);
    EXPECT_TRUE(bytes.ends_with(block(30)));
}

TEST(ReadTableAttributes, RoundTripKeepsColoursAndDescriptions) {
    RowAttributes written;
    written.RowColours[3] = 0x123456;
    written.RowColours[30] = 0xABCDEF;
    // Quotes, a tab and a backslash have to survive the file's quoting, and the umlaut below its
    // encoding.
    written.descriptions[0] = QStringLiteral("Blue cap \"A\"\tline\\2");
    written.descriptions[30] = QString::fromUtf8("Gr\xC3\xBCn");
    config::SettingsFile file = config::Ini_New(0);
    WriteTableAttributes(file, written);

    RowAttributes read;
    // Row 7 was left at its default when written, so this text has to be replaced for the
    // comparison of the whole structs to hold.
    read.descriptions[7] = QStringLiteral("overwritten");
    const auto result = ReadTableAttributes(config::SettingsFile::fromBytes(file.toBytes()), read);
    EXPECT_EQ(result.failedRows, 0);
    EXPECT_EQ(read, written);
}

TEST(ReadTableAttributes, MissingOrInvalidColourFallsBackAndIsListed) {
    config::SettingsFile file = config::Ini_New(0);
    RowAttributes stored;
    // 0x010203 is 66051 in decimal, the number the edits below search for.
    stored.RowColours.fill(0x010203);
    stored.descriptions[5] = QStringLiteral("kept");
    WriteTableAttributes(file, stored);
    // Row 5 without "Row color", row 9 with text that is no integer.
    std::string bytes = file.toBytes();
    const std::string row5 = "[TABLE ATTR OF TEACH VECTOR 5]\r\nRow color = 66051\r\n";
    // The edit relies on the colour line following the header directly. If the pattern were not
    // found, replace would throw std::out_of_range instead of leaving the bytes quietly unchanged.
    bytes.replace(bytes.find(row5), row5.size(), "[TABLE ATTR OF TEACH VECTOR 5]\r\n");
    const std::string row9 = "[TABLE ATTR OF TEACH VECTOR 9]\r\nRow color = 66051";
    bytes.replace(bytes.find(row9), row9.size(),
                  "[TABLE ATTR OF TEACH VECTOR 9]\r\nRow color = 0x10");

    RowAttributes read;
    const auto result = ReadTableAttributes(config::SettingsFile::fromBytes(bytes), read);

    EXPECT_EQ(result.failedRows, 2);
    EXPECT_EQ(result.failureText.toStdString(),
              std::string(teach::kReadFailureHeader) +
                  "TABLE ATTR OF TEACH VECTOR 5\nTABLE ATTR OF TEACH VECTOR 9\n");
    // Each failed row gets its own default colour, hence two different values, while row 4 keeps
    // its stored colour and row 5 its description.
    EXPECT_EQ(read.RowColours[5], 0xFFFF00u);
    EXPECT_EQ(read.RowColours[9], 0xFF0080u);
    EXPECT_EQ(read.RowColours[4], 0x010203u);
    EXPECT_EQ(read.descriptions[5], QStringLiteral("kept"));
}

TEST(ReadTableAttributes, NoRowSectionsGivesDefaultsAndAllNames) {
    RowAttributes read;
    // Old values in both arrays show that a missing section overwrites the target instead of
    // leaving it alone.
    read.RowColours.fill(0);
    read.descriptions.fill(QStringLiteral("old"));
    const auto result = ReadTableAttributes(config::Ini_New(0), read);

    EXPECT_EQ(result.failedRows, 31);
    EXPECT_EQ(result.failureText.toStdString(), AllFailedText());
    for (std::size_t row = 0; row < 31; ++row) {
        EXPECT_EQ(read.RowColours[row], config::DefaultRowColours[row]) << row;
        EXPECT_TRUE(read.descriptions[row].isEmpty()) << row;
    }
}

TEST(ReadTableAttributes, DescriptionCutTo99Characters) {
    config::SettingsFile file = config::Ini_New(0);
    // Stores 150 characters without going through WriteTableAttributes. The other rows have no
    // section, and the result that reports them is ignored here.
    config::Ini_PutString(file, "TABLE ATTR OF TEACH VECTOR 2", "Row specification",
                          std::string(150, 'x'));
    RowAttributes read;
    ReadTableAttributes(file, read);
    EXPECT_EQ(read.descriptions[2], QString(99, u'x'));
}

} // namespace
