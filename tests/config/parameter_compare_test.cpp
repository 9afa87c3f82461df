// Word-by-word comparison of two configurations: which words count, how each
// difference is named, and in which order they come.
#include "config/parameter_compare.h"
#include "config/parameter_labels.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using config::ConfigurationModel;
using config::WordDifference;

// Compares a configuration with an edited copy of itself and checks which words are reported,
// under which names and in which order. Base builds the common start; its teach words hold row *
// 10 + word, so row 3 word 2 holds 32 and an expected value tells its place. Each table case edits
// the copy, CompareConfigurations runs on both sides, and a second run with the sides swapped must
// mirror the values. A separate test checks the label functions on their own.
ConfigurationModel Base(std::uint16_t calculationMode) {
    ConfigurationModel m;
    // In word order: index 0 is POWER with 500, index 4 HOLD FAIL with 10, index 10 the
    // calculation mode. The cases quote these numbers as first values, so a change here has to be
    // made there too.
    m.block = {500, 0, 1, 1, 10, 0, 1, 0, 0, 0, calculationMode, 3200, 3300, 0, 0, 5, 1};
    for (int r = 0; r < config::kTeachRows; ++r)
        for (int w = 0; w < config::kTeachWordsPerRow; ++w)
            m.teach(r, w) = static_cast<std::uint16_t>(r * 10 + w);
    return m;
}

struct CompareCase {
    // Also becomes the test's name, so it must stay unique after blanks and punctuation are
    // replaced.
    const char* what;
    std::uint16_t calculationMode; // of both sides before the edit
    // Applied to the second side alone; the first stays as Base made it.
    std::function<void(ConfigurationModel&)> edit;
    std::vector<WordDifference> expected;
    // Null in the cases that expect no difference, which skips the check of the place.
    const char* firstPlace; // DifferencePlace of the first difference
};

// In the expected entries row -1 marks a word of the parameter block. Rows count from 0 but
// columns from 1, and column 0 means the word has none, as for GROUP and HOLD. The calculation
// mode decides a cell's name: word 4 is MTO in mode 1 but nameless in mode 3, where the place ends
// after the column number.
const CompareCase kCases[] = {
    {"equal", 0, [](ConfigurationModel&) {}, {}, nullptr},
    {"POWER",
     0,
     [](ConfigurationModel& m) { m.word(config::Word::Power) = 321; },
     {{-1, 0, 0, "POWER", 500, 321}},
     "POWER"},
    {"MAX VEC NO as labelled",
     0,
     [](ConfigurationModel& m) { m.word(config::Word::MaxVecNo) = 5; },
     {{-1, 6, 0, "MAXCOL-No.", 1, 5}},
     "MAXCOL-No."},
    {"HOLD FAIL from the hold table",
     0,
     [](ConfigurationModel& m) { m.word(config::Word::HoldFail) = 25; },
     {{-1, 4, 0, "HOLD FAIL", 10, 25}},
     "HOLD FAIL"},
    {"COLOR GROUP from the group page",
     0,
     [](ConfigurationModel& m) { m.word(config::Word::ColorGroup) = 1; },
     {{-1, 13, 0, "COLOR GROUP", 0, 1}},
     "COLOR GROUP"},
    {"2D colour tolerance",
     0,
     [](ConfigurationModel& m) { m.teach(3, 2) = 99; },
     {{3, 2, 3, "CTO", 32, 99}},
     "row 3 column 3 CTO"},
    {"s i M intensity tolerance",
     1,
     [](ConfigurationModel& m) { m.teach(0, 4) = 7; },
     {{0, 4, 5, "MTO", 4, 7}},
     "row 0 column 5 MTO"},
    {"3D tolerance",
     2,
     [](ConfigurationModel& m) { m.teach(12, 3) = 1; },
     {{12, 3, 4, "TOL", 123, 1}},
     "row 12 column 4 TOL"},
    {"3D unused word",
     3,
     [](ConfigurationModel& m) { m.teach(30, 4) = 1; },
     {{30, 4, 5, "", 304, 1}},
     "row 30 column 5"},
    {"GROUP",
     0,
     [](ConfigurationModel& m) { m.teach(5, 5) = 2; },
     {{5, 5, 0, "GROUP", 55, 2}},
     "row 5 GROUP"},
    {"HOLD",
     0,
     [](ConfigurationModel& m) { m.teach(7, 6) = 3; },
     {{7, 6, 0, "HOLD", 76, 3}},
     "row 7 HOLD"},
    {"spare word not compared",
     0,
     [](ConfigurationModel& m) { m.teach(9, 7) = 0xFFFF; },
     {},
     nullptr},
    {"block first, then rows in order",
     0,
     [](ConfigurationModel& m) {
         // The edits run backwards, row 2 before row 1 and the block last, so the expected order
         // can't come from the order of the edits.
         m.teach(2, 0) = 1;
         m.teach(1, 1) = 2;
         m.word(config::Word::Integral) = 250;
         m.word(config::Word::Average) = 4;
     },
     {{-1, 2, 0, "AVERAGE", 1, 4},
      {-1, 16, 0, "INTEGRAL", 1, 250},
      {1, 1, 2, "Y", 11, 2},
      {2, 0, 1, "X", 20, 1}},
     "AVERAGE"},
    {"teach words named under the first side's mode",
     0,
     [](ConfigurationModel& m) {
         // The sides now differ in mode, 0 against 2; CTO is the name under the first side's mode
         // 0.
         m.word(config::Word::CalculationMode) = 2;
         m.teach(4, 2) = 0;
     },
     {{-1, 10, 0, "CALCMODE", 0, 2}, {4, 2, 3, "CTO", 42, 0}},
     "CALCMODE"},
};

