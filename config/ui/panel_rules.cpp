// The rules R1 to R6 between parameter values. Each rule reads the controls
// it examines into the model, then sets, dims or relabels controls; a value
// forced onto a control reaches the model at the next controls to model.
#include "config/ui/group_page.h"
#include "config/ui/parameter_binding.h"
#include "config/ui/parameter_page.h"
#include "toolkit/dialogs.h"
#include "toolkit/word_table.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace config {

namespace {

constexpr int kFirstTriggerOptional = 2; // ring position of EXT1

void SetDynWinEnabled(ParameterPage& page, bool enabled) {
    page.dynWinLo->setEnabled(enabled);
    page.dynWinHi->setEnabled(enabled);
}

void SetPowerEnabled(ParameterPage& page, bool enabled) {
    page.power->setEnabled(enabled);
    page.powerReadout->setEnabled(enabled);
}

} // namespace

// Power section: LED MODE, EXTERN TEACH and POWER MODE decide which of
// POWER, POWER MODE and the dynamic window are usable.
void ParameterBinding::ApplyPowerRule() {
    ReadWord(Word::PowerMode);
    ReadWord(Word::LedMode);
    ReadWord(Word::ExternTeach);
    const std::uint16_t externTeach = model_.word(Word::ExternTeach);
    ParameterPage& p = parameters_;

    if (model_.word(Word::LedMode) == LedMode::Off) {
        if (externTeach == ExternTeach::Dyn1)
            p.SetWordValue(Word::ExternTeach, ExternTeach::Off);
        p.SetWordValue(Word::PowerMode, PowerMode::Stat);
        p.powerMode->setEnabled(false);
        p.SetWordValue(Word::Power, 0);
        SetPowerEnabled(p, false);
        SetDynWinEnabled(p, false);
        return;
    }
    if (externTeach == ExternTeach::Stat1) {
        p.SetWordValue(Word::PowerMode, PowerMode::Stat);
        p.powerMode->setEnabled(false);
        SetPowerEnabled(p, true);
        SetDynWinEnabled(p, false);
    } else if (externTeach == ExternTeach::Dyn1) {
        p.SetWordValue(Word::PowerMode, PowerMode::Stat);
        p.powerMode->setEnabled(false);
        SetPowerEnabled(p, false);
        SetDynWinEnabled(p, true);
    } else {
        p.powerMode->setEnabled(true);
        SetPowerEnabled(p, true);
    }

    ReadWord(Word::PowerMode);
    if (externTeach == ExternTeach::Dyn1)
        return;
    const bool dynamic = model_.word(Word::PowerMode) == PowerMode::Dyn;
    SetPowerEnabled(p, !dynamic);
    SetDynWinEnabled(p, dynamic);
}

// Evaluation mode: the grid's tolerance column, COL5 with its forced values,
// and the signal labels.
void ParameterBinding::ApplyEvaluationModeRule() {
    ReadWord(Word::CalculationMode);
    ReadWord(Word::EvaluationMode);
    ParameterPage& p = parameters_;
    ApplyGridToleranceColumns();

    const bool col5 = model_.word(Word::EvaluationMode) == EvaluationMode::Col5;
    Q_EMIT outputIndicatorsShown(col5);
    if (col5) {
        groups_.SetColorGroupOn(false);
        groups_.colorGroup->setEnabled(false);
        groups_.groupTable->setEnabled(false);
        groups_.resetGroupButton->setEnabled(false);
        Q_EMIT groupDisplayShown(false);
        Q_EMIT bigGroupDisplayHidden();
        p.SetWordValue(Word::MaxVecNo, 5);
        p.maxVecNo->setEnabled(false);
        p.SetWordValue(Word::DigitalOutmode, DigitalOutmode::Binary);
        p.digitalOutmode->setEnabled(false);
        ApplyLimitsRule();
    } else {
        p.maxVecNo->setEnabled(true);
        p.digitalOutmode->setEnabled(true);
        groups_.colorGroup->setEnabled(true);
        groups_.groupTable->setEnabled(true);
        groups_.resetGroupButton->setEnabled(true);
    }
    Q_EMIT signalLabelsChanged(parameters_.WordValue(Word::CalculationMode));
}

// In MIN DIST the teach functions write a fixed colour tolerance, so that
// column (CTO/siTO in 2D, TOL in 3D) is closed for input; otherwise both
// tolerance-bearing columns 3 and 4 are open. In the 3D modes column 5 has
// no label and only carries the 1 a teach writes: it is closed for input
// there, and open as ITO/MTO in the 2D modes.
void ParameterBinding::ApplyGridToleranceColumns() {
    constexpr int kColumn3 = 2; // zero-based value columns
    constexpr int kColumn4 = 3;
    constexpr int kColumn5 = 4;
    const bool is3D = CalculationMode::Is3D(model_.word(Word::CalculationMode));
    grid_.SetColumnEditable(kColumn3, true);
    grid_.SetColumnEditable(kColumn4, true);
    grid_.SetColumnEditable(kColumn5, !is3D);
    if (model_.word(Word::EvaluationMode) == EvaluationMode::MinDist)
        grid_.SetColumnEditable(is3D ? kColumn4 : kColumn3, false);
}

