// The rules R1 to R6 through the controls' callbacks.
#include "binding_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

using namespace config;
using toolkit::WordTable;

namespace {

// Row label colours of vector n in the grid, group and hold tables and the
// table-attributes table must all equal the expected one.
void ExpectActiveRows(const WordTable& grid, const GroupPage& groups,
                      const teach::RowDescriptionTable& attributes, int active) {
    // With active 5, vectors 0 to 4 are green and the rest red; with 0 all are red. The hold table
    // is one row ahead because its row 0 is HOLD FAIL, which is not checked here.
    for (int n = 0; n < kTeachRows; ++n) {
        const std::uint32_t expected = n < active ? WordTable::kGreen : WordTable::kRed;
        EXPECT_EQ(grid.RowLabelColour(n), expected) << "grid row " << n;
        EXPECT_EQ(groups.groupTable->RowLabelColour(n), expected) << "group row " << n;
        EXPECT_EQ(groups.holdTable->RowLabelColour(n + 1), expected) << "hold row " << n + 1;
        EXPECT_EQ(attributes.RowLabelColour(n), expected) << "attributes row " << n;
    }
}

} // namespace

TEST_F(BindingTest, LedOffWithDyn1TurnsExternTeachOffAndDimsThePowerSection) {
    // DYN1 closes power mode and power but leaves the dynamic window open, so that the LED rule
    // below has something to close.
    Choose(parameters.externTeach, ExternTeach::Dyn1);
    EXPECT_FALSE(parameters.powerMode->isEnabled());
    EXPECT_FALSE(parameters.power->isEnabled());
    EXPECT_TRUE(parameters.dynWinLo->isEnabled());

    // LED OFF does more than dim: it sets extern teach to OFF, power mode to STAT and power to 0,
    // and the readout must follow. Then all four controls are closed.
    Choose(parameters.ledMode, LedMode::Off);
    EXPECT_EQ(parameters.WordValue(Word::ExternTeach), ExternTeach::Off);
    EXPECT_EQ(parameters.WordValue(Word::PowerMode), PowerMode::Stat);
    EXPECT_EQ(parameters.WordValue(Word::Power), 0);
    EXPECT_EQ(parameters.powerReadout->text(), QStringLiteral("0"));
    for (QWidget* dimmed : std::initializer_list<QWidget*>{
             parameters.powerMode, parameters.power, parameters.dynWinLo, parameters.dynWinHi})
        EXPECT_FALSE(dimmed->isEnabled());

    // The power mode is still STAT from the step before, so with the LED back on power opens and
    // the window limits stay closed.
    Choose(parameters.ledMode, LedMode::Dc);
    EXPECT_TRUE(parameters.powerMode->isEnabled());
    EXPECT_TRUE(parameters.power->isEnabled());
    EXPECT_FALSE(parameters.dynWinLo->isEnabled());
    // DYN turns it round: the window limits are open and the fixed power is closed.
    Choose(parameters.powerMode, PowerMode::Dyn);
    EXPECT_FALSE(parameters.power->isEnabled());
    EXPECT_TRUE(parameters.dynWinHi->isEnabled());
}

TEST_F(BindingTest, Col5ForcesFiveVectorsBinaryAndNoGroupsWithoutAMessage) {
    // Both values go against COL5, which has to bring 20 down to 5 and switch the groups off.
    panels.SetWord(Word::MaxVecNo, 20);
    panels.SetWord(Word::ColorGroup, 1);
    Choose(parameters.evaluationMode, EvaluationMode::Col5);

    // Unlike an entry above the MAXCOL limit, this correction comes without a message.
    EXPECT_EQ(Messages(), 0);
    EXPECT_EQ(parameters.WordValue(Word::MaxVecNo), 5);
    EXPECT_EQ(parameters.WordValue(Word::DigitalOutmode), DigitalOutmode::Binary);
    EXPECT_FALSE(groups.ColorGroupOn());
    // What COL5 dictates is closed to the operator as well, so the forced values cannot be changed
    // while it is on.
    for (QWidget* dimmed : std::initializer_list<QWidget*>{
             parameters.maxVecNo, parameters.digitalOutmode, groups.colorGroup, groups.groupTable,
             groups.resetGroupButton})
        EXPECT_FALSE(dimmed->isEnabled());
    EXPECT_TRUE(outputIndicators);
    EXPECT_FALSE(groupDisplayVisible);
    ExpectActiveRows(grid, groups, attributes.table(), 5);

    // Leaving COL5 opens the controls again and takes the output indicators away.
    Choose(parameters.evaluationMode, EvaluationMode::BestHit);
    EXPECT_FALSE(outputIndicators);
    EXPECT_TRUE(parameters.maxVecNo->isEnabled());
    EXPECT_TRUE(groups.groupTable->isEnabled());
}

