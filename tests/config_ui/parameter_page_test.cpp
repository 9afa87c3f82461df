// The parameter page's words: every word it shows goes into its control and
// back unchanged and quietly; the two words of the group page are not its own;
// each control shows the word table's range and ring texts.
#include "config/parameter_labels.h"
#include "config/parameter_model.h"
#include "config/ui/parameter_page.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>
#include <vector>

using namespace config;

namespace {

// Takes a snapshot of the whole block as the page reports it. Comparing two snapshots shows a
// change in any word, not just in the one a test has set. Words the page does not own read as 0.
std::array<std::uint16_t, kParameterWords> AllWords(const ParameterPage& page) {
    std::array<std::uint16_t, kParameterWords> words{};
    for (int w = 0; w < kParameterWords; ++w)
        words[static_cast<std::size_t>(w)] = page.WordValue(w);
    return words;
}

// Counts every change signal of the page's controls.
int ConnectChangeCounter(ParameterPage& page, int& changes) {
    // The number of connections made is returned so that the caller can check it against the
    // number of words. A control that was not found would otherwise look like a quiet one.
    int connected = 0;
    const auto count = [&changes] { ++changes; };
    // findChildren() searches all levels below the page, so it does not matter how deep in the
    // layout a control sits.
    for (auto* slider : page.findChildren<QAbstractSlider*>())
        connected += QObject::connect(slider, &QAbstractSlider::valueChanged, &page, count) ? 1 : 0;
    for (auto* spin : page.findChildren<QSpinBox*>())
        connected += QObject::connect(spin, &QSpinBox::valueChanged, &page, count) ? 1 : 0;
    for (auto* ring : page.findChildren<QComboBox*>())
        connected += QObject::connect(ring, &QComboBox::currentIndexChanged, &page, count) ? 1 : 0;
    return connected;
}

} // namespace

// Quietly means that SetWordValue() sets a control without its change signal. Loading a
// configuration therefore cannot set off what hangs on those signals, as an operator's change
// does.
TEST(ParameterPage, EveryWordItShowsRoundTripsQuietly) {
    struct Case {
        int word;
        std::vector<std::uint16_t> values; // ends away from the default
    };
    // Boxes and the slider get both ends of their range and a value in between, rings their codes.
    // Because each list ends away from the default, the words already done hold unusual values
    // while the later ones are tested, and a word that fell back to its default would be noticed.
    const std::vector<Case> cases = {
        {Word::Power, {0, kMaxPower, 517}},
        {Word::PowerMode, {PowerMode::Stat, PowerMode::Dyn}},
        {Word::Average, {1, 65535, 300}},
        {Word::EvaluationMode, {0, 1, 2, 3}},
        {Word::IntLim, {0, 65535, 1234}},
        {Word::MaxVecNo, {0, kTeachRows, 17}},
        {Word::DigitalOutmode, {0, 1, 2}},
        {Word::Trigger, {0, 1, 2, 3, 4, 5, 6}},
        {Word::ExternTeach, {0, 1, 2, 3}},
        {Word::CalculationMode, {0, 1, 2, 3}},
        {Word::DynWinLo, {0, 65535, 4321}},
        {Word::DynWinHi, {0, 65535, 54321}},
        {Word::LedMode, {0, 1, 2, 3}},
        {Word::Gain, {0, 1, 2, 3, 4, 5, 6, 7}},
        {Word::Integral, {0, kMaxIntegral, 99}},
    };
    // The block has 17 words and two belong to the group page, which leaves 15 cases. A word added
    // to the block fails here until it has a case.
    ASSERT_EQ(cases.size(), static_cast<std::size_t>(kParameterWords - 2));
    ParameterPage page;
    int changes = 0;
    // One control for each word: 15 connections for 15 words.
    ASSERT_EQ(ConnectChangeCounter(page, changes), kParameterWords - 2);
    for (const Case& c : cases) {
        for (const std::uint16_t value : c.values) {
            SCOPED_TRACE(::testing::Message() << "word " << c.word << " value " << value);
            // Taken anew before each value and altered in one place, so the comparison fails if
            // setting this word moves another.
            auto expected = AllWords(page);
            expected[static_cast<std::size_t>(c.word)] = value;
            page.SetWordValue(c.word, value);
            EXPECT_EQ(AllWords(page), expected); // this word only
            // The counter is not set back between cases; it has to stay 0 over the whole run.
            EXPECT_EQ(changes, 0);
            // With the slider silent, the readout cannot rely on valueChanged; SetWordValue() has
            // to bring it up to date itself.
            if (c.word == Word::Power) {
                EXPECT_EQ(page.powerReadout->text(), QString::number(value));
            }
        }
    }
}

TEST(ParameterPage, HoldFailAndColorGroupAreNotItsWords) {
    ParameterPage page;
    const auto before = AllWords(page);
    // Writing 1 must have no effect: the words still read 0, and no other control takes the value
    // by mistake.
    for (const int word : {Word::HoldFail, Word::ColorGroup}) {
        page.SetWordValue(word, 1);
        EXPECT_EQ(page.WordValue(word), 0) << word;
    }
    EXPECT_EQ(AllWords(page), before);
}

