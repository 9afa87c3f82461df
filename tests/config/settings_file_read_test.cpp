// Read form: tables of file bytes and the lookups they must give.
#include "config/settings_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using config::SettingsFile;
constexpr int kInvalid = config::IniError::InvalidInteger;

// One lookup: asInt → Ini_GetInt result and value; otherwise
// Ini_GetStringIntoBuffer result and text.
struct Lookup {
    const char* section;
    const char* tag;
    bool asInt;
    int result;
    int number = 0;
    // Compared for a result of 0 as well, so leaving it out demands that a failed text lookup
    // hands back an empty string.
    std::string text = {};
};

// The number matters only with result 1; for other results the test expects the caller's variable
// to be unchanged.
Lookup Int(const char* section, const char* tag, int result, int number = 0) {
    return {section, tag, true, result, number};
}
Lookup Str(const char* section, const char* tag, int result, std::string text = {}) {
    return {section, tag, false, result, 0, std::move(text)};
}

struct ReadCase {
    const char* name;
    // Held as std::string because some cases contain zero bytes and bytes above 0x7F.
    std::string bytes;
    std::vector<Lookup> lookups;
};

// The size is passed explicitly because building a string from a bare pointer would stop at the
// first zero byte, cutting ZeroByteEndsLine down to its header.
std::string Bytes(const char* text, std::size_t size) {
    return std::string(text, size);
}

