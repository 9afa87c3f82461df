/*
 * Builds a form of labelled controls from one table of rows, then reads and writes those controls
 * by word number through the same table. Each row ties a word to a pointer to the page member that
 * holds its control, and std::visit picks the handling that fits the kind of control. The
 * constructor has to create the controls first, because the layout and the loading of defaults
 * both reach them through those member pointers. Values set by word number go in with the
 * control's signals blocked, so slots connected to the control do not run.
 */
#include "config/ui/parameter_page.h"

#include "config/parameter_labels.h"
#include "config/parameter_model.h"
#include "config/ui/help_texts.h"
#include "toolkit/help.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <utility>
#include <variant>
#include <vector>

namespace config {

namespace {

using Items = std::vector<std::pair<const char*, std::uint16_t>>;

// The code goes into the item data as an int, the type that SetRingValue searches with and
// RingValue converts to. Qt makes the first item added the current one, so a ring built from a
// non-empty list starts with a selection.
QComboBox* MakeRing(QWidget* parent, const Items& items) {
    auto* ring = new QComboBox(parent);
    for (const auto& [label, code] : items)
        ring->addItem(QString::fromLatin1(label), int{code});
    return ring;
}

// Both limits are inclusive, and QSpinBox moves a value set from code to the nearer limit when it
// lies outside them.
QSpinBox* MakeNumeric(QWidget* parent, int minimum, int maximum) {
    auto* numeric = new QSpinBox(parent);
    numeric->setRange(minimum, maximum);
    // valueChanged then means a committed value (Enter, arrows, focus out).
    numeric->setKeyboardTracking(false);
    return numeric;
}

// The kinds of control a word has on the page.
struct SliderWithReadout {
    // A pointer to member rather than to a widget, so one constant table serves any page object;
    // this->* turns it into that page's control.
    QSlider* ParameterPage::*slider;
    QLabel* ParameterPage::*readout; // shows the slider's value beside it
};
using Spin = QSpinBox* ParameterPage::*;
using Ring = QComboBox* ParameterPage::*; // item data: the word's code

// Holds the address of the help text, not a copy, which lets the table be a compile-time constant.
// The text itself is read only when AttachHelp runs.
struct WordRow {
    int word; // labelled as kParameterLabels names it
    std::variant<SliderWithReadout, Spin, Ring> control;
    const QString* help;
};

// Every parameter word the page shows, in the order of the form. HOLD FAIL
// and COLOR GROUP are on the group page.
constexpr WordRow kWordRows[] = {
    {Word::Power, SliderWithReadout{&ParameterPage::power, &ParameterPage::powerReadout},
     &help::SlidePower},
    {Word::PowerMode, &ParameterPage::powerMode, &help::EditPmode},
    {Word::LedMode, &ParameterPage::ledMode, &help::EditLedMode},
    {Word::Gain, &ParameterPage::gain, &help::EditGain},
    {Word::Average, &ParameterPage::average, &help::EditAverage},
    {Word::Integral, &ParameterPage::integral, &help::EditIntegral},
    {Word::DynWinLo, &ParameterPage::dynWinLo, &help::EditDynWinLoHi},
    {Word::DynWinHi, &ParameterPage::dynWinHi, &help::EditDynWinLoHi},
    {Word::EvaluationMode, &ParameterPage::evaluationMode, &help::EditEvalmode},
    {Word::CalculationMode, &ParameterPage::calculationMode, &help::EditCalcmode},
    {Word::IntLim, &ParameterPage::intLim, &help::EditIntlim},
    {Word::MaxVecNo, &ParameterPage::maxVecNo, &help::EditMaxcolNo},
    {Word::DigitalOutmode, &ParameterPage::digitalOutmode, &help::EditDigOutmode},
    {Word::Trigger, &ParameterPage::trigger, &help::EditTrigger},
    {Word::ExternTeach, &ParameterPage::externTeach, &help::EditExteach},
};

// Linear search of the table. A word without a row gives null, so callers have to test the result
// before using it.
const WordRow* RowOfWord(int word) {
    for (const WordRow& row : kWordRows) {
        if (row.word == word)
            return &row;
    }
    return nullptr;
}

// Calls the visitor that takes the row's kind of control.
template <typename... Visitors> struct Overloaded : Visitors... { using Visitors::operator()...; };

} // namespace

// With no current item, currentData() is an invalid QVariant and the result is 0, the same as for
// an item whose code is 0.
int RingValue(const QComboBox& ring) {
    return ring.currentData().toInt();
}

// Looks the code up in the item data, not by position, so the order of the items is free to differ
// from the order of the codes.
bool SetRingValue(QComboBox& ring, int code) {
    const int index = ring.findData(code);
    if (index < 0)
        return false;
    // Holds back currentIndexChanged for this one change; the earlier signal state returns when
    // quiet goes out of scope.
    const QSignalBlocker quiet(&ring);
    ring.setCurrentIndex(index);
    return true;
}

// Works in three steps: create the controls, lay them out from kWordRows, load the defaults. The
// page is the parent of each control, so Qt deletes them with it and the members can stay plain
// pointers. A new word needs a control created here as well as a row in the table, or the layout
// would use an unset pointer.
ParameterPage::ParameterPage(QWidget* parent) : QWidget(parent) {
    power = new QSlider(Qt::Horizontal, this);
    power->setRange(0, kMaxPower);
    powerReadout = new QLabel(this);
    // Reserves room for five digits, so the slider beside it does not change width when the number
    // grows from 9 to 10 or from 99 to 100.
    powerReadout->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    powerReadout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keeps the readout in step while the operator moves the slider. SetWordValue blocks this
    // signal and writes the readout itself.
    connect(power, &QSlider::valueChanged, powerReadout,
            [this](int value) { powerReadout->setNum(value); });

    powerMode = MakeRing(this, {{"STAT", PowerMode::Stat}, {"DYN", PowerMode::Dyn}});
    // The lowest value here is 1, so SetWordValue with 0 leaves 1 in the control and WordValue
    // then returns 1.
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
    // The code is also the index into kStageNames, so the codes from Amp1 to Amp8 have to lie
    // within 0 to 7, and a further stage needs a further name.
    for (std::uint16_t code = Gain::Amp1; code <= Gain::Amp8; ++code)
        stages.emplace_back(kStageNames[code], code);
    gain = MakeRing(this, stages);
    integral = MakeNumeric(this, 0, kMaxIntegral);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(2);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The order of kWordRows is the order on screen; the order in which the controls were created
    // above has no effect on it.
    for (const WordRow& row : kWordRows) {
        const QString label = tr(kParameterLabels[static_cast<std::size_t>(row.word)]);
        // The lambda for SliderWithReadout is an exact match and wins over the generic one, which
        // therefore receives the Spin and Ring rows.
        std::visit(Overloaded{[&](const SliderWithReadout& control) {
                                  // Created without a parent; addRow takes it over. The stretch of
                                  // 1 gives spare width to the slider, while the readout keeps the
                                  // size it asks for.
                                  auto* line = new QHBoxLayout;
                                  line->setContentsMargins(0, 0, 0, 0);
                                  line->addWidget(this->*control.slider, 1);
                                  line->addWidget(this->*control.readout);
                                  form->addRow(label, line);
                              },
                              [&](auto control) { form->addRow(label, this->*control); }},
                   row.control);
    }

    // SetWordValue also fills the readout. A new slider already stands at 0, so a default of 0
    // would raise no valueChanged and the label would stay blank if it relied on the signal.
    for (const WordRow& row : kWordRows)
        SetWordValue(row.word, kParameterFileDefaults[static_cast<std::size_t>(row.word)]);
}

// The slider and its readout get the same text, so help opens from either half of that row. The
// help object is used only during this call.
void ParameterPage::AttachHelp(toolkit::Help& help) {
    for (const WordRow& row : kWordRows) {
        std::visit(Overloaded{[&](const SliderWithReadout& control) {
                                  help.Attach(this->*control.slider, *row.help);
                                  help.Attach(this->*control.readout, *row.help);
                              },
                              [&](auto control) { help.Attach(this->*control, *row.help); }},
                   row.control);
    }
}

// A word without a row reads as 0, which the caller cannot tell from a control that stands at 0.
std::uint16_t ParameterPage::WordValue(int word) const {
    const WordRow* row = RowOfWord(word);
    if (row == nullptr)
        return 0;
    const int value =
        std::visit(Overloaded{[this](const SliderWithReadout& control) {
                                  return (this->*control.slider)->value();
                              },
                              [this](Spin control) { return (this->*control)->value(); },
                              [this](Ring control) { return RingValue(*(this->*control)); }},
                   row->control);
    // A spin box limited to 65535 fits a 16-bit word exactly, so its value passes the cast
    // unchanged. A wider range would lose its upper bits here.
    return static_cast<std::uint16_t>(value);
}

// The control may end up with a different value than the one passed: sliders and spin boxes limit
// it to their range, and a ring ignores a code it has no item for. Read it back with WordValue to
// learn what was taken.
void ParameterPage::SetWordValue(int word, std::uint16_t value) {
    const WordRow* row = RowOfWord(word);
    if (row == nullptr)
        return;
    std::visit(Overloaded{[this, value](const SliderWithReadout& control) {
                              QSlider* slider = this->*control.slider;
                              {
                                  // The inner block ends the blocking before the readout is
                                  // written. The readout then takes slider->value(), not the
                                  // argument, so a value above kMaxPower is shown as kMaxPower.
                                  const QSignalBlocker quiet(slider);
                                  slider->setValue(value);
                              }
                              (this->*control.readout)->setNum(slider->value());
                          },
                          [this, value](Spin control) {
                              const QSignalBlocker quiet(this->*control);
                              (this->*control)->setValue(value);
                          },
                          [this, value](Ring control) { SetRingValue(*(this->*control), value); }},
               row->control);
}

} // namespace config

#include "moc_parameter_page.cpp"
