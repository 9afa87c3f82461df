// Items a file gives twice, which a lookup would read one way silently.
#include "config/duplicate_items.h"

#include <gtest/gtest.h>

namespace {

// Names are compared without regard to case or blanks, and sections of one name count as one; the
// same item in two different sections is no duplicate. The result follows the place where the
// repeat occurs: in "two items" Y is repeated before X, so Y comes first.
TEST(DuplicateItems, EachItemGivenTwiceIsNamedOnce) {
    const struct {
        const char* what;
        const char* bytes;
        QStringList expected;
    } cases[] = {
        {"none", "[PARAMETER]\r\nPOWER = 1\r\nGAIN = 2\r\n[TEACH VECTOR 0]\r\nPOWER = 3\r\n", {}},
        {"case and blanks",
         "[PARAMETER]\r\nPOWER = 1\r\n  power\t= 2\r\n",
         {"POWER in [PARAMETER]"}},
        {"three times",
         "[PARAMETER]\r\nGAIN = 1\r\nGAIN = 2\r\nGAIN = 3\r\n",
         {"GAIN in [PARAMETER]"}},
        {"two sections of one name",
         "[PARAMETER]\r\nPOWER = 1\r\n[GROUP]\r\nX = 1\r\n[parameter]\r\nPOWER = 2\r\nGAIN = 4\r\n",
         {"POWER in [PARAMETER]"}},
        {"two items", "[A]\r\nX = 1\r\nY = 1\r\nY = 2\r\nX = 2\r\n", {"Y in [A]", "X in [A]"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config::DuplicateItems(config::SettingsFile::fromBytes(c.bytes)), c.expected)
            << c.what;
}

} // namespace