class Compare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(Compare, FindsAndNamesEachDifferingWord) {
    const CompareCase& c = GetParam();
    const ConfigurationModel first = Base(c.calculationMode);
    ConfigurationModel second = first;
    c.edit(second);
    const std::vector<WordDifference> found = config::CompareConfigurations(first, second);
    // Ends the test on a wrong count, since the loop indexes the expected list with the same i.
    ASSERT_EQ(found.size(), c.expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        const WordDifference& f = found[i];
        const WordDifference& e = c.expected[i];
        EXPECT_EQ(f.row, e.row) << i;
        EXPECT_EQ(f.word, e.word) << i;
        EXPECT_EQ(f.column, e.column) << i;
        EXPECT_EQ(f.name.toStdString(), e.name.toStdString()) << i;
        EXPECT_EQ(f.first, e.first) << i;
        EXPECT_EQ(f.second, e.second) << i;
    }
    if (c.firstPlace != nullptr) {
        // front() on an empty list is undefined, hence the hard stop.
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(config::DifferencePlace(found.front()).toStdString(), c.firstPlace);
    }
    // Swapped sides: the same words with the values swapped.
    const std::vector<WordDifference> back = config::CompareConfigurations(second, first);
    ASSERT_EQ(back.size(), found.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        // Names are left out of this check: they follow the first side's mode, and in the last
        // case the swap changes that mode.
        EXPECT_EQ(back[i].first, found[i].second) << i;
        EXPECT_EQ(back[i].second, found[i].first) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Compare, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CompareCase>& info) {
                             std::string name;
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "3D tolerance" becomes "3D_tolerance". The cast matters because
                             // isalnum is undefined for negative char values.
                             for (const char* c = info.param.what; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(ParameterLabels, EveryWordHasTheLabelItsPageShows) {
    // The parameter page's labels where they differ from the word's file name.
    EXPECT_EQ(config::ParameterLabel(config::Word::EvaluationMode), "EVALMODE");
    EXPECT_EQ(config::ParameterLabel(config::Word::DigitalOutmode), "OUTMODE");
    EXPECT_EQ(config::ParameterLabel(config::Word::ExternTeach), "EXT. TEACH");
    EXPECT_EQ(config::ParameterLabel(config::Word::DynWinLo), "DYN WIN LO");
    for (int w = 0; w < config::kParameterWords; ++w)
        EXPECT_FALSE(config::ParameterLabel(w).isEmpty()) << w;
    // An index one past the last word gives an empty label instead of reading beyond the table.
    EXPECT_TRUE(config::ParameterLabel(config::kParameterWords).isEmpty());
    EXPECT_TRUE(config::TeachWordLabel(0, config::TeachWord::Spare).isEmpty());
}

} // namespace
