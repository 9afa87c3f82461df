// The rules R1 to R6 as functions on the panels' values, without widgets:
// what each rule forces and what it decides for the controls, the rules an
// edit of each word runs, and the order of the panel state refresh.
#include "config/panel_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace config;

namespace {

// Starts from the parameter file's defaults, so each test sets only the words its rule reads. The
// defaults have POWER 500 and COLOR GROUP 0, and several expectations below rest on that.
ConfigurationModel Panels() {
    ConfigurationModel panels;
    panels.block = kParameterFileDefaults;
    return panels;
}

} // namespace

// LED MODE is looked at first, then EXTERN TEACH, and POWER MODE only when neither has decided.
// The fields ending in After are the words the rule may rewrite; the three flags say which
// controls stay usable.
TEST(PowerRule, LedModeAndExternTeachDecideThePowerSection) {
    struct Case {
        std::uint16_t led, externTeach, powerMode;
        std::uint16_t externTeachAfter, powerModeAfter, powerAfter;
        bool powerModeEnabled, powerEnabled, dynWinEnabled;
    };
    const Case cases[] = {
        // LED OFF: STAT, no power, everything dimmed; DYN1 turns external teach off.
        {LedMode::Off, ExternTeach::Dyn1, PowerMode::Dyn, ExternTeach::Off, PowerMode::Stat, 0,
         false, false, false},
        {LedMode::Off, ExternTeach::On, PowerMode::Stat, ExternTeach::On, PowerMode::Stat, 0, false,
         false, false},
        // STAT1 forces STAT with POWER usable, DYN1 forces STAT with the window usable.
        {LedMode::Dc, ExternTeach::Stat1, PowerMode::Dyn, ExternTeach::Stat1, PowerMode::Stat, 500,
         false, true, false},
        {LedMode::Ac, ExternTeach::Dyn1, PowerMode::Dyn, ExternTeach::Dyn1, PowerMode::Stat, 500,
         false, false, true},
        // Otherwise POWER MODE chooses between POWER and the window.
        {LedMode::Pulse, ExternTeach::Off, PowerMode::Dyn, ExternTeach::Off, PowerMode::Dyn, 500,
         true, false, true},
        {LedMode::Dc, ExternTeach::On, PowerMode::Stat, ExternTeach::On, PowerMode::Stat, 500, true,
         true, false},
    };
    // POWER starts at its default of 500, so 500 afterwards means the rule left it alone, and 0
    // shows up only with the LED off.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "led " << c.led << " extern teach " << c.externTeach
                                          << " power mode " << c.powerMode);
        ConfigurationModel panels = Panels();
        panels.word(Word::LedMode) = c.led;
        panels.word(Word::ExternTeach) = c.externTeach;
        panels.word(Word::PowerMode) = c.powerMode;
        RuleEffects effects;
        ApplyPowerRule(panels, effects);
        EXPECT_EQ(panels.word(Word::ExternTeach), c.externTeachAfter);
        EXPECT_EQ(panels.word(Word::PowerMode), c.powerModeAfter);
        EXPECT_EQ(panels.word(Word::Power), c.powerAfter);
        EXPECT_EQ(effects.powerModeEnabled, c.powerModeEnabled);
        // The effect is an optional, and an unset one equals neither true nor false. The
        // comparison therefore also proves that the rule made a decision, not just that it did not
        // enable the control.
        EXPECT_EQ(effects.powerEnabled, c.powerEnabled);
        EXPECT_EQ(effects.dynWinEnabled, c.dynWinEnabled);
    }
}