TEST_F(BindingTest, MaxColLimitWithoutGroupsIsShownOnceAndApplied) {
    struct Case {
        std::uint16_t outmode;
        int entered;
        int expected;
        int messages;
    };
    // With direct outputs 12 is cut to 5 and reported, while 4 passes. With binary outputs the
    // full 31 passes, and 0 is allowed and leaves no active vector.
    for (const Case c :
         {Case{DigitalOutmode::DirectLo, 12, 5, 1}, Case{DigitalOutmode::DirectHi, 4, 4, 0},
          Case{DigitalOutmode::Binary, 31, 31, 0}, Case{DigitalOutmode::Binary, 0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "outmode " << c.outmode << " entered " << c.entered);
        dialogs.popups.clear();
        pagesBrought.clear();
        // A colour no rule uses, so that an untouched HOLD FAIL label can be told from one painted
        // red.
        groups.holdTable->SetRowLabelColour(0, 0x123456);
        // The output mode has to be in place first, since it decides the limit that the entry
        // below is checked against.
        panels.SetWord(Word::DigitalOutmode, c.outmode);
        // QSpinBox signals only a real change. After the first case leaves 5 in the box, the
        // entries 4, 31 and 0 each differ from the value before them, so the callback runs.
        parameters.maxVecNo->setValue(c.entered); // commits: CBF_EditMaxcolNo
        EXPECT_EQ(Messages(), c.messages);
        if (c.messages == 1) {
            EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("INFO!"));
            EXPECT_EQ(dialogs.popups[0].text, kMaxColTooHighText);
            // The message brings the page with the corrected control to the front, once.
            EXPECT_EQ(pagesBrought, std::vector<QWidget*>{&parameters});
        }
        EXPECT_EQ(parameters.WordValue(Word::MaxVecNo), c.expected);
        ExpectActiveRows(grid, groups, attributes.table(), c.expected);
        // HOLD FAIL turns green with vector 0 and is otherwise left as it was.
        EXPECT_EQ(groups.holdTable->RowLabelColour(0),
                  c.expected > 0 ? WordTable::kGreen : 0x123456u);
    }
}

