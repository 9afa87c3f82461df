#include "config/ui/parameter_page.h"

#include "toolkit/help.h"
#include "config/parameter_model.h"
#include "config/ui/help_texts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <utility>
#include <vector>

namespace config {

namespace {

using Items = std::vector<std::pair<const char*, std::uint16_t>>;

QComboBox* MakeRing(QWidget* parent, const Items& items) {
    auto* ring = new QComboBox(parent);
    for (const auto& [label, code] : items)
        ring->addItem(QString::fromLatin1(label), int{code});
    return ring;
}

QSpinBox* MakeNumeric(QWidget* parent, int minimum, int maximum) {
    auto* numeric = new QSpinBox(parent);
    numeric->setRange(minimum, maximum);
    // valueChanged then means a committed value (Enter, arrows, focus out).
    numeric->setKeyboardTracking(false);
    return numeric;
}

} // namespace

int RingValue(const QComboBox& ring) {
    return ring.currentData().toInt();
}

bool SetRingValue(QComboBox& ring, int code) {
    const int index = ring.findData(code);
    if (index < 0)
        return false;
    const QSignalBlocker quiet(&ring);
    ring.setCurrentIndex(index);
    return true;
}

ParameterPage::ParameterPage(QWidget* parent) : QWidget(parent) {
    power = new QSlider(Qt::Horizontal, this);
    power->setRange(0, kMaxPower);
    powerReadout = new QLabel(this);
    powerReadout->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    powerReadout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(power, &QSlider::valueChanged, powerReadout,
            [this](int value) { powerReadout->setNum(value); });

    powerMode = MakeRing(this, {{"STAT", PowerMode::Stat}, {"DYN", PowerMode::Dyn}});
    average = MakeNumeric(this, 1, 65535);
    evaluationMode = MakeRing(this, {{"FIRST HIT", EvaluationMode::FirstHit},
                                     {"BEST HIT", EvaluationMode::BestHit},
                                     {"MIN DIST", EvaluationMode::MinDist},
                                     {"COL5", EvaluationMode::Col5}});
    intLim = MakeNumeric(this, 0, 65535);
    maxVecNo = MakeNumeric(this, 0, kTeachRows);
    digitalOutmode = MakeRing(this, {{"DIRECT LO", DigitalOutmode::DirectLo},
                                     {"BINARY", DigitalOutmode::Binary},
                                     {"DIRECT HI", DigitalOutmode::DirectHi}});
    trigger = MakeRing(this, {{"CONT", Trigger::Cont},
                              {"SELF", Trigger::Self},
                              {"EXT1", Trigger::Ext1},
                              {"EXT2", Trigger::Ext2},
                              {"EXT3", Trigger::Ext3},
                              {"TRANS", Trigger::Trans},
                              {"PARA", Trigger::Para}});
    externTeach = MakeRing(this, {{"OFF", ExternTeach::Off},
                                  {"ON", ExternTeach::On},
                                  {"STAT1", ExternTeach::Stat1},
                                  {"DYN1", ExternTeach::Dyn1}});
    calculationMode = MakeRing(this, {{"X Y INT - 2D", CalculationMode::XyInt2D},
                                      {"s i M - 2D", CalculationMode::SiM2D},
                                      {"X Y INT - 3D", CalculationMode::XyInt3D},
                                      {"s i M - 3D", CalculationMode::SiM3D}});
    dynWinLo = MakeNumeric(this, 0, 65535);
    dynWinHi = MakeNumeric(this, 0, 65535);
    ledMode = MakeRing(this, {{"DC", LedMode::Dc},
                              {"AC", LedMode::Ac},
                              {"PULSE", LedMode::Pulse},
                              {"OFF", LedMode::Off}});
    Items stages;
    static const char* const kStageNames[] = {"AMP1", "AMP2", "AMP3", "AMP4",
                                              "AMP5", "AMP6", "AMP7", "AMP8"};
    for (std::uint16_t code = Gain::Amp1; code <= Gain::Amp8; ++code)
        stages.emplace_back(kStageNames[code], code);
    gain = MakeRing(this, stages);
    integral = MakeNumeric(this, 0, kMaxIntegral);

    auto* powerRow = new QHBoxLayout;
    powerRow->setContentsMargins(0, 0, 0, 0);
    powerRow->addWidget(power, 1);
    powerRow->addWidget(powerReadout);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(2);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(tr("POWER"), powerRow);
    form->addRow(tr("POWER MODE"), powerMode);
    form->addRow(tr("LED MODE"), ledMode);
    form->addRow(tr("GAIN"), gain);
    form->addRow(tr("AVERAGE"), average);
    form->addRow(tr("INTEGRAL"), integral);
    form->addRow(tr("DYN WIN LO"), dynWinLo);
    form->addRow(tr("DYN WIN HI"), dynWinHi);
    form->addRow(tr("EVALMODE"), evaluationMode);
    form->addRow(tr("CALCMODE"), calculationMode);
    form->addRow(tr("INTLIM"), intLim);
    form->addRow(tr("MAXCOL-No."), maxVecNo);
    form->addRow(tr("OUTMODE"), digitalOutmode);
    form->addRow(tr("TRIGGER"), trigger);
    form->addRow(tr("EXT. TEACH"), externTeach);

    for (int w = 0; w < kParameterWords; ++w) {
        if (w != Word::HoldFail && w != Word::ColorGroup)
            SetWordValue(w, kParameterFileDefaults[static_cast<std::size_t>(w)]);
    }
    powerReadout->setNum(power->value());
}

void ParameterPage::AttachHelp(toolkit::Help& help) {
    help.Attach(power, help::SlidePower);
    help.Attach(powerReadout, help::SlidePower);
    help.Attach(powerMode, help::EditPmode);
    help.Attach(average, help::EditAverage);
    help.Attach(evaluationMode, help::EditEvalmode);
    help.Attach(intLim, help::EditIntlim);
    help.Attach(maxVecNo, help::EditMaxcolNo);
    help.Attach(digitalOutmode, help::EditDigOutmode);
    help.Attach(trigger, help::EditTrigger);
    help.Attach(externTeach, help::EditExteach);
    help.Attach(calculationMode, help::EditCalcmode);
    help.Attach(dynWinLo, help::EditDynWinLoHi);
    help.Attach(dynWinHi, help::EditDynWinLoHi);
    help.Attach(ledMode, help::EditLedMode);
    help.Attach(gain, help::EditGain);
    help.Attach(integral, help::EditIntegral);
}

std::uint16_t ParameterPage::WordValue(int word) const {
    int value = 0;
    switch (word) {
    case Word::Power:
        value = power->value();
        break;
    case Word::PowerMode:
        value = RingValue(*powerMode);
        break;
    case Word::Average:
        value = average->value();
        break;
    case Word::EvaluationMode:
        value = RingValue(*evaluationMode);
        break;
    case Word::IntLim:
        value = intLim->value();
        break;
    case Word::MaxVecNo:
        value = maxVecNo->value();
        break;
    case Word::DigitalOutmode:
        value = RingValue(*digitalOutmode);
        break;
    case Word::Trigger:
        value = RingValue(*trigger);
        break;
    case Word::ExternTeach:
        value = RingValue(*externTeach);
        break;
    case Word::CalculationMode:
        value = RingValue(*calculationMode);
        break;
    case Word::DynWinLo:
        value = dynWinLo->value();
        break;
    case Word::DynWinHi:
        value = dynWinHi->value();
        break;
    case Word::LedMode:
        value = RingValue(*ledMode);
        break;
    case Word::Gain:
        value = RingValue(*gain);
        break;
    case Word::Integral:
        value = integral->value();
        break;
    default:
        break;
    }
    return static_cast<std::uint16_t>(value);
}

void ParameterPage::SetWordValue(int word, std::uint16_t value) {
    const auto setNumeric = [value](QAbstractSlider* slider) {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    };
    const auto setSpin = [value](QSpinBox* spin) {
        const QSignalBlocker quiet(spin);
        spin->setValue(value);
    };
    switch (word) {
    case Word::Power:
        setNumeric(power);
        powerReadout->setNum(power->value());
        break;
    case Word::PowerMode:
        SetRingValue(*powerMode, value);
        break;
    case Word::Average:
        setSpin(average);
        break;
    case Word::EvaluationMode:
        SetRingValue(*evaluationMode, value);
        break;
    case Word::IntLim:
        setSpin(intLim);
        break;
    case Word::MaxVecNo:
        setSpin(maxVecNo);
        break;
    case Word::DigitalOutmode:
        SetRingValue(*digitalOutmode, value);
        break;
    case Word::Trigger:
        SetRingValue(*trigger, value);
        break;
    case Word::ExternTeach:
        SetRingValue(*externTeach, value);
        break;
    case Word::CalculationMode:
        SetRingValue(*calculationMode, value);
        break;
    case Word::DynWinLo:
        setSpin(dynWinLo);
        break;
    case Word::DynWinHi:
        setSpin(dynWinHi);
        break;
    case Word::LedMode:
        SetRingValue(*ledMode, value);
        break;
    case Word::Gain:
        SetRingValue(*gain, value);
        break;
    case Word::Integral:
        setSpin(integral);
        break;
    default:
        break;
    }
}

} // namespace config
