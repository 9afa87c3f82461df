// The rules R1 to R6 between the values the configuration panels hold, as
// pure functions: a rule reads the panels' values, corrects the ones it
// forces in place and records what it decides for the controls it governs.
// The pages apply the decisions to their own widgets.
#pragma once

#include "config/parameter_model.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace config {

inline const QString kMaxColTooHighText =
    "ATTENTION! \n\nMAXCOL-No. is too high. \n\nIf color group is disabled and OUMODE=DIRECT LO "
    "or \nDIRECT HI, the maximum number is 5. \nIf OUTMODE=BINARY, the maximum number is 31. "
    "\n\nIf color group is enabled, the maximum number is 31. \n\nMAXCOL-No. will be set to "
    "maximum value.";
inline const QString kGroupTooHighText =
    "ATTENTION! \nIf OUTMODE=DIRECT HI or DIRECT LO: \n5 groups are possible! GROUP 0,1,2,3,4. "
    "\nIf OUTMODE=BINARY: \n31 groups are possible. GROUP 0,1,2.....30. \n\n Cell will be set to "
    "0.";

// The limit messages a rule shows, each on its page.
enum class RuleNotice {
    MaxColTooHigh, // on the parameter page
    GroupTooHigh,  // on the group page
};

// What the rules that ran decided for the controls. An unset field: no rule
// that ran governs that control, it stays as it is. Where two rules set the
// same field, the later one's decision stands, as it would on a widget.
struct RuleEffects {
    // R1: POWER MODE, POWER with its readout, DYNWIN LO and HI usable.
    std::optional<bool> powerModeEnabled;
    std::optional<bool> powerEnabled;
    std::optional<bool> dynWinEnabled;
    // R2: COL5 shows the output indicators in place of the colour number and
    // delta C; MAXCOL-No. and DIGITAL OUTMODE usable.
    std::optional<bool> outputIndicators;
    std::optional<bool> limitControlsEnabled;
    // R2: COLOR GROUP, the group table and its reset button usable.
    std::optional<bool> groupControlsEnabled;
    // R2 and R5: the data panel's group display; the big group display hidden.
    std::optional<bool> groupDisplayShown;
    bool bigGroupDisplayHidden = false;
    // R2: the signal displays labelled for this calculation mode.
    std::optional<int> signalLabels;
    // R2: the teach grid's value columns 3 to 5 open for input.
    std::optional<std::array<bool, 3>> toleranceColumnsEditable;
    // The calculation mode the grid's columns and the views are labelled for.
    std::optional<int> calculationModeLabels;
    // R3: the TRIGGER ring offers all seven items, or CONT and SELF only.
    std::optional<bool> triggerRingFull;
    // R4: EXTERN TEACH usable, the trigger indicator, the set buttons usable
    // (not usable: set 0 is in force).
    std::optional<bool> externTeachEnabled;
    std::optional<bool> triggerIndicatorShown;
    std::optional<bool> parameterSetButtonsEnabled;
    // R6: the rows below this number are active (labels green, else red).
    std::optional<int> activeRows;
    // R6 with colour groups: the vectors whose group was set to 0 (their
    // cells red, every other group cell white).
    std::optional<std::vector<int>> correctedGroups;
    // The mean-value panel's labels follow the modes.
    bool teachPanelLabels = false;
    // The messages, in the order they come.
    std::vector<RuleNotice> notices;
};

// Each rule on the panels' values: the words forced are corrected in place.
void ApplyPowerRule(ConfigurationModel& panels, RuleEffects& effects);          // R1
void ApplyEvaluationModeRule(ConfigurationModel& panels, RuleEffects& effects); // R2
void ApplyExternalTeachRule(ConfigurationModel& panels, RuleEffects& effects);  // R3
void ApplyTriggerRule(ConfigurationModel& panels, RuleEffects& effects);        // R4
void ApplyColourGroupRule(ConfigurationModel& panels, RuleEffects& effects);    // R5
void ApplyLimitsRule(ConfigurationModel& panels, RuleEffects& effects);         // R6

// The panel state refresh after new values: R1, R2, the calculation mode's
// labels, R3, R4, R5, R6 and the teach panel labels.
RuleEffects RefreshPanelState(ConfigurationModel& panels);

// The rules the operator's change of a parameter word runs (its control's
// callback); none for the words without one. A change of CALCULATION MODE
// also converts the teach layout from the mode before, which it leaves to
// its caller.
RuleEffects RulesAfterWordEdit(ConfigurationModel& panels, int word);
// The rules after an edit of a GROUP cell of the group table.
RuleEffects RulesAfterGroupEdit(ConfigurationModel& panels);

} // namespace config