// A header that is broken, blank or followed by other text is skipped, so its items fall to the
// section before it: B after "[T] junk" is found in S. A lookup stays in the first section of that
// name, which is why B in the second [s] is not found. Quotes come off only as a pair around the
// value, so "x without its end keeps the quote. Inside a pair, \x takes up to two hex digits: \x4A
// gives J, \x4g gives byte 4 and then g, and \xq gives plain xq.
std::vector<ReadCase> ReadCases() {
    // Longer than the 1024 bytes kept of a line. "LONG = " takes 7 of them, leaving 1017 letters.
    // LATE stands behind 1024 blanks and is cut off whole. X follows 1020 blanks, so the cut falls
    // just before its second blank and the 2 is lost, leaving an item without a value.
    const std::string longValue(1100, 'v');
    return {
        {"LookupIgnoresCaseAndBlanks",
         "[GROUP PAGE]\r\nGROUP = 3\r\n",
         {Int("group page", "group", 1, 3), Int("  Group Page ", " GROUP\t", 1, 3),
          Int("GROUP", "GROUP", 0), Int("GROUP PAGE", "GROUPS", 0)}},
        {"BlanksAroundTagAndValue",
         "[PARAMETER]\r\n   POWER   =   500   \r\n\t AVERAGE=2\r\n",
         {Int("PARAMETER", "POWER", 1, 500), Int("PARAMETER", "AVERAGE", 1, 2)}},
        {"ItemWithoutValueIgnored",
         "[PARAMETER]\r\nPOWER =\r\nGAIN =   \r\n = 7\r\nHOLD 10\r\n",
         {Int("PARAMETER", "POWER", 0), Str("PARAMETER", "POWER", 0), Int("PARAMETER", "GAIN", 0),
          Int("PARAMETER", "HOLD 10", 0), Int("PARAMETER", "", 0)}},
        {"IntegerConversions",
         "[P]\r\nHEX = 0x10\r\nBLANK = 12 34\r\nPOINT = 5.0\r\nPLUS =  +12 \r\nNEG = -7\r\n"
         "MAX = 2147483647\r\nMIN = -2147483648\r\nOVER = 2147483648\r\nUNDER = -2147483649\r\n"
         "SPACESIGN = + 12\r\nTRAIL = 12abc\r\nSIGN = -\r\nZEROS = 007\r\nQUOTED = \"42\"\r\n"
         "EMPTY = \"\"\r\nHUGE = 99999999999999999999999\r\n",
         {Int("P", "HEX", kInvalid), Int("P", "BLANK", kInvalid), Int("P", "POINT", kInvalid),
          Int("P", "PLUS", 1, 12), Int("P", "NEG", 1, -7), Int("P", "MAX", 1, 2147483647),
          Int("P", "MIN", 1, -2147483647 - 1), Int("P", "OVER", kInvalid),
          Int("P", "UNDER", kInvalid), Int("P", "SPACESIGN", kInvalid), Int("P", "TRAIL", kInvalid),
          Int("P", "SIGN", kInvalid), Int("P", "ZEROS", 1, 7), Int("P", "QUOTED", 1, 42),
          Int("P", "EMPTY", 0), Str("P", "EMPTY", 1, ""), Int("P", "HUGE", kInvalid)}},
        {"ByteOrderMarkLosesFirstSection",
         "\xEF\xBB\xBF[GENERAL INFO]\r\nFILE TYPE: = \"Parameter File\"\r\n\r\n"
         "[PARAMETER]\r\nPOWER = 500\r\n\r\n",
         {Str("GENERAL INFO", "FILE TYPE:", 0), Int("PARAMETER", "POWER", 1, 500)}},
        {"MixedLineEnds",
         "[S]\rA = 1\nB = 2\r\nC = 3\n\rD = 4\n\nE = 5\r\rF = 6\n\r\nG = 7",
         {Int("S", "A", 1, 1), Int("S", "B", 1, 2), Int("S", "C", 1, 3), Int("S", "D", 1, 4),
          Int("S", "E", 1, 5), Int("S", "F", 1, 6), Int("S", "G", 1, 7)}},
        {"ZeroByteEndsLine",
         Bytes("[S]\0A = 1\0\0B = \"x\0y\"", 20),
         {Int("S", "A", 1, 1), Str("S", "B", 1, "\"x"), Int("S", "y\"", 0)}},
        {"LineCutAfter1024Bytes",
         "[S]\r\nLONG = " + longValue + "\r\n" + std::string(1024, ' ') + "LATE = 1\r\n" +
             std::string(1020, ' ') + "X =  2\r\n",
         {Str("S", "LONG", 1, std::string(1024 - 7, 'v')), Int("S", "LATE", 0), Int("S", "X", 0)}},
        {"CommentLines",
         "; leading comment\r\n[S]\r\n;A = 1\r\n  \t; B = 2\r\nC = 3 ; not a comment\r\n",
         {Int("S", "A", 0), Int("S", ";A", 0), Int("S", "B", 0),
          Str("S", "C", 1, "3 ; not a comment")}},
        {"HeaderRules",
         "[S]\r\nA = 1\r\n[T] junk\r\nB = 2\r\n[ ]\r\nC = 3\r\n[U \r\nD = 4\r\n"
         "  [ a]b ]  \t\r\nE = 5\r\n",
         {Int("S", "A", 1, 1), Int("T", "B", 0), Int("S", "B", 1, 2), Int("S", "C", 1, 3),
          Int("S", "D", 1, 4), Int("U", "D", 0), Int("a]b", "E", 1, 5)}},
        {"ItemsBeforeFirstHeaderDropped",
         "A = 1\r\n[S]\r\nB = 2\r\n",
         {Int("S", "A", 0), Int("S", "B", 1, 2)}},
        {"DuplicatesKeptFirstWins",
         "[S]\r\nA = 1\r\nA = 2\r\n[s]\r\nA = 3\r\nB = 4\r\n",
         {Int("S", "A", 1, 1), Int("S", "B", 0)}},
        {"QuotedValues",
         "[S]\r\nQ = \"a\\tb\\x01\\\"c\\\\\"\r\nONE = \"\r\nOPEN = \"x\r\nIN = a\"b\"\r\n"
         "X = \"\\x4A\\x4g\\xq\\q\\n\\r\"\r\nPAD = \"  p  \"\r\nEQ = a = b\r\nHIGH = "
         "\"\xE4\xFF\"\r\n",
         {Str("S", "Q", 1, "a\tb\x01\"c\\"), Str("S", "ONE", 1, "\""), Str("S", "OPEN", 1, "\"x"),
          Str("S", "IN", 1, "a\"b\""), Str("S", "X", 1, "J\x04gxqq\n\r"),
          Str("S", "PAD", 1, "  p  "), Str("S", "EQ", 1, "a = b"),
          Str("S", "HIGH", 1, "\xE4\xFF")}},
        {"PiecesJoined",
         "[S]\r\nP Line0001 = \"ab\"\r\nP Line0002 = \"cd\"\r\nP Line0003 = \"e\"\r\nQ = 1\r\n"
         "R Line0002 = \"stray\"\r\nX Line0001 = a\r\nX Line0002 = b\r\nX Line0001 = c\r\n"
         "A Line0001 = x\r\nB Line0007 = y\r\nL Line = 5\r\nM Line 1 = 6\r\n"
         "[T]\r\nP Line0002 = \"late\"\r\nP = 2\r\n",
         {Str("S", "P", 1, "abcde"), Int("S", "P Line0001", 0), Int("S", "Q", 1, 1),
          Str("S", "R Line0002", 1, "stray"), Int("S", "R", 0), Str("S", "X", 1, "ab"),
          Str("S", "A", 1, "xy"), Int("S", "B", 0), Int("S", "L Line", 1, 5),
          Int("S", "M Line 1", 1, 6), Str("T", "P Line0002", 1, "late"), Int("T", "P", 1, 2)}},
    };
}