TEST_F(BindingTest, GroupsAboveTheLimitBecomeZeroAndRedWithOneMessage) {
    struct Case {
        std::uint16_t outmode;
        std::vector<std::pair<int, std::uint16_t>> groups;
        std::vector<int> corrected;
    };
    // Binary outputs allow groups up to 30: 31 and 40 are corrected and 30 stays. Direct outputs
    // allow up to 4: 5 is corrected and 4 stays.
    const std::vector<Case> cases = {
        {DigitalOutmode::Binary, {{3, 31}, {7, 40}, {8, 30}}, {3, 7}},
        {DigitalOutmode::DirectLo, {{2, 4}, {5, 5}}, {5}},
        {DigitalOutmode::DirectHi, {{1, 4}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "outmode " << c.outmode);
        // Each case starts from an empty, unmarked table; values and red marks of the case before
        // would otherwise be counted again.
        for (int n = 0; n < GroupPage::kGroupRows; ++n)
            panels.SetCell(n, TeachWord::Group, 0);
        groups.MarkCorrectedGroups({}); // the cells white again
        Choose(parameters.digitalOutmode, c.outmode);
        // A click toggles the box, so it is clicked only when off; a second click would switch the
        // groups off for the later cases.
        if (!groups.ColorGroupOn())
            groups.colorGroup->click(); // CBF_EditColorGroups
        EXPECT_TRUE(groupDisplayVisible);
        // Forgets what the setup may have brought up, so that the counts below belong to the edit
        // alone.
        dialogs.popups.clear();
        pagesBrought.clear();
        // All pairs but the last are put in by SetCell(). With a single pair, as for DIRECT HI,
        // the loop does nothing.
        for (std::size_t i = 0; i + 1 < c.groups.size(); ++i)
            panels.SetCell(c.groups[i].first, TeachWord::Group, c.groups[i].second);
        // The last value arrives as an operator edit: CBF_EditGridGroups.
        groups.groupTable->item(c.groups.back().first, 0)
            ->setData(Qt::EditRole, c.groups.back().second);

        // The edit checks the whole table, not just its own cell: in the binary case 30 in row 8
        // is fine, yet rows 3 and 7 are corrected. Both corrections share one message.
        const bool any = !c.corrected.empty();
        EXPECT_EQ(Messages(), any ? 1 : 0);
        if (any) {
            EXPECT_EQ(dialogs.popups[0].text, kGroupTooHighText);
            EXPECT_EQ(pagesBrought, std::vector<QWidget*>{&groups});
        }
        // Goes over every row, so a mark on a row that was not corrected is found as well.
        for (int n = 0; n < GroupPage::kGroupRows; ++n) {
            const bool wasCorrected =
                std::find(c.corrected.begin(), c.corrected.end(), n) != c.corrected.end();
            EXPECT_EQ(groups.groupTable->CellBackground(n, 0),
                      wasCorrected ? WordTable::kRed : WordTable::kWhite)
                << n;
            if (wasCorrected) {
                EXPECT_EQ(groups.Group(n), 0) << n;
            }
        }
        // Values within the limit must come through the correction unchanged.
        for (const auto& [row, value] : c.groups) {
            if (std::find(c.corrected.begin(), c.corrected.end(), row) == c.corrected.end()) {
                EXPECT_EQ(groups.Group(row), value);
            }
        }
    }
    groups.colorGroup->click();
    EXPECT_FALSE(groupDisplayVisible);
}

TEST_F(BindingTest, ExternTeachLimitsTheTriggerRing) {
    // EXT2 closes the extern teach ring and SELF opens it again.
    Choose(parameters.trigger, Trigger::Ext2);
    EXPECT_FALSE(parameters.externTeach->isEnabled());
    Choose(parameters.trigger, Trigger::Self);
    EXPECT_TRUE(parameters.externTeach->isEnabled());
    Choose(parameters.trigger, Trigger::Ext2);
    // Opened by hand, because EXT2 has just closed the ring; this way extern teach can go ON while
    // the trigger is one that the shortened ring does not offer.
    parameters.externTeach->setEnabled(true);

    // EXT2 has no place among the two items left, so the trigger falls back to CONT.
    Choose(parameters.externTeach, ExternTeach::On);
    ASSERT_EQ(parameters.trigger->count(), 2);
    EXPECT_EQ(parameters.trigger->itemText(0), QStringLiteral("CONT"));
    EXPECT_EQ(parameters.trigger->itemText(1), QStringLiteral("SELF"));
    EXPECT_EQ(parameters.WordValue(Word::Trigger), Trigger::Cont);

    // All seven triggers return in code order, so that index and code agree again from 0 to 6.
    Choose(parameters.externTeach, ExternTeach::Off);
    const QStringList names = {"CONT", "SELF", "EXT1", "EXT2", "EXT3", "TRANS", "PARA"};
    ASSERT_EQ(parameters.trigger->count(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(parameters.trigger->itemText(i), names[i]);
        EXPECT_EQ(parameters.trigger->itemData(i).toInt(), i);
    }
    // A TRIGGER value set afterwards is shown again.
    session.ControlsToModel();
    model.word(Word::Trigger) = Trigger::Para;
    panels.ShowModel(model);
    EXPECT_EQ(parameters.WordValue(Word::Trigger), Trigger::Para);
    EXPECT_EQ(parameters.trigger->currentText(), QStringLiteral("PARA"));
}

TEST_F(BindingTest, OnlyParaKeepsTheParameterSetButtons) {
    struct Case {
        std::uint16_t trigger;
        bool setButtons, indicator, externTeach;
    };
    // Only PARA keeps the set buttons, only CONT goes without the trigger indicator, and of these
    // triggers only CONT and SELF leave extern teach open.
    for (const Case c :
         {Case{Trigger::Para, true, true, false}, Case{Trigger::Cont, false, false, true},
          Case{Trigger::Self, false, true, true}, Case{Trigger::Ext1, false, true, false},
          Case{Trigger::Trans, false, true, false}}) {
        SCOPED_TRACE(::testing::Message() << "trigger " << c.trigger);
        // Puts set 1 back in use for each case, as the case before may have closed the button and
        // returned to set 0.
        set1.setEnabled(true);
        set1.setChecked(true);
        session.SetParameterSet(1);
        Choose(parameters.trigger, c.trigger);
        EXPECT_EQ(set0.isEnabled(), c.setButtons);
        EXPECT_EQ(set1.isEnabled(), c.setButtons);
        EXPECT_EQ(triggerIndicator, c.indicator);
        EXPECT_EQ(parameters.externTeach->isEnabled(), c.externTeach);
        // Without PARA the session itself goes back to set 0, not just the buttons; with PARA the
        // choice of set 1 stays.
        EXPECT_EQ(session.parameterSet(), c.setButtons ? 1 : 0);
        EXPECT_EQ(set0.isChecked(), !c.setButtons);
        EXPECT_EQ(set1.isChecked(), c.setButtons);
    }
}

TEST_F(BindingTest, PanelStateRefreshAppliesTheRulesToLoadedValues) {
    // These words are written straight into the model, as loaded values are, so no control's
    // callback has run for them.
    model.word(Word::EvaluationMode) = EvaluationMode::MinDist;
    model.word(Word::CalculationMode) = CalculationMode::XyInt3D;
    model.word(Word::MaxVecNo) = 3;
    model.word(Word::Trigger) = Trigger::Ext1;
    panels.ShowModel(model);
    int labels = 0;
    // Connected after ShowModel(), so that the count takes in only what RefreshPanelState() sets
    // off.
    QObject::connect(&panels, &session::PanelConfiguration::rulesApplied, &panels,
                     [&labels](const config::RuleEffects& effects) {
                         labels += effects.teachPanelLabels ? 1 : 0;
                     });
    panels.RefreshPanelState();
    EXPECT_EQ(grid.ValueLabel(3), QStringLiteral("TOL"));
    EXPECT_FALSE(grid.ColumnEditable(3)); // MIN DIST closes TOL in 3D
    EXPECT_TRUE(grid.ColumnEditable(2));
    EXPECT_FALSE(parameters.externTeach->isEnabled());
    EXPECT_FALSE(set0.isEnabled());
    ExpectActiveRows(grid, groups, attributes.table(), 3);
    // One refresh hands out the teach panel labels once, even though several rules have something
    // to do.
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(Messages(), 0);
}

// Column 5 is ITO/MTO in the 2D modes; in the 3D modes it has no label and
// only carries the 1 a teach writes, so the operator cannot type into it.
TEST_F(BindingTest, TheFifthGridColumnIsOpenOnlyInThe2DModes) {
    struct Case {
        int mode;
        const char* label;
        bool editable;
    };
    // The last case returns to a 2D mode, to show that the column opens again after the 3D modes
    // have closed it.
    for (const Case c :
         {Case{CalculationMode::XyInt2D, "ITO", true}, Case{CalculationMode::SiM2D, "MTO", true},
          Case{CalculationMode::XyInt3D, "", false}, Case{CalculationMode::SiM3D, "", false},
          Case{CalculationMode::XyInt2D, "ITO", true}}) {
        SCOPED_TRACE(::testing::Message() << "calculation mode " << c.mode);
        Choose(parameters.calculationMode, c.mode);
        EXPECT_EQ(grid.ValueLabel(4), QString::fromLatin1(c.label));
        EXPECT_EQ(grid.ColumnEditable(4), c.editable);
        // The cell's own flags decide whether an editor opens, so they have to agree with what
        // ColumnEditable() reports.
        EXPECT_EQ(bool(grid.item(0, 4)->flags() & Qt::ItemIsEditable), c.editable);
        // The fourth column stays open in all these modes; closing it in 3D takes MIN DIST, which
        // is not chosen here.
        EXPECT_TRUE(grid.ColumnEditable(3));
    }
    EXPECT_EQ(Messages(), 0);
}
