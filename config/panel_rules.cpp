#include "config/panel_rules.h"

namespace config {

// Power section: LED MODE, EXTERN TEACH and POWER MODE decide which of
// POWER, POWER MODE and the dynamic window are usable.
void ApplyPowerRule(ConfigurationModel& panels, RuleEffects& effects) {
    const std::uint16_t externTeach = panels.word(Word::ExternTeach);
    if (panels.word(Word::LedMode) == LedMode::Off) {
        if (externTeach == ExternTeach::Dyn1)
            panels.word(Word::ExternTeach) = ExternTeach::Off;
        panels.word(Word::PowerMode) = PowerMode::Stat;
        effects.powerModeEnabled = false;
        panels.word(Word::Power) = 0;
        effects.powerEnabled = false;
        effects.dynWinEnabled = false;
        return;
    }
    if (externTeach == ExternTeach::Stat1) {
        panels.word(Word::PowerMode) = PowerMode::Stat;
        effects.powerModeEnabled = false;
        effects.powerEnabled = true;
        effects.dynWinEnabled = false;
    } else if (externTeach == ExternTeach::Dyn1) {
        panels.word(Word::PowerMode) = PowerMode::Stat;
        effects.powerModeEnabled = false;
        effects.powerEnabled = false;
        effects.dynWinEnabled = true;
    } else {
        effects.powerModeEnabled = true;
        effects.powerEnabled = true;
    }
    if (externTeach == ExternTeach::Dyn1)
        return;
    const bool dynamic = panels.word(Word::PowerMode) == PowerMode::Dyn;
    effects.powerEnabled = !dynamic;
    effects.dynWinEnabled = dynamic;
}

namespace {

// In MIN DIST the teach functions write a fixed colour tolerance, so that
// column (CTO/siTO in 2D, TOL in 3D) is closed for input; otherwise both
// tolerance-bearing columns 3 and 4 are open. In the 3D modes column 5 has
// no label and only carries the 1 a teach writes: it is closed for input
// there, and open as ITO/MTO in the 2D modes.
std::array<bool, 3> ToleranceColumnsEditable(const ConfigurationModel& panels) {
    const bool is3D = CalculationMode::Is3D(panels.word(Word::CalculationMode));
    std::array<bool, 3> editable{true, true, !is3D}; // columns 3, 4 and 5
    if (panels.word(Word::EvaluationMode) == EvaluationMode::MinDist)
        editable[is3D ? 1 : 0] = false;
    return editable;
}

} // namespace

// Evaluation mode: the grid's tolerance columns, COL5 with its forced
// values, and the signal labels.
void ApplyEvaluationModeRule(ConfigurationModel& panels, RuleEffects& effects) {
    effects.toleranceColumnsEditable = ToleranceColumnsEditable(panels);
    const bool col5 = panels.word(Word::EvaluationMode) == EvaluationMode::Col5;
    effects.outputIndicators = col5;
    if (col5) {
        panels.word(Word::ColorGroup) = 0;
        effects.groupControlsEnabled = false;
        effects.groupDisplayShown = false;
        effects.bigGroupDisplayHidden = true;
        panels.word(Word::MaxVecNo) = 5;
        panels.word(Word::DigitalOutmode) = DigitalOutmode::Binary;
        effects.limitControlsEnabled = false;
        ApplyLimitsRule(panels, effects);
    } else {
        effects.limitControlsEnabled = true;
        effects.groupControlsEnabled = true;
    }
    effects.signalLabels = panels.word(Word::CalculationMode);
}

// External teach other than OFF allows only the TRIGGER items CONT and SELF.
void ApplyExternalTeachRule(ConfigurationModel& panels, RuleEffects& effects) {
    if (panels.word(Word::ExternTeach) != ExternTeach::Off) {
        if (panels.word(Word::Trigger) > Trigger::Self)
            panels.word(Word::Trigger) = Trigger::Cont;
        effects.triggerRingFull = false;
        return;
    }
    effects.triggerRingFull = true;
}

// Trigger: EXTERN TEACH usable with CONT and SELF, the trigger indicator,
// and the parameter set buttons only with PARA.
void ApplyTriggerRule(ConfigurationModel& panels, RuleEffects& effects) {
    const std::uint16_t trigger = panels.word(Word::Trigger);
    if (trigger == Trigger::Cont || trigger == Trigger::Self) {
        effects.externTeachEnabled = true;
    } else {
        panels.word(Word::ExternTeach) = ExternTeach::Off;
        effects.externTeachEnabled = false;
    }
    effects.triggerIndicatorShown = trigger != Trigger::Cont;
    effects.parameterSetButtonsEnabled = trigger == Trigger::Para;
}

// Colour groups: the data panel's group display follows COLOR GROUP.
void ApplyColourGroupRule(ConfigurationModel& panels, RuleEffects& effects) {
    const bool on = panels.word(Word::ColorGroup) != 0;
    effects.groupDisplayShown = on;
    if (!on)
        effects.bigGroupDisplayHidden = true;
}

// Limits of MAX VEC NO and the groups, then the active rows.
void ApplyLimitsRule(ConfigurationModel& panels, RuleEffects& effects) {
    const bool binary = panels.word(Word::DigitalOutmode) == DigitalOutmode::Binary;
    if (panels.word(Word::ColorGroup) == 0) {
        const std::uint16_t limit = binary ? 31 : 5;
        if (panels.word(Word::MaxVecNo) > limit) {
            effects.notices.push_back(RuleNotice::MaxColTooHigh);
            panels.word(Word::MaxVecNo) = limit;
        }
    } else {
        const std::uint16_t limit = binary ? 30 : 4;
        std::vector<int> corrected;
        for (int n = 0; n < kTeachRows; ++n) {
            if (panels.teach(n, TeachWord::Group) > limit) {
                panels.teach(n, TeachWord::Group) = 0;
                corrected.push_back(n);
            }
        }
        if (!corrected.empty())
            effects.notices.push_back(RuleNotice::GroupTooHigh);
        effects.correctedGroups = std::move(corrected);
    }
    effects.activeRows = panels.word(Word::MaxVecNo);
}

RuleEffects RefreshPanelState(ConfigurationModel& panels) {
    RuleEffects effects;
    ApplyPowerRule(panels, effects);
    ApplyEvaluationModeRule(panels, effects);
    effects.calculationModeLabels = panels.word(Word::CalculationMode);
    ApplyExternalTeachRule(panels, effects);
    ApplyTriggerRule(panels, effects);
    ApplyColourGroupRule(panels, effects);
    ApplyLimitsRule(panels, effects);
    effects.teachPanelLabels = true;
    return effects;
}

RuleEffects RulesAfterWordEdit(ConfigurationModel& panels, int word) {
    RuleEffects effects;
    switch (word) {
    case Word::PowerMode:
    case Word::LedMode:
        ApplyPowerRule(panels, effects);
        break;
    case Word::ExternTeach:
        ApplyExternalTeachRule(panels, effects);
        ApplyPowerRule(panels, effects);
        break;
    case Word::Trigger:
        ApplyTriggerRule(panels, effects);
        break;
    case Word::EvaluationMode:
        ApplyEvaluationModeRule(panels, effects);
        effects.teachPanelLabels = true;
        break;
    case Word::CalculationMode:
        effects.calculationModeLabels = panels.word(Word::CalculationMode);
        ApplyEvaluationModeRule(panels, effects);
        effects.teachPanelLabels = true;
        break;
    case Word::MaxVecNo:
    case Word::DigitalOutmode:
        ApplyLimitsRule(panels, effects);
        break;
    case Word::ColorGroup:
        ApplyColourGroupRule(panels, effects);
        ApplyLimitsRule(panels, effects);
        break;
    default:
        break;
    }
    return effects;
}

RuleEffects RulesAfterGroupEdit(ConfigurationModel& panels) {
    RuleEffects effects;
    ApplyLimitsRule(panels, effects);
    return effects;
}

} // namespace config