// Piece joining is the least obvious rule in these cases. A tag ending in Line0001 opens a value,
// and directly following tags with Line and four digits add to it, whatever their name or number:
// A Line0001 = x and then B Line0007 = y give A the text xy. A piece with no opener before it,
// like R Line0002, keeps its full tag, and a new section ends the joining.
TEST(SettingsFileRead, LookupsAfterReading) {
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.name);
        // Parsed once per case and held const, so the lookups share one result and their sequence
        // cannot matter.
        const SettingsFile object = SettingsFile::fromBytes(c.bytes);
        for (const Lookup& l : c.lookups) {
            SCOPED_TRACE(std::string(l.section) + " / " + l.tag);
            if (l.asInt) {
                // A start value that no case expects as a result, so a write on a missing or
                // invalid integer would show.
                int value = -99;
                EXPECT_EQ(config::Ini_GetInt(object, l.section, l.tag, value), l.result);
                EXPECT_EQ(value, l.result == 1 ? l.number : -99); // untouched unless found
            } else {
                // Unlike the integer, this must be replaced even when nothing is found. The size
                // of 2048 is above the longest text expected here, 1017 characters, so the buffer
                // does not shorten it.
                std::string text = "junk";
                EXPECT_EQ(config::Ini_GetStringIntoBuffer(object, l.section, l.tag, text, 2048),
                          l.result);
                EXPECT_EQ(text, l.text);
            }
        }
    }
}

// The two [B] sections are neither merged nor sorted, and the empty [A] between them survives.
// Writing puts an empty line after each section and keeps the quotes of Y, while Z stays bare.
TEST(SettingsFileRead, SectionsAndItemsKeepFileOrder) {
    const SettingsFile object =
        SettingsFile::fromBytes("[B]\r\nZ = 1\r\nY = \"2\"\r\n[A]\r\n[B]\r\nX = 3\r\n");
    EXPECT_EQ(object.toBytes(), "[B]\r\nZ = 1\r\nY = \"2\"\r\n\r\n[A]\r\n\r\n[B]\r\nX = 3\r\n\r\n");
}

TEST(SettingsFileRead, StringIsCutToBufferSizeMinusOne) {
    SettingsFile object;
    // Six characters, the tab counting as one. Storing the text directly keeps file parsing out of
    // this test.
    object.putString("S", "T", "a\tcdef");
    struct Case {
        std::size_t size;
        int result;
        std::string text;
    };
    // One place of the size is reserved, so 3 yields two characters and 7 is the first size that
    // fits all six. Size 1 still counts as found, with empty text, whereas size 0 is an error that
    // also empties the text.
    for (const Case& c : std::vector<Case>{{0, config::IniError::BadBufferSize, ""},
                                           {1, 1, ""},
                                           {3, 1, "a\t"},
                                           {6, 1, "a\tcde"},
                                           {7, 1, "a\tcdef"},
                                           {1024, 1, "a\tcdef"}}) {
        std::string text = "junk";
        EXPECT_EQ(config::Ini_GetStringIntoBuffer(object, "S", "T", text, c.size), c.result)
            << c.size;
        EXPECT_EQ(text, c.text) << c.size;
    }
}

TEST(SettingsFileRead, UnreadableFileGivesEmptyObject) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Filled beforehand, so the checks below prove that a failed read clears old content and does
    // not merely leave an empty object empty.
    SettingsFile object = SettingsFile::fromBytes("[S]\r\nA = 1\r\n");
    EXPECT_EQ(config::Ini_ReadFromFile(object, dir.filePath("absent.ini")),
              config::IniError::CannotOpen);
    EXPECT_TRUE(object.sections().empty());
    int value = 0;
    EXPECT_EQ(config::Ini_GetInt(object, "S", "A", value), 0);
}

} // namespace

