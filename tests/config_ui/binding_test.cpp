// Controls to model and back, help texts, the calculation mode change,
// the reset buttons and the refusal of a table value above 65535.
#include "binding_fixture.h"

#include "config/ui/help_texts.h"
#include "support/word_cells.h"
#include "toolkit/help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

using namespace config;

// The constructor has already run ControlsToModel(), so these defaults are the ones the controls
// start with, read back into the model.
TEST_F(BindingTest, StartsWithTheFileDefaults) {
    EXPECT_EQ(model.block, kParameterFileDefaults);
    for (int n = 0; n < kTeachRows; ++n) {
        // Words 0 to 4 of a teach row are the five grid values; group and hold follow with
        // defaults of their own.
        for (int w = 0; w < 5; ++w)
            EXPECT_EQ(model.teach(n, w), kCellDefault);
        EXPECT_EQ(model.teach(n, TeachWord::Group), kGroupDefault);
        EXPECT_EQ(model.teach(n, TeachWord::Hold), kHoldDefault);
    }
    EXPECT_EQ(parameters.powerReadout->text(), QStringLiteral("500"));
}

// Builds a configuration whose words tell where they belong, so that a swapped row or column shows
// up in a comparison. The trigger, extern teach and spare words are left to the caller.
ConfigurationModel Sample(std::uint16_t externTeach, std::uint16_t trigger, std::uint16_t spare) {
    ConfigurationModel m;
    // The initialiser follows the word order of the block: trigger is at index 8 and extern teach
    // at index 9, the reverse of this function's parameters.
    m.block = {730, 1, 16, 2, 33, 120, 7, 2, trigger, externTeach, 3, 1000, 2000, 1, 2, 6, 250};
    for (int n = 0; n < kTeachRows; ++n) {
        // Word w of row n is 1000 * w + n: row 7 holds 7, 1007, 2007, 3007 and 4007.
        for (int w = 0; w < 5; ++w)
            m.teach(n, w) = static_cast<std::uint16_t>(1000 * w + n);
        // Groups run from 0 to 4 and repeat, which keeps them within the limit of every output
        // mode.
        m.teach(n, TeachWord::Group) = static_cast<std::uint16_t>(n % 5);
        m.teach(n, TeachWord::Hold) = static_cast<std::uint16_t>(100 + n);
        m.teach(n, TeachWord::Spare) = static_cast<std::uint16_t>(spare + n);
    }
    return m;
}

// ShowModel() carries the sample into the controls and ControlsToModel() reads them back into the
// model. The spare word has no control, so the two directions treat it differently from the rest.
TEST_F(BindingTest, ModelToControlsAndBackKeepsEveryWordAndLeavesTheSpareWordAlone) {
    // EXTERN TEACH ON with TRIGGER SELF: the trigger ring shrinks on the way
    // and the incoming TRIGGER must survive it; PARA comes with TEACH OFF.
    for (const auto& [externTeach, trigger] :
         {std::pair<std::uint16_t, std::uint16_t>{ExternTeach::On, Trigger::Self},
          {ExternTeach::Off, Trigger::Para},
          {ExternTeach::Stat1, Trigger::Cont}}) {
        SCOPED_TRACE(::testing::Message() << "extern teach " << externTeach);
        // Kept as a copy because the model itself is replaced before the controls are read back.
        const ConfigurationModel shown = Sample(externTeach, trigger, 500);
        model = shown;
        panels.ShowModel(model);
        model = Sample(0, 0, 9000); // other values everywhere, other spare words
        session.ControlsToModel();
        EXPECT_EQ(model.block, shown.block);
        for (int n = 0; n < kTeachRows; ++n) {
            for (int w = 0; w < TeachWord::Spare; ++w)
                EXPECT_EQ(model.teach(n, w), shown.teach(n, w)) << n << "/" << w;
            // The sample shown had 500 + n here and the model now has 9000 + n. Finding 9000 + n
            // proves that reading the controls writes nothing to the spare word.
            EXPECT_EQ(model.teach(n, TeachWord::Spare), 9000 + n);
        }
    }
}

