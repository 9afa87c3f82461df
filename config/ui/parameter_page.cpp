/*
 * Builds a form with one control for each word in a table, and reads or sets those controls by
 * word number. Each row of kWordRows ties a word to a pointer to the page member that holds its
 * control and to its help text; the form, the help, WordValue and SetWordValue all work from these
 * rows. The rows name members, not widgets, so the constructor has to create every widget before
 * it walks the table. SetWordValue writes with the control's signals blocked, so slots connected
 * to a control do not run for it.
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

#include <variant>

namespace config {

namespace {

const sensor::ParameterWord& Facts(int word) {
    return sensor::ParameterWordAt(word);
}

// A drop-down list of the word's codes, each with its text; item data: the code.
QComboBox* MakeRing(QWidget* parent, int word) {
    auto* ring = new QComboBox(parent);
    // The code is stored as an int, the type that RingValue reads and SetRingValue searches for.
    // Ring positions therefore need not equal codes.
    for (const sensor::RingText& item : Facts(word).rings)
        ring->addItem(TableText(item.text), int{item.code});
    return ring;
}

// A number box over the word's range.
QSpinBox* MakeNumeric(QWidget* parent, int word) {
    auto* numeric = new QSpinBox(parent);
    // The box also clamps values set by code: with a maximum of 100, setValue(120) leaves 100.
    // ParameterPageController::ShowWord relies on this when it reads the control back.
    numeric->setRange(Facts(word).min, Facts(word).max);
    // valueChanged then means a committed value (Enter, arrows, focus out).
    numeric->setKeyboardTracking(false);
    return numeric;
}

// The kinds of control a word has on the page.
struct SliderWithReadout {
    // A pointer to member holds no widget, so the table can be constexpr and serve any page;
    // this->* finds the actual slider.
    QSlider* ParameterPage::*slider;
    QLabel* ParameterPage::*readout; // shows the slider's value beside it
};
using Spin = QSpinBox* ParameterPage::*;
using Ring = QComboBox* ParameterPage::*; // item data: the word's code

struct WordRow {
    int word; // labelled, ranged and defaulted as the word table says
    // The order of the alternatives matters: RowsMatchTheirWords compares index() with 0 for a
    // slider, 1 for a number and 2 for a ring.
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

// Each row's control is of the kind the word table gives its word.
constexpr bool RowsMatchTheirWords() {
    for (const WordRow& row : kWordRows) {
        const sensor::WordKind kind = sensor::ParameterWordAt(row.word).kind;
        // A kind outside these three gives variant_npos, which differs from the index of every
        // alternative, so such a row fails the check.
        const std::size_t expected = kind == sensor::WordKind::Slider   ? 0
                                     : kind == sensor::WordKind::Number ? 1
                                     : kind == sensor::WordKind::Ring   ? 2
                                                                        : std::variant_npos;
        if (row.control.index() != expected)
            return false;
    }
    return true;
}
// Stops the build when a row's control does not suit its word: a QComboBox member on a Number word
// has index 2 where 1 is expected. Only rows that exist are checked.
static_assert(RowsMatchTheirWords());

// Returns null for a word without a row, so callers test the result before they use it.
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

int RingValue(const QComboBox& ring) {
    // With no current item, currentData() is an invalid QVariant and the result is 0, the same as
    // for an item whose code is 0.
    return ring.currentData().toInt();
}

bool SetRingValue(QComboBox& ring, int code) {
    const int index = ring.findData(code);
    if (index < 0)
        return false;
    // Keeps currentIndexChanged from reaching slots; the blocker restores the former signal state
    // when it goes out of scope.
    const QSignalBlocker quiet(&ring);
    ring.setCurrentIndex(index);
    return true;
}

ParameterPage::ParameterPage(QWidget* parent) : QWidget(parent) {
    power = new QSlider(Qt::Horizontal, this);
    power->setRange(Facts(Word::Power).min, Facts(Word::Power).max);
    powerReadout = new QLabel(this);
    // Room for five digits is reserved so that the slider beside it does not change width as the
    // number grows or shrinks.
    powerReadout->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")));
    powerReadout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Follows changes the operator makes. SetWordValue blocks this signal and therefore writes the
    // readout itself.
    connect(power, &QSlider::valueChanged, powerReadout,
            [this](int value) { powerReadout->setNum(value); });

    // Qt's default tab order is the order in which widgets are created, so moving these lines
    // changes how the Tab key travels through the page.
    powerMode = MakeRing(this, Word::PowerMode);
    average = MakeNumeric(this, Word::Average);
    evaluationMode = MakeRing(this, Word::EvaluationMode);
    intLim = MakeNumeric(this, Word::IntLim);
    maxVecNo = MakeNumeric(this, Word::MaxVecNo);
    digitalOutmode = MakeRing(this, Word::DigitalOutmode);
    trigger = MakeRing(this, Word::Trigger);
    externTeach = MakeRing(this, Word::ExternTeach);
    calculationMode = MakeRing(this, Word::CalculationMode);
    dynWinLo = MakeNumeric(this, Word::DynWinLo);
    dynWinHi = MakeNumeric(this, Word::DynWinHi);
    ledMode = MakeRing(this, Word::LedMode);
    gain = MakeRing(this, Word::Gain);
    integral = MakeNumeric(this, Word::Integral);

    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(2);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const WordRow& row : kWordRows) {
        const QString label = ParameterLabel(row.word);
        // For a slider row both lambdas fit, and C++ prefers the one that is not a template. The
        // generic one takes the spin boxes and rings, which are each added as a single widget.
        std::visit(Overloaded{[&](const SliderWithReadout& control) {
                                  auto* line = new QHBoxLayout;
                                  line->setContentsMargins(0, 0, 0, 0);
                                  line->addWidget(this->*control.slider, 1);
                                  line->addWidget(this->*control.readout);
                                  form->addRow(label, line);
                              },
                              [&](auto control) { form->addRow(label, this->*control); }},
                   row.control);
    }

    // Runs after the widgets exist. SetWordValue also fills the power readout when the default
    // equals the slider's initial value, a case in which valueChanged would not fire.
    for (const WordRow& row : kWordRows)
        SetWordValue(row.word, Facts(row.word).fileDefault);
}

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

std::uint16_t ParameterPage::WordValue(int word) const {
    const WordRow* row = RowOfWord(word);
    // The 0 returned here looks like a control that reads 0, so a caller has to know beforehand
    // that the word is on this page.
    if (row == nullptr)
        return 0;
    const int value =
        std::visit(Overloaded{[this](const SliderWithReadout& control) {
                                  return (this->*control.slider)->value();
                              },
                              [this](Spin control) { return (this->*control)->value(); },
                              [this](Ring control) { return RingValue(*(this->*control)); }},
                   row->control);
    return static_cast<std::uint16_t>(value);
}

void ParameterPage::SetWordValue(int word, std::uint16_t value) {
    const WordRow* row = RowOfWord(word);
    if (row == nullptr)
        return;
    std::visit(Overloaded{[this, value](const SliderWithReadout& control) {
                              QSlider* slider = this->*control.slider;
                              {
                                  // The block ends before the readout is written. The readout
                                  // takes slider->value() rather than the argument, so it shows
                                  // the clamped number: with a maximum of 1000, a value of 1200
                                  // shows as 1000.
                                  const QSignalBlocker quiet(slider);
                                  slider->setValue(value);
                              }
                              (this->*control.readout)->setNum(slider->value());
                          },
                          [this, value](Spin control) {
                              // A value outside the range is clamped without notice here, and a
                              // ring without the code keeps its item. WordValue tells the caller
                              // what was really taken.
                              const QSignalBlocker quiet(this->*control);
                              (this->*control)->setValue(value);
                          },
                          [this, value](Ring control) { SetRingValue(*(this->*control), value); }},
               row->control);
}

} // namespace config

#include "moc_parameter_page.cpp"