TEST(ParameterPage, StartsWithTheFileDefaultsAndItsFormRowsInOrder) {
    ParameterPage page;
    for (int w = 0; w < kParameterWords; ++w) {
        // These two read as 0 on this page whatever their file default is, so they are left out of
        // the comparison.
        if (w != Word::HoldFail && w != Word::ColorGroup) {
            EXPECT_EQ(page.WordValue(w), kParameterFileDefaults[static_cast<std::size_t>(w)]) << w;
        }
    }
    EXPECT_EQ(page.powerReadout->text(), QString::number(kParameterFileDefaults[Word::Power]));

    // The cast gives null if the page has another kind of layout, and the assertion stops the test
    // before it is used.
    auto* form = qobject_cast<QFormLayout*>(page.layout());
    ASSERT_NE(form, nullptr);
    const QStringList labels = {"POWER",    "POWER MODE", "LED MODE",   "GAIN",     "AVERAGE",
                                "INTEGRAL", "DYN WIN LO", "DYN WIN HI", "EVALMODE", "CALCMODE",
                                "INTLIM",   "MAXCOL-No.", "OUTMODE",    "TRIGGER",  "EXT. TEACH"};
    // Also guards the loop below, which uses the row number as an index into labels.
    ASSERT_EQ(form->rowCount(), labels.size());
    for (int row = 0; row < form->rowCount(); ++row) {
        auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
        ASSERT_NE(label, nullptr) << row;
        EXPECT_EQ(label->text(), labels[row]);
    }
    // The slider's readout stands beside it in the first row.
    QLayout* powerRow = form->itemAt(0, QFormLayout::FieldRole)->layout();
    ASSERT_NE(powerRow, nullptr);
    EXPECT_EQ(powerRow->indexOf(page.power), 0);
    EXPECT_EQ(powerRow->indexOf(page.powerReadout), 1);
    // The rows after the first hold their control directly; the second and the last row stand for
    // them.
    EXPECT_EQ(form->itemAt(1, QFormLayout::FieldRole)->widget(), page.powerMode);
    EXPECT_EQ(form->itemAt(14, QFormLayout::FieldRole)->widget(), page.externTeach);
}

// Each form row, found by its label, holds a control over the word's range
// from the word table; a ring lists the word's codes in order, each shown
// with its text.
TEST(ParameterPage, EveryRingCodeShowsItsTextAndEveryBoxSpansTheWordsRange) {
    // One code of every ring, with the text the page shows for it.
    const std::map<int, std::pair<std::uint16_t, QString>> anchors = {
        {Word::PowerMode, {1, "DYN"}},
        {Word::EvaluationMode, {3, "COL5"}},
        {Word::DigitalOutmode, {2, "DIRECT HI"}},
        {Word::Trigger, {5, "TRANS"}},
        {Word::ExternTeach, {2, "STAT1"}},
        {Word::CalculationMode, {3, "s i M - 3D"}},
        {Word::LedMode, {2, "PULSE"}},
        {Word::Gain, {7, "AMP8"}},
    };
    ParameterPage page;
    auto* form = qobject_cast<QFormLayout*>(page.layout());
    ASSERT_NE(form, nullptr);
    int rings = 0;
    int boxes = 0;
    for (int row = 0; row < form->rowCount(); ++row) {
        const QString label =
            qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
        // Goes back from the label to the word, as the form's order is not the order of the words.
        // -1 stays if no word has this label.
        int word = -1;
        for (int w = 0; w < kParameterWords; ++w)
            if (ParameterLabel(w) == label)
                word = w;
        ASSERT_GE(word, 0) << label.toStdString();
        SCOPED_TRACE(label.toStdString());
        const sensor::ParameterWord& facts = sensor::ParameterWordAt(word);
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        // The power row holds a layout in place of a widget; its first item is the slider, the
        // second the readout.
        QWidget* control = field->widget() ? field->widget() : field->layout()->itemAt(0)->widget();
        if (auto* ring = qobject_cast<QComboBox*>(control)) {
            ++rings;
            // Must hold before the loop, which uses the ring's index on the word table's list as
            // well.
            ASSERT_EQ(ring->count(), static_cast<int>(facts.rings.size()));
            for (int i = 0; i < ring->count(); ++i) {
                const sensor::RingText& item = facts.rings[static_cast<std::size_t>(i)];
                // The code selects the item and the index is checked apart from it, so an item in
                // the wrong place is found even if its code and text match.
                page.SetWordValue(word, item.code);
                EXPECT_EQ(page.WordValue(word), item.code);
                EXPECT_EQ(ring->currentIndex(), i);
                EXPECT_EQ(ring->currentText(), TableText(item.text));
            }
            // The loop above compares the ring with the word table alone. The anchor is a text
            // written out in this test, so a wrong entry in that table is found too. A ring
            // without an anchor stops the test.
            ASSERT_EQ(anchors.count(word), 1u);
            page.SetWordValue(word, anchors.at(word).first);
            EXPECT_EQ(ring->currentText(), anchors.at(word).second);
        } else if (auto* box = qobject_cast<QSpinBox*>(control)) {
            ++boxes;
            EXPECT_EQ(box->minimum(), facts.min);
            EXPECT_EQ(box->maximum(), facts.max);
        } else if (auto* slider = qobject_cast<QSlider*>(control)) {
            ++boxes;
            EXPECT_EQ(slider->minimum(), facts.min);
            EXPECT_EQ(slider->maximum(), facts.max);
        } else {
            ADD_FAILURE() << "no control";
        }
    }
    // Eight rings have an anchor; with the six number boxes and the slider that makes the 15 words
    // of the page.
    EXPECT_EQ(rings, static_cast<int>(anchors.size()));
    EXPECT_EQ(rings + boxes, kParameterWords - 2);
}