TEST_F(BindingTest, EveryControlExplainsItselfOnRightClick) {
    toolkit::Help help(dialogs);
    parameters.AttachHelp(help);
    groups.AttachHelp(help);
    // Both dynamic window limits share one text. The hold table is clicked on its viewport, since
    // that is the widget of a scroll area that receives the mouse.
    const std::vector<std::pair<QWidget*, QString>> cases = {
        {parameters.power, help::SlidePower},
        {parameters.powerMode, help::EditPmode},
        {parameters.average, help::EditAverage},
        {parameters.evaluationMode, help::EditEvalmode},
        {parameters.intLim, help::EditIntlim},
        {parameters.maxVecNo, help::EditMaxcolNo},
        {parameters.digitalOutmode, help::EditDigOutmode},
        {parameters.trigger, help::EditTrigger},
        {parameters.externTeach, help::EditExteach},
        {parameters.calculationMode, help::EditCalcmode},
        {parameters.dynWinLo, help::EditDynWinLoHi},
        {parameters.dynWinHi, help::EditDynWinLoHi},
        {parameters.ledMode, help::EditLedMode},
        {parameters.gain, help::EditGain},
        {parameters.integral, help::EditIntegral},
        {groups.colorGroup, help::EditColorGroups},
        {groups.holdTable->viewport(), help::EditGridHold},
        {groups.resetHoldValue, help::EditResetHold},
        {groups.resetGroupButton, help::ButtonResetGroupTable},
        {groups.resetHoldButton, help::ButtonResetHoldTable},
    };
    for (const auto& [control, text] : cases) {
        // Cleared for each control, so that one popup means one answer to this click and index 0
        // is the right one.
        dialogs.popups.clear();
        QTest::mouseClick(control, Qt::RightButton);
        ASSERT_EQ(dialogs.popups.size(), 1u) << control->metaObject()->className();
        EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("INFO!"));
        EXPECT_EQ(dialogs.popups[0].text, text);
    }
    // The group table has no help.
    dialogs.popups.clear();
    QTest::mouseClick(groups.groupTable->viewport(), Qt::RightButton);
    EXPECT_TRUE(dialogs.popups.empty());
    // The texts the callbacks only summarise begin as required.
    EXPECT_TRUE(help::EditDigOutmode.startsWith(
        "Select how to control the 5 digital outputs. \n\nBINARY: \n"));
    EXPECT_TRUE(help::EditExteach.startsWith(
        "Select external teach mode. \n\nOFF: No external teach. \n\n"));
    EXPECT_TRUE(help::EditTrigger.startsWith("Select the trigger mode for the sensor. \n\n"));
    EXPECT_TRUE(help::EditTrigger.endsWith("LED TRIG is green when the sensor is triggered."));
}

