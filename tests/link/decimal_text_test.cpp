// The programs' command-line numbers: decimal digits only, within a range.
#include "link/decimal_text.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

TEST(DecimalText, WholeNumbersAreDecimalDigitsOnly) {
    // The maximum itself is allowed: with 4096 the text "4096" is taken and "4097" is not. The
    // 20-digit text is beyond 64 bits and must be refused, not wrapped round to a smaller number,
    // while the largest 64-bit value still passes.
    const struct {
        const char* text;
        unsigned long long maximum;
        // No value means refused, which keeps a bad text apart from a valid "0".
        std::optional<unsigned long long> expected;
    } cases[] = {
        {"1024", 4096, 1024},
        {"01024", 4096, 1024}, // no octal
        {"08", 99, 8},
        {"0", 0, 0},
        {"4096", 4096, 4096},
        {"4097", 4096, std::nullopt},
        {"0x10", 4096, std::nullopt},
        {"+5", 4096, std::nullopt},
        {"-1", 4096, std::nullopt},
        {" 5", 4096, std::nullopt},
        {"5 ", 4096, std::nullopt},
        {"", 4096, std::nullopt},
        {"1e3", 4096, std::nullopt},
        {"99999999999999999999", 18446744073709551615ULL, std::nullopt},
        {"18446744073709551615", 18446744073709551615ULL, 18446744073709551615ULL},
        {"5", 4, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(com232::DecimalNumber(QString::fromLatin1(c.text), c.maximum), c.expected)
            << c.text;
}

TEST(DecimalText, ValuesAreFiniteDecimalFractions) {
    // The maximum is 86400 for every row: "086400" just reaches it and "86400.5" exceeds it.
    // Digits may be missing on one side of the point, as in ".5" and "5.", but not on both.
    const struct {
        const char* text;
        // The accepted values, such as 0.25 and 0.5, are exact in binary, so they can be compared
        // with EXPECT_EQ without a tolerance.
        std::optional<double> expected;
    } cases[] = {
        {"2", 2.0},
        {"0.25", 0.25},
        {".5", 0.5},
        {"5.", 5.0},
        {"086400", 86400.0},
        {"86400.5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e3", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(com232::DecimalValue(QString::fromLatin1(c.text), 86400), c.expected) << c.text;
}

} // namespace
