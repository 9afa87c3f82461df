// Property: random objects (long values, every escape, high bytes, names put
// with odd case and padding) written and read back give the same lookups
// and the same written bytes.
#include "config/settings_file.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <utility>
#include <variant>

namespace {

using config::SettingsFile;
using Value = std::variant<int, std::string>;

class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // Names of letters, digits and a few marks, never blank, never a piece tag.
    std::string Name() {
        static constexpr std::string_view kFirst = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgxyz";
        static constexpr std::string_view kRest =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgxyz0123456789 :_-./";
        std::string name(1, kFirst[Uniform(0, int(kFirst.size()) - 1)]);
        const int length = Uniform(0, 30);
        for (int i = 0; i < length; ++i) {
            name += kRest[Uniform(0, int(kRest.size()) - 1)];
        }
        return name;
    }

    // The same name as a caller might spell it: other letter case, padding.
    std::string Spelling(const std::string& name) {
        std::string out = Uniform(0, 1) ? std::string(Uniform(0, 3), ' ') : std::string("\t");
        for (char c : name) {
            out += Uniform(0, 1) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                                 : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return out + std::string(Uniform(0, 2), ' ');
    }

    Value RandomValue() {
        if (Uniform(0, 2) == 0) {
            return std::uniform_int_distribution<int>()(rng_);
        }
        static constexpr std::string_view kSpecial = "\\\"\t\n\r\x01\x1f\x7f =;[]";
        const int length = Uniform(0, 3) == 0 ? Uniform(81, 400) : Uniform(0, 90);
        std::string text;
        for (int i = 0; i < length; ++i) {
            const int kind = Uniform(0, 9);
            if (kind < 3) {
                text += kSpecial[Uniform(0, int(kSpecial.size()) - 1)];
            } else if (kind < 5) {
                text += static_cast<char>(Uniform(128, 255));
            } else if (kind < 6) {
                text += static_cast<char>(Uniform(1, 255));
            } else {
                text += static_cast<char>(Uniform(32, 126));
            }
        }
        return text;
    }

private:
    std::mt19937 rng_;
};

std::string Key(const std::string& name) {
    std::string key;
    for (char c : name) {
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

TEST(SettingsFileRoundTrip, RandomObjectsReadBackEqual) {
    Generator gen(20261215u);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        SettingsFile object = config::Ini_New(0);
        // Last value put under each (section, tag), by case-folded name.
        std::map<std::pair<std::string, std::string>, std::pair<std::string, Value>> model;
        std::map<std::string, std::string> sectionNames;
        const int sections = gen.Uniform(1, 4);
        for (int s = 0; s < sections; ++s) {
            const std::string section = gen.Name();
            std::vector<std::string> tags;
            const int puts = gen.Uniform(1, 10);
            for (int p = 0; p < puts; ++p) {
                // Now and then put a tag again, spelt differently.
                const std::string tag = (!tags.empty() && gen.Uniform(0, 4) == 0)
                                            ? tags[gen.Uniform(0, int(tags.size()) - 1)]
                                            : gen.Name();
                tags.push_back(tag);
                const Value value = gen.RandomValue();
                const std::string sectionSpelling = gen.Spelling(section);
                const std::string tagSpelling = gen.Spelling(tag);
                if (const int* number = std::get_if<int>(&value)) {
                    config::Ini_PutInt(object, sectionSpelling, tagSpelling, *number);
                } else {
                    config::Ini_PutString(object, sectionSpelling, tagSpelling,
                                          std::get<std::string>(value));
                }
                model[{Key(section), Key(tag)}] = {tag, value};
                sectionNames[Key(section)] = section;
            }
        }

        const std::string bytes = object.toBytes();
        SettingsFile read;
        if (round % 10 == 0) {
            const QString path = dir.filePath(QString("round%1.ini").arg(round));
            ASSERT_EQ(config::Ini_WriteToFile(object, path), 0);
            ASSERT_EQ(config::Ini_ReadFromFile(read, path), 0);
        } else {
            read = SettingsFile::fromBytes(bytes);
        }
        ASSERT_EQ(read.toBytes(), bytes);

        for (const auto& [key, entry] : model) {
            const std::string section = gen.Spelling(sectionNames[key.first]);
            const std::string tag = gen.Spelling(entry.first);
            SCOPED_TRACE(section + " / " + tag);
            if (const int* number = std::get_if<int>(&entry.second)) {
                int value = 0;
                EXPECT_EQ(config::Ini_GetInt(read, section, tag, value), 1);
                EXPECT_EQ(value, *number);
            } else {
                const std::string& expected = std::get<std::string>(entry.second);
                std::string text;
                // A buffer of exactly the text's size plus the terminating zero.
                EXPECT_EQ(
                    config::Ini_GetStringIntoBuffer(read, section, tag, text, expected.size() + 1),
                    1);
                EXPECT_EQ(text, expected);
            }
        }
    }
}

} // namespace

// A bare value read from a file and longer than one piece: wherever the cut
// falls, the written form reads back as the same value and writes again as
// the same bytes (the pieces are quoted where a bare piece would be trimmed
// or taken for a quoted string).
TEST(SettingsFileRoundTrip, BareLongValuesSurviveTheirCuts) {
    const std::string text80(80, 'x');
    const std::pair<const char*, std::string> cases[] = {
        {"blank at the end of a piece", text80.substr(0, 79) + " " + "\"rest"},
        {"blank at the start of a piece", text80 + " rest"},
        {"piece between quotation marks", text80 + "\"quoted\""},
        {"plain cut", text80 + "rest"},
        // The settings-file fuzzer's finding (87 bytes): a piece ending with a blank.
        {"fuzz finding",
         QByteArray::fromHex("5b525d0d013d3136776869746520787878786e204c696e65303030203d2022787878"
                             "ffffffffffffff016e204c696e65303030203d202265303065303030203d2022ffff"
                             "ffffffffff016e204c696e65303030203d2022")
             .toStdString()},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        const std::string input = content.rfind("[R]", 0) == 0 ? content : "[R]\r\nT = " + content;
        const SettingsFile read = SettingsFile::fromBytes(input);
        const std::string written = read.toBytes();
        const SettingsFile again = SettingsFile::fromBytes(written);
        EXPECT_EQ(again.toBytes(), written);
        ASSERT_EQ(again.sections().size(), read.sections().size());
        ASSERT_EQ(again.sections()[0].items.size(), read.sections()[0].items.size());
        EXPECT_EQ(again.sections()[0].items[0].value, read.sections()[0].items[0].value);
    }
}

// Pieces joined on reading: their tag loses the blanks before " Line" as
// any tag read loses its surrounding blanks, and a bare value that ends in
// a blank (a quoted blank joined to it) is written quoted; either way the
// written bytes read back to themselves.
TEST(SettingsFileRoundTrip, JoinedPiecesAreWrittenAsTheyReadBack) {
    const struct {
        const char* name;
        std::string file;
        std::string written;
    } cases[] = {
        {"blanks before the suffix", "[T]\r\nR  Line1=C", "[T]\r\nR = C\r\n\r\n"},
        {"a quoted blank joined to a bare piece", std::string("[R]\0~ Line1=i\rn Line0=\" \"", 25),
         "[R]\r\n~ = \"i \"\r\n\r\n"},
    };
    for (const auto& c : cases) {
        const std::string written = config::SettingsFile::fromBytes(c.file).toBytes();
        EXPECT_EQ(written, c.written) << c.name;
        EXPECT_EQ(config::SettingsFile::fromBytes(written).toBytes(), written) << c.name;
    }
}