// Changing between 2D modes (0, 1) and 3D modes (2, 3) rearranges the last three columns; a change
// within one kind alters the labels only.
TEST_F(BindingTest, CalculationModeChangeConvertsTheGridAndRelabelsIt) {
    struct Case {
        int from, to;
        teach::GridRow before, after;
        QString column3;
    };
    // From 0 to 2, CTO 30 and INT 900 trade places, since the third column is now INT and the
    // fourth TOL; ITO 50 is dropped and the fifth column becomes 1. From 2 to 0 they trade back
    // and TOL 30 fills both CTO and ITO, so a round trip does not bring the 50 back.
    const std::vector<Case> cases = {
        {0, 2, {100, 200, 30, 900, 50}, {100, 200, 900, 30, 1}, "INT"},
        {2, 0, {100, 200, 900, 30, 1}, {100, 200, 30, 900, 30}, "CTO"},
        {0, 1, {100, 200, 30, 900, 50}, {100, 200, 30, 900, 50}, "siTO"},
        {3, 2, {100, 200, 900, 30, 1}, {100, 200, 900, 30, 1}, "INT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        // Sets up the old mode and a row that fits it, and brings the model along, before the
        // operator's change is played.
        panels.SetWord(Word::CalculationMode, static_cast<std::uint16_t>(c.from));
        panels.SetRow(9, c.before);
        session.ControlsToModel();
        // Read after the setup, so that only modelChanged signals from the mode change count.
        const int redrawsBefore = redraws;
        Choose(parameters.calculationMode, c.to);
        EXPECT_EQ(grid.Row(9), c.after);
        // Value columns count from 0 here, so 2 is the third column.
        EXPECT_EQ(grid.ValueLabel(2), c.column3);
        EXPECT_EQ(model.word(Word::CalculationMode), c.to);
        // No ControlsToModel() comes in between: the mode change itself has to carry the converted
        // row into the model, with a single modelChanged.
        EXPECT_EQ(model.teach(9, 2), c.after[2]);
        EXPECT_EQ(redraws, redrawsBefore + 1);
    }
}

TEST_F(BindingTest, GridColumnLabelsFollowTheCalculationMode) {
    // Mode 0 comes last, so its labels have to be put back after the other three modes have
    // replaced them.
    const std::vector<std::pair<int, QStringList>> cases = {
        {1, {"s", "i", "siTO", "M", "MTO"}},
        {2, {"X", "Y", "INT", "TOL", ""}},
        {3, {"s", "i", "M", "TOL", ""}},
        {0, {"X", "Y", "CTO", "INT", "ITO"}},
    };
    for (const auto& [mode, labels] : cases) {
        Choose(parameters.calculationMode, mode);
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(grid.ValueLabel(c), labels[c]) << "mode " << mode << " column " << c + 1;
    }
}

TEST_F(BindingTest, ResetButtonsAskFirst) {
    // Gives the reset something to undo: a group number, a red mark as a correction leaves it, and
    // a hold value other than the default.
    panels.SetCell(4, TeachWord::Group, 3);
    groups.groupTable->SetCellBackground(4, 0, toolkit::WordTable::kRed);
    groups.resetHoldValue->setValue(25);

    // Two scripted refusals, one for each button; both tables must then be as before.
    dialogs.confirmAnswers = {0, 0};
    groups.resetGroupButton->click();
    groups.resetHoldButton->click();
    EXPECT_EQ(groups.Group(4), 3);
    EXPECT_EQ(groups.Hold(5), kHoldDefault);

    // The script's refusals are used up, and these two clicks go through as confirmed.
    groups.resetGroupButton->click();
    groups.resetHoldButton->click();
    // Two refused and two confirmed questions: each click asks once, whatever the answer.
    ASSERT_EQ(dialogs.popups.size(), 4u);
    for (const auto& popup : dialogs.popups) {
        EXPECT_EQ(popup.kind, QStringLiteral("confirm"));
        EXPECT_EQ(popup.title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(popup.text, QStringLiteral("Do you really want to reset the table?"));
    }
    // The reset takes the red marks away together with the numbers.
    for (int n = 0; n < GroupPage::kGroupRows; ++n) {
        EXPECT_EQ(groups.Group(n), 0);
        EXPECT_EQ(groups.groupTable->CellBackground(n, 0), toolkit::WordTable::kWhite);
    }
    // Covers HOLD FAIL too: it is row 0 of the hold table, and vector n stands in row n + 1.
    for (int r = 0; r < GroupPage::kHoldRows; ++r)
        EXPECT_EQ(groups.Hold(r), 25) << r;
    // The model follows only at the next controls to model.
    EXPECT_EQ(model.word(Word::HoldFail), 10);
    EXPECT_EQ(model.teach(30, TeachWord::Hold), kHoldDefault);
    session.ControlsToModel();
    EXPECT_EQ(model.word(Word::HoldFail), 25);
    EXPECT_EQ(model.teach(30, TeachWord::Hold), 25);
}

// A value a control cannot show (out of its range, no such ring item) is the
// one the control shows, in the configuration and in the next controls to
// model.
TEST_F(BindingTest, ValuesTheControlsCannotShowAreTheOnesTheyShow) {
    // Starts from the current model, so the words set below are the only ones that can differ.
    ConfigurationModel incoming = model;
    incoming.word(Word::Average) = 0;   // the numeric starts at 1
    incoming.word(Word::MaxVecNo) = 40; // and ends at 31
    incoming.word(Word::LedMode) = 9;   // no such item: the ring keeps its value
    incoming.word(Word::IntLim) = 1234; // shown as it is
    // Read before ShowModel(), as the ring is expected to stay on this value when 9 is not among
    // its items.
    const std::uint16_t ledBefore = panels.word(Word::LedMode);
    panels.ShowModel(incoming);
    // WordValue() asks the control and panels.word() the configuration; both must report the
    // limited value, or the two would drift apart.
    EXPECT_EQ(parameters.WordValue(Word::Average), 1);
    EXPECT_EQ(panels.word(Word::Average), 1);
    EXPECT_EQ(panels.word(Word::MaxVecNo), 31);
    EXPECT_EQ(panels.word(Word::LedMode), ledBefore);
    EXPECT_EQ(panels.word(Word::IntLim), 1234);
    session.ControlsToModel();
    EXPECT_EQ(model.word(Word::Average), 1);
    EXPECT_EQ(model.word(Word::MaxVecNo), 31);
    EXPECT_EQ(model.word(Word::LedMode), ledBefore);
}

// A value above 65535 in the group or hold table is refused in a message
// once the editor has closed; the cell keeps its value.
TEST_F(BindingTest, GroupAndHoldTablesRefuseAValueAbove65535InAMessage) {
    // A table word has 16 bits. Cut down to them, 70000 would turn into 4464 (70000 - 65536), so
    // it must be refused, not stored.
    for (toolkit::WordTable* table : {groups.groupTable, groups.holdTable}) {
        dialogs.popups.clear();
        const int before = table->Value(5, 0);
        EXPECT_EQ(testsupport::EnterIntoCell(*table, 5, 0, QStringLiteral("70000")), before);
        // The message follows only after the editor has closed, so the event loop has to run
        // before the popups are counted.
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.popups.size(), 1u);
        EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("ATTENTION!"));
        EXPECT_EQ(dialogs.popups[0].text, toolkit::WordRefusedText(70000));
    }
}