// Which columns are open depends on both modes together. MIN DIST closes column 3 in the 2D mode
// but leaves only column 3 open in the 3D one; FIRST HIT with a 3D mode closes column 5. COL5
// opens all three and takes over the outputs.
TEST(EvaluationModeRule, ToleranceColumnsAndCol5) {
    struct Case {
        std::uint16_t evaluation, calculation;
        std::array<bool, 3> columns; // 3, 4, 5 open for input
        bool col5;
    };
    const Case cases[] = {
        {EvaluationMode::BestHit, CalculationMode::XyInt2D, {true, true, true}, false},
        {EvaluationMode::MinDist, CalculationMode::SiM2D, {false, true, true}, false},
        {EvaluationMode::MinDist, CalculationMode::XyInt3D, {true, false, false}, false},
        {EvaluationMode::FirstHit, CalculationMode::SiM3D, {true, true, false}, false},
        {EvaluationMode::Col5, CalculationMode::XyInt2D, {true, true, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "evaluation " << c.evaluation << " calculation " << c.calculation);
        ConfigurationModel panels = Panels();
        panels.word(Word::EvaluationMode) = c.evaluation;
        panels.word(Word::CalculationMode) = c.calculation;
        // The three start values all differ from what COL5 forces (5, no groups, BINARY), so the
        // checks below show both that COL5 changes them and that the other modes do not.
        panels.word(Word::MaxVecNo) = 20;
        panels.word(Word::ColorGroup) = 1;
        panels.word(Word::DigitalOutmode) = DigitalOutmode::DirectHi;
        RuleEffects effects;
        ApplyEvaluationModeRule(panels, effects);
        EXPECT_EQ(effects.toleranceColumnsEditable, c.columns);
        EXPECT_EQ(effects.outputIndicators, c.col5);
        // The labels follow the calculation mode in each row, COL5 included.
        EXPECT_EQ(effects.signalLabels, c.calculation);
        EXPECT_EQ(effects.limitControlsEnabled, !c.col5);
        EXPECT_EQ(effects.groupControlsEnabled, !c.col5);
        EXPECT_EQ(effects.bigGroupDisplayHidden, c.col5);
        // COL5: five vectors, BINARY, no groups, and R6 with them (no message).
        EXPECT_EQ(panels.word(Word::MaxVecNo), c.col5 ? 5 : 20);
        EXPECT_EQ(panels.word(Word::DigitalOutmode),
                  c.col5 ? DigitalOutmode::Binary : DigitalOutmode::DirectHi);
        EXPECT_EQ(panels.word(Word::ColorGroup), c.col5 ? 0 : 1);
        // Only COL5 goes on to the limits rule, which is what sets activeRows; in the other modes
        // it stays unset so that the caller leaves the rows alone.
        EXPECT_EQ(effects.activeRows, c.col5 ? std::optional<int>(5) : std::nullopt);
        // Going from 20 to 5 vectors is no correction to report: the value is forced first, and 5
        // is within the limit when R6 looks at it.
        EXPECT_TRUE(effects.notices.empty());
    }
}

// Both rules run on the same panels and the same effects, R3 first, so R4 sees the trigger that R3
// may have changed. In the first row EXT2 becomes CONT because external teach is on, and R4 then
// finds nothing to turn off.
TEST(TriggerRules, ExternTeachLimitsTheTriggerAndTheTriggerLimitsExternTeach) {
    struct Case {
        std::uint16_t externTeach, trigger;
        std::uint16_t triggerAfterR3;
        bool ringFull;
        std::uint16_t externTeachAfterR4;
        bool externTeachEnabled, indicator, setButtons;
    };
    const Case cases[] = {
        {ExternTeach::On, Trigger::Ext2, Trigger::Cont, false, ExternTeach::On, true, false, false},
        {ExternTeach::Stat1, Trigger::Self, Trigger::Self, false, ExternTeach::Stat1, true, true,
         false},
        {ExternTeach::Off, Trigger::Para, Trigger::Para, true, ExternTeach::Off, false, true, true},
        {ExternTeach::Off, Trigger::Trans, Trigger::Trans, true, ExternTeach::Off, false, true,
         false},
        {ExternTeach::Off, Trigger::Cont, Trigger::Cont, true, ExternTeach::Off, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "extern teach " << c.externTeach << " trigger " << c.trigger);
        ConfigurationModel panels = Panels();
        panels.word(Word::ExternTeach) = c.externTeach;
        panels.word(Word::Trigger) = c.trigger;
        RuleEffects effects;
        ApplyExternalTeachRule(panels, effects);
        EXPECT_EQ(panels.word(Word::Trigger), c.triggerAfterR3);
        // The full trigger ring is offered only while external teach is off; otherwise the choice
        // is limited to what R3 would let stand.
        EXPECT_EQ(effects.triggerRingFull, c.ringFull);
        ApplyTriggerRule(panels, effects);
        EXPECT_EQ(panels.word(Word::ExternTeach), c.externTeachAfterR4);
        EXPECT_EQ(effects.externTeachEnabled, c.externTeachEnabled);
        // Shown for each trigger but CONT. It goes by the trigger after R3, hence false in the
        // first row although EXT2 was set.
        EXPECT_EQ(effects.triggerIndicatorShown, c.indicator);
        EXPECT_EQ(effects.parameterSetButtonsEnabled, c.setButtons);
    }
    // A trigger other than CONT and SELF turns external teach off.
    ConfigurationModel panels = Panels();
    panels.word(Word::ExternTeach) = ExternTeach::Dyn1;
    // The same kind of pair as in the first row, but without R3 before it: now external teach
    // gives way and the trigger stays. Whichever rule runs first decides which of the two words
    // survives.
    panels.word(Word::Trigger) = Trigger::Ext1;
    RuleEffects effects;
    ApplyTriggerRule(panels, effects);
    EXPECT_EQ(panels.word(Word::ExternTeach), ExternTeach::Off);
    EXPECT_EQ(effects.externTeachEnabled, false);
}

// COLOR GROUP selects what is checked. At 0 it is MAX VEC NO, cut to the limit of the output mode:
// 12 with DIRECT becomes 5. At 1 it is the group cells, which are set to 0 when too high, while
// MAX VEC NO stays at 31 even with DIRECT.
TEST(LimitsRule, MaxColAndGroupsAboveTheirLimitsAreCorrectedWithOneNotice) {
    struct Case {
        std::uint16_t colourGroup, outmode, maxVecNo;
        std::vector<std::pair<int, std::uint16_t>> groups;
        std::uint16_t maxVecNoAfter;
        // Unset means the groups were not checked at all; an empty list means they were checked
        // and all were within the limit.
        std::optional<std::vector<int>> corrected;
        std::vector<RuleNotice> notices;
    };
    // The highest group allowed is 30 with BINARY and 4 with DIRECT, as the rows with 30 against
    // 31 and 4 against 5 show. Two groups corrected in one pass still give a single notice.
    const Case cases[] = {
        {0, DigitalOutmode::DirectLo, 12, {{3, 40}}, 5, std::nullopt, {RuleNotice::MaxColTooHigh}},
        {0, DigitalOutmode::DirectHi, 5, {}, 5, std::nullopt, {}},
        {0, DigitalOutmode::Binary, 31, {}, 31, std::nullopt, {}},
        {1,
         DigitalOutmode::Binary,
         31,
         {{3, 31}, {7, 40}, {8, 30}},
         31,
         std::vector<int>{3, 7},
         {RuleNotice::GroupTooHigh}},
        {1,
         DigitalOutmode::DirectLo,
         31,
         {{2, 4}, {5, 5}},
         31,
         std::vector<int>{5},
         {RuleNotice::GroupTooHigh}},
        {1, DigitalOutmode::DirectHi, 0, {{1, 4}}, 0, std::vector<int>{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "colour group " << c.colourGroup << " outmode "
                                          << c.outmode << " max " << c.maxVecNo);
        ConfigurationModel panels = Panels();
        panels.word(Word::ColorGroup) = c.colourGroup;
        panels.word(Word::DigitalOutmode) = c.outmode;
        panels.word(Word::MaxVecNo) = c.maxVecNo;
        for (const auto& [row, group] : c.groups)
            panels.teach(row, TeachWord::Group) = group;
        RuleEffects effects;
        ApplyLimitsRule(panels, effects);
        EXPECT_EQ(panels.word(Word::MaxVecNo), c.maxVecNoAfter);
        // The rows shown follow the corrected value, not the one entered.
        EXPECT_EQ(effects.activeRows, c.maxVecNoAfter);
        EXPECT_EQ(effects.correctedGroups, c.corrected);
        EXPECT_EQ(effects.notices, c.notices);
        // Each cell set up above must be either 0, if its row is in the corrected list, or exactly
        // as it was, so a cell changed without being reported fails here.
        for (const auto& [row, group] : c.groups) {
            const bool wasCorrected =
                c.corrected &&
                std::find(c.corrected->begin(), c.corrected->end(), row) != c.corrected->end();
            // Without colour groups the group cells are left as they are.
            EXPECT_EQ(panels.teach(row, TeachWord::Group), wasCorrected ? 0 : group) << row;
        }
    }
}

// The two fields are opposites: one shows the group display, the other hides the big one, and both
// must be set for either value.
TEST(ColourGroupRule, TheGroupDisplayFollowsColorGroup) {
    for (std::uint16_t on : {1, 0}) {
        ConfigurationModel panels = Panels();
        panels.word(Word::ColorGroup) = on;
        RuleEffects effects;
        ApplyColourGroupRule(panels, effects);
        EXPECT_EQ(effects.groupDisplayShown, on != 0);
        EXPECT_EQ(effects.bigGroupDisplayHidden, on == 0);
    }
}

// Each word's callback runs its own rules: the fields of the others stay unset.
TEST(RulesAfterWordEdit, EachWordRunsTheRulesOfItsCallback) {
    // Each flag stands for one field that a certain rule sets, so a field with a value is the
    // trace that its rule ran. What the rules decide is checked in the tests above; only the
    // choice of rules matters here.
    struct Case {
        int word;
        bool power, evaluation, trigger, ring, limits, groupDisplay, labels, teachPanel;
    };
    // EXTERN TEACH runs the power rule and R3 but not R4, and TRIGGER runs R4 but not R3. Running
    // both after one edit would let the other word overrule the one just entered. POWER and GAIN
    // run no rule.
    const Case cases[] = {
        {Word::Power, false, false, false, false, false, false, false, false},
        {Word::Gain, false, false, false, false, false, false, false, false},
        {Word::PowerMode, true, false, false, false, false, false, false, false},
        {Word::LedMode, true, false, false, false, false, false, false, false},
        {Word::ExternTeach, true, false, false, true, false, false, false, false},
        {Word::Trigger, false, false, true, false, false, false, false, false},
        {Word::EvaluationMode, false, true, false, false, false, false, false, true},
        {Word::CalculationMode, false, true, false, false, false, false, true, true},
        {Word::MaxVecNo, false, false, false, false, true, false, false, false},
        {Word::DigitalOutmode, false, false, false, false, true, false, false, false},
        {Word::ColorGroup, false, false, false, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "word " << c.word);
        // A new model for each word, because a rule may rewrite panels and so change what the next
        // word would meet.
        ConfigurationModel panels = Panels();
        const RuleEffects effects = RulesAfterWordEdit(panels, c.word);
        EXPECT_EQ(effects.powerEnabled.has_value(), c.power);
        EXPECT_EQ(effects.outputIndicators.has_value(), c.evaluation);
        EXPECT_EQ(effects.triggerIndicatorShown.has_value(), c.trigger);
        EXPECT_EQ(effects.triggerRingFull.has_value(), c.ring);
        EXPECT_EQ(effects.activeRows.has_value(), c.limits);
        EXPECT_EQ(effects.groupDisplayShown.has_value(), c.groupDisplay);
        EXPECT_EQ(effects.calculationModeLabels.has_value(), c.labels);
        // A plain flag, not an optional, so its value is compared directly.
        EXPECT_EQ(effects.teachPanelLabels, c.teachPanel);
    }
    ConfigurationModel panels = Panels();
    // Editing a group cell has its own entry point and runs the limits rule as well, seen by the
    // activeRows it sets.
    EXPECT_EQ(RulesAfterGroupEdit(panels).activeRows, panels.word(Word::MaxVecNo));
}

// R3 runs before R4: with DYN1 the trigger becomes CONT first, so that R4
// keeps external teach; the power section is DYN1's.
TEST(RefreshPanelState, RunsEveryRuleInItsOrder) {
    // Only four words are set, each to a value whose effect can be told from the defaults: 3D
    // labels, three active rows, and a pair of external teach and trigger that comes out
    // differently if the rules run in another order.
    ConfigurationModel panels = Panels();
    panels.word(Word::ExternTeach) = ExternTeach::Dyn1;
    panels.word(Word::Trigger) = Trigger::Ext1;
    panels.word(Word::CalculationMode) = CalculationMode::SiM3D;
    panels.word(Word::MaxVecNo) = 3;
    const RuleEffects effects = RefreshPanelState(panels);
    EXPECT_EQ(panels.word(Word::Trigger), Trigger::Cont);
    EXPECT_EQ(panels.word(Word::ExternTeach), ExternTeach::Dyn1);
    EXPECT_EQ(effects.externTeachEnabled, true);
    // False because the trigger is already CONT when R4 runs; with EXT1 still in place it would be
    // shown.
    EXPECT_EQ(effects.triggerIndicatorShown, false);
    EXPECT_EQ(effects.triggerRingFull, false);
    EXPECT_EQ(effects.powerEnabled, false);
    EXPECT_EQ(effects.dynWinEnabled, true);
    EXPECT_EQ(effects.calculationModeLabels, CalculationMode::SiM3D);
    EXPECT_EQ(effects.signalLabels, CalculationMode::SiM3D);
    // COLOR GROUP is still at its default of 0, so the limits rule checks MAX VEC NO here; 3 is
    // within the limit and gives no notice.
    EXPECT_EQ(effects.groupDisplayShown, false);
    EXPECT_EQ(effects.activeRows, 3);
    EXPECT_TRUE(effects.teachPanelLabels);
    EXPECT_TRUE(effects.notices.empty());
}
