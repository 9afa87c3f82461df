/*
 * Keeps the controls of the parameter page and the panels' configuration in step in both
 * directions. A change by the operator goes from the control's signal to EditWord; the
 * configuration's signals come back through ShowWord, ShowAll and ApplyRules. Values are written
 * to the controls with signals blocked, so showing a word does not count as an edit. The
 * constructor shows the current configuration first and connects the signals last.
 */
#include "config/ui/parameter_page_controller.h"

#include "sensor/parameter_words.h"
#include "session/session.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

namespace config {

namespace {

constexpr std::size_t kFirstTriggerOptional = 2; // ring position of EXT1

// Has to agree with the rows of the page's table. For a word without a row, ShowWord would read
// back 0 and store that 0 in the configuration.
bool ShownHere(int word) {
    return word != Word::HoldFail && word != Word::ColorGroup;
}

} // namespace

ParameterPageController::ParameterPageController(pages::PageContext& context, QWidget& page)
    : PageController(context, page), view_(new ParameterPage(&page)) {
    FillPage(view_);
    view_->AttachHelp(context.help);
    // Replaces the file defaults that the page's constructor put into the controls.
    ShowAll();
    Bind();
}

void ParameterPageController::ShowAll() {
    const session::PanelConfiguration& panels = context_.session.panels();
    // Only reads the configuration; unlike ShowWord, it does not write back what a control made of
    // a value.
    for (int w = 0; w < kParameterWords; ++w)
        if (ShownHere(w))
            view_->SetWordValue(w, panels.word(w));
}

void ParameterPageController::Bind() {
    ParameterPage& p = *view_;
    session::PanelConfiguration& panels = context_.session.panels();
    // Rings answer operator choices only (activated); numerics commit on
    // Enter, arrows or focus out; the page's own writes are silent.
    const std::pair<QComboBox*, int> rings[] = {
        {p.powerMode, Word::PowerMode},           {p.ledMode, Word::LedMode},
        {p.externTeach, Word::ExternTeach},       {p.trigger, Word::Trigger},
        {p.evaluationMode, Word::EvaluationMode}, {p.calculationMode, Word::CalculationMode},
        {p.digitalOutmode, Word::DigitalOutmode}, {p.gain, Word::Gain},
    };
    // The int that activated passes is the item's position, so it is ignored and the code is read
    // from the item data. The signal also comes when the current item is picked again.
    for (const auto& [ring, word] : rings)
        connect(ring, &QComboBox::activated, this, [this, ring, word](int) {
            context_.session.panels().EditWord(word, static_cast<std::uint16_t>(RingValue(*ring)));
        });
    const std::pair<QSpinBox*, int> numerics[] = {
        {p.average, Word::Average},   {p.intLim, Word::IntLim},     {p.maxVecNo, Word::MaxVecNo},
        {p.dynWinLo, Word::DynWinLo}, {p.dynWinHi, Word::DynWinHi}, {p.integral, Word::Integral},
    };
    // Unlike activated, valueChanged also fires for changes made by code; the blocker in
    // SetWordValue keeps those from reaching EditWord.
    for (const auto& [numeric, word] : numerics)
        connect(numeric, &QSpinBox::valueChanged, this, [this, word](int value) {
            context_.session.panels().EditWord(word, static_cast<std::uint16_t>(value));
        });
    // A slider tracks by default, so a drag calls EditWord at each new value, not just on release.
    connect(p.power, &QSlider::valueChanged, this, [this](int value) {
        context_.session.panels().EditWord(Word::Power, static_cast<std::uint16_t>(value));
    });

    connect(&panels, &session::PanelConfiguration::wordChanged, this,
            &ParameterPageController::ShowWord);
    connect(&panels, &session::PanelConfiguration::rulesApplied, this,
            &ParameterPageController::ApplyRules);
    // Every control anew, as model to controls sets each one.
    connect(&panels, &session::PanelConfiguration::modelShown, this,
            &ParameterPageController::ShowAll);
}

void ParameterPageController::ShowWord(int word, std::uint16_t value) {
    if (!ShownHere(word))
        return;
    view_->SetWordValue(word, value);
    // With a maximum of 100, a value of 120 reads back as 100 and SetWord stores 100. Showing 100
    // then finds both equal, so the correction ends there.
    const std::uint16_t shown = view_->WordValue(word);
    if (shown != value)
        context_.session.panels().SetWord(word, shown);
}

void ParameterPageController::ApplyRules(const RuleEffects& effects) {
    ParameterPage& p = *view_;
    const auto apply = [](const std::optional<bool>& enabled,
                          std::initializer_list<QWidget*> controls) {
        // An empty optional means that the rules decided nothing about these controls, so they
        // keep their present state.
        if (!enabled)
            return;
        for (QWidget* control : controls)
            control->setEnabled(*enabled);
    };
    apply(effects.powerModeEnabled, {p.powerMode});
    apply(effects.powerEnabled, {p.power, p.powerReadout});
    apply(effects.dynWinEnabled, {p.dynWinLo, p.dynWinHi});
    apply(effects.limitControlsEnabled, {p.maxVecNo, p.digitalOutmode});
    apply(effects.externTeachEnabled, {p.externTeach});
    if (effects.triggerRingFull)
        ShowTriggerItems(*effects.triggerRingFull);
    for (RuleNotice notice : effects.notices) {
        if (notice != RuleNotice::MaxColTooHigh)
            continue;
        // The page is asked for before the message, so that the control concerned can be in view
        // when the text appears.
        Q_EMIT pageWanted(view_);
        context_.dialogs.Message(QStringLiteral("INFO!"), kMaxColTooHighText);
    }
}

void ParameterPageController::ShowTriggerItems(bool all) {
    QComboBox& ring = *view_->trigger;
    if (!all) {
        // Removing from the end leaves positions 0 and 1 in place. Bind listens to activated,
        // which removal by code does not emit, so no edit results.
        while (ring.count() > static_cast<int>(kFirstTriggerOptional))
            ring.removeItem(ring.count() - 1);
        return;
    }
    // More than two items means the optional ones are already there; adding them again would make
    // duplicates.
    if (ring.count() > static_cast<int>(kFirstTriggerOptional))
        return;
    const auto& items = sensor::rings::kTrigger;
    // The index in kTrigger serves as the ring position too, so the loop starts at 2, right behind
    // the items that stayed.
    for (std::size_t i = kFirstTriggerOptional; i < std::size(items); ++i) {
        const std::string_view text = items[i].text;
        ring.insertItem(static_cast<int>(i),
                        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())),
                        int{items[i].code});
    }
}

void ApplyParameterSetRule(const RuleEffects& effects, QAbstractButton* set0,
                           QAbstractButton* set1) {
    if (!effects.parameterSetButtonsEnabled)
        return;
    const bool para = *effects.parameterSetButtonsEnabled;
    for (QAbstractButton* button : {set0, set1}) {
        if (button)
            button->setEnabled(para);
    }
    // With the buttons enabled, the choice between the sets stays as it is.
    if (para)
        return;
    // Set 0 is checked before set 1 is cleared: in an exclusive group Qt does not let the checked
    // button be unchecked directly.
    if (set0)
        set0->setChecked(true);
    if (set1)
        set1->setChecked(false);
}

} // namespace config

#include "moc_parameter_page_controller.cpp"