// External teach other than OFF allows only the TRIGGER items CONT and SELF.
void ParameterBinding::ApplyExternalTeachRule() {
    ReadWord(Word::ExternTeach);
    QComboBox& ring = *parameters_.trigger;
    if (model_.word(Word::ExternTeach) != ExternTeach::Off) {
        ReadWord(Word::Trigger);
        if (model_.word(Word::Trigger) > Trigger::Self)
            parameters_.SetWordValue(Word::Trigger, Trigger::Cont);
        while (ring.count() > kFirstTriggerOptional)
            ring.removeItem(ring.count() - 1);
        return;
    }
    if (ring.count() <= kFirstTriggerOptional) {
        static const char* const kNames[] = {"EXT1", "EXT2", "EXT3", "TRANS", "PARA"};
        for (int i = 0; i < 5; ++i)
            ring.insertItem(kFirstTriggerOptional + i, QString::fromLatin1(kNames[i]),
                            Trigger::Ext1 + i);
    }
}

// Trigger: EXTERN TEACH usable with CONT and SELF, the trigger indicator,
// and the parameter set buttons only with PARA.
void ParameterBinding::ApplyTriggerRule() {
    ReadWord(Word::Trigger);
    const std::uint16_t trigger = model_.word(Word::Trigger);
    if (trigger == Trigger::Cont || trigger == Trigger::Self) {
        parameters_.externTeach->setEnabled(true);
    } else {
        parameters_.SetWordValue(Word::ExternTeach, ExternTeach::Off);
        parameters_.externTeach->setEnabled(false);
    }
    Q_EMIT triggerIndicatorShown(trigger != Trigger::Cont);

    const bool para = trigger == Trigger::Para;
    for (QAbstractButton* button : {set0_, set1_}) {
        if (button)
            button->setEnabled(para);
    }
    if (!para) {
        if (set0_)
            set0_->setChecked(true);
        if (set1_)
            set1_->setChecked(false);
        Q_EMIT parameterSetReset();
    }
}

// Colour groups: the data panel's group display follows COLOR GROUP.
void ParameterBinding::ApplyColourGroupRule() {
    ReadWord(Word::ColorGroup);
    const bool on = model_.word(Word::ColorGroup) != 0;
    Q_EMIT groupDisplayShown(on);
    if (!on)
        Q_EMIT bigGroupDisplayHidden();
}

// Limits of MAX VEC NO and the groups, then the active-row labels.
void ParameterBinding::ApplyLimitsRule() {
    ReadWord(Word::MaxVecNo);
    ReadWord(Word::DigitalOutmode);
    ReadWord(Word::ColorGroup);
    const bool binary = model_.word(Word::DigitalOutmode) == DigitalOutmode::Binary;

    if (model_.word(Word::ColorGroup) == 0) {
        const std::uint16_t limit = binary ? 31 : 5;
        if (model_.word(Word::MaxVecNo) > limit) {
            Q_EMIT pageWanted(&parameters_);
            dialogs_.Message(QStringLiteral("INFO!"), kMaxColTooHighText);
            parameters_.SetWordValue(Word::MaxVecNo, limit);
        }
    } else {
        const std::uint16_t limit = binary ? 30 : 4;
        bool corrected = false;
        for (int n = 0; n < GroupPage::kGroupRows; ++n) {
            if (groups_.Group(n) > limit) {
                groups_.SetGroup(n, 0);
                groups_.groupTable->SetCellBackground(n, 0, toolkit::WordTable::kRed);
                corrected = true;
            } else {
                groups_.groupTable->SetCellBackground(n, 0, toolkit::WordTable::kWhite);
            }
        }
        if (corrected) {
            Q_EMIT pageWanted(&groups_);
            dialogs_.Message(QStringLiteral("INFO!"), kGroupTooHighText);
        }
    }

    ReadWord(Word::MaxVecNo);
    const int active = model_.word(Word::MaxVecNo);
    for (int n = 0; n < kTeachRows; ++n) {
        const std::uint32_t colour =
            n < active ? toolkit::WordTable::kGreen : toolkit::WordTable::kRed;
        grid_.SetRowLabelColour(n, colour);
        Q_EMIT attributesRowLabelColourChanged(n, colour);
        groups_.groupTable->SetRowLabelColour(n, colour);
        groups_.holdTable->SetRowLabelColour(n + 1, colour);
    }
    if (active > 0)
        groups_.holdTable->SetRowLabelColour(GroupPage::kHoldFailRow, toolkit::WordTable::kGreen);
}

} // namespace config