// SettingsFile is declared in the unnamed namespace closed above, whose names remain visible in
// the rest of the file.
TEST(SettingsFileRead, TextItemIsOneCharacterPerByteCutToCharacters) {
    // Three items test the decoding. Byte FC becomes one character, 80 becomes the euro sign as in
    // Windows code page 1252, and 81, which has no sign there, keeps its number. The \\x00 is an
    // escape in the file's text; it turns into a zero byte on reading and ends the string after
    // ab.
    const SettingsFile object = SettingsFile::fromBytes(
        "[S]\r\nSHORT = \"abc\"\r\nLONG = \"" + std::string(120, 'x') +
        "\"\r\nUMLAUT = \"Gr\xFCn\"\r\nEURO = \"\x80\x81\"\r\nUTF8 = \"Gr\xC3\xBCn\"\r\n"
        "ZERO = \"ab\\x00cd\"\r\nBARE = 42\r\n");
    struct Case {
        const char* tag;
        qsizetype maxChars;
        bool found;
        QString text;
    };
    // The limit counts characters and needs no extra place for a terminator: 99 gives 99 of the
    // 120 letters.
    const std::vector<Case> cases = {
        {"SHORT", 99, true, "abc"},
        {"short", 2, true, "ab"},
        {"LONG", 99, true, QString(99, u'x')},
        {"UMLAUT", 3, true, QStringLiteral(u"Gr\u00FC")},
        {"UMLAUT", 99, true, QStringLiteral(u"Gr\u00FCn")},
        {"EURO", 99, true, QStringLiteral(u"\u20AC\u0081")},
        // Two bytes of UTF-8 are two characters.
        {"UTF8", 3, true, QStringLiteral(u"Gr\u00C3")},
        {"UTF8", 99, true, QStringLiteral(u"Gr\u00C3\u00BCn")},
        {"ZERO", 99, true, "ab"},
        {"BARE", 99, true, "42"},
        {"MISSING", 99, false, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tag << " " << c.maxChars);
        // A missing item must leave this text alone and return false, unlike
        // Ini_GetStringIntoBuffer, which empties it.
        QString text = QStringLiteral("kept");
        EXPECT_EQ(config::GetText(object, "s", c.tag, c.maxChars, text), c.found);
        EXPECT_EQ(text, c.text);
    }
}

// Paths keep the system's encoding of file names (UTF-8 here).
TEST(SettingsFileRead, PathItemIsCutToCharactersWithoutSplittingAPair) {
    const std::string smile = "\xF0\x9F\x98\x80"; // U+1F600: a surrogate pair in UTF-16
    // The umlaut takes two bytes here but counts as one character, so a limit of 3 must still
    // deliver it whole; a cut made on the bytes would halve it.
    const SettingsFile object =
        SettingsFile::fromBytes("[S]\r\nUMLAUT = \"Gr\xC3\xBCn\"\r\nPAIR = \"a" + smile +
                                "b\"\r\nLONG = \"" + std::string(300, 'x') + "\"\r\n");
    struct Case {
        const char* tag;
        qsizetype maxChars;
        bool found;
        QString path;
    };
    // Four UTF-16 units: a, the two halves of the pair, and b. Hence left(3) is a with the
    // complete pair.
    const QString pair = QString::fromStdString("a" + smile + "b");
    // Limit 2 would end between the halves, so the result drops back to one unit; limit 3 takes in
    // both. The limit is therefore an upper bound, and a path may come out one unit shorter.
    const std::vector<Case> cases = {
        {"UMLAUT", 3, true, QString::fromUtf8("Gr\xC3\xBC")},
        {"UMLAUT", 4, true, QString::fromUtf8("Gr\xC3\xBCn")},
        {"PAIR", 2, true, "a"}, // the pair would be split: both halves go
        {"PAIR", 3, true, pair.left(3)},
        {"PAIR", 4, true, pair},
        {"LONG", 259, true, QString(259, u'x')},
        {"MISSING", 259, false, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tag << " " << c.maxChars);
        QString path = QStringLiteral("kept");
        // The section is asked for in lower case although the file has [S], so the path lookup
        // ignores case too.
        EXPECT_EQ(config::GetPath(object, "s", c.tag, c.maxChars, path), c.found);
        EXPECT_EQ(path, c.path);
    }
}
