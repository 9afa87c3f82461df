/*
 * Collects captured frames in a table, derives their means and greatest distances, and teaches the
 * result with the chosen tolerances. The values table is itself the store: capturing, undoing,
 * resetting and editing a cell change it and then recompute from its first counter_ rows. The
 * outcome is kept in mean_, which the teach button passes on, so a change to the rows has to be
 * followed by a recomputation before it can be taught. Live colours take a separate path through a
 * throttled display.
 */
#include "teach/ui/mean_value_panel_controller.h"

#include "measure/measurement_frame.h"
#include "measure/ui/number_display.h"
#include "measure/ui/repaintable.h"
#include "sensor/parameter_codes.h"
#include "session/session.h"
#include "teach/ui/mean_value_panel.h"
#include "toolkit/dialogs.h"
#include "toolkit/word_table.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace teach {

namespace {

// The ring's index is converted straight to the enum, so the items must stand in the order of
// ToleranceSource.
ToleranceChoice Choice(const QComboBox* ring, const QSpinBox* value) {
    return {static_cast<ToleranceSource>(ring->currentIndex()),
            static_cast<std::uint16_t>(value->value())};
}

} // namespace

// The live RED, GREEN and BLUE displays: written at the throttle's tick with
// the latest frame, never more often.
class MeanValuePanelController::LiveColour : public measure::Repaintable {
public:
    LiveColour(measure::RepaintThrottle& throttle, MeanValuePanel& view)
        : Repaintable(&throttle), view_(view) {}

    // Only stores the numbers and asks for a repaint. Frames arriving before the next tick
    // overwrite each other, so the last one is painted and the rest cost almost nothing.
    void Show(const measure::MeasurementFrame& frame) {
        rgb_ = {frame.red, frame.green, frame.blue};
        MarkDirty();
    }

protected:
    bool isShown() const override { return true; }
    void Repaint() override {
        view_.red->setNum(rgb_[0]);
        view_.green->setNum(rgb_[1]);
        view_.blue->setNum(rgb_[2]);
    }

private:
    MeanValuePanel& view_;
    std::array<std::uint16_t, 3> rgb_{};
};

// The live display binds a reference to *view_, so view_ has to be initialised before live_.
MeanValuePanelController::MeanValuePanelController(pages::PageContext& context, QWidget& panel)
    : PageController(context, panel), view_(new MeanValuePanel(&panel)),
      live_(std::make_unique<LiveColour>(context.throttle, *view_)) {
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->AttachHelp(context.help);
    SetResetColour(kResetIdle);

    MeanValuePanel& v = *view_;
    connect(v.capture, &QPushButton::clicked, this,
            &MeanValuePanelController::CBF_ButtonTP1Capture);
    connect(v.undo, &QPushButton::clicked, this, &MeanValuePanelController::CBF_ButtonTP1Undo);
    connect(v.reset, &QPushButton::clicked, this,
            &MeanValuePanelController::CBF_ButtonTP1ResetTable);
    connect(v.teach, &QPushButton::clicked, this, &MeanValuePanelController::CBF_ButtonTP1Teach);
    // CBF_GridTP1Values: an edited cell counts at once.
    connect(v.values, &toolkit::WordTable::valueEdited, this, &MeanValuePanelController::Recompute);
    // CBF_ButtonCloseTeachPanel: the data panel again; GO goes on.
    connect(v.close, &QPushButton::clicked, this,
            [this] { Q_EMIT childPanelWanted(pages::ChildPanel::Data); });
    connect(&context.session, &session::Session::frameTaken, this,
            &MeanValuePanelController::ShowFrame);
    connect(&context.session, &session::Session::calculationModeChanged, this,
            &MeanValuePanelController::ApplyCalculationModeLabels);
    // The labels follow the evaluation mode.
    connect(&context.session.panels(), &session::PanelConfiguration::rulesApplied, this,
            [this](const config::RuleEffects& effects) {
                if (effects.teachPanelLabels)
                    ApplyLabels();
            });
    // These three words are the modes on which the default tolerances are made to depend; changes
    // to other words leave the VALUE fields alone.
    connect(&context.session.panels(), &session::PanelConfiguration::wordChanged, this,
            [this](int word) {
                if (word == config::Word::EvaluationMode || word == config::Word::CalculationMode ||
                    word == config::Word::PowerMode)
                    FollowDefaultTolerances();
            });
    // The first call finds no earlier defaults and therefore fills both fields unconditionally.
    FollowDefaultTolerances();
}

// The VALUE fields start at the tolerances the grid's TEACH writes for the
// modes (a VALUE of 0 would teach a row nothing but its mean matches), and
// follow them while they hold the last defaults; a value the operator typed
// stays.
void MeanValuePanelController::FollowDefaultTolerances() {
    // The two fields are judged separately. If the last colour default was 50 and the new one is
    // 80, a field showing 50 goes to 80, while one showing 60 stays at 60.
    const DefaultTolerances next = DefaultTolerancesFor(context_.session.panels().modes());
    MeanValuePanel& v = *view_;
    if (!defaults_ || v.colourValue->value() == defaults_->colour)
        v.colourValue->setValue(next.colour);
    if (!defaults_ || v.intensityValue->value() == defaults_->second)
        v.intensityValue->setValue(next.second);
    // Stored last, since the comparisons above need the previous defaults. It is stored even when
    // a field kept its typed value; should that value equal the new default, the field follows
    // again from the next change on.
    defaults_ = next;
}

// Defined here, where LiveColour is a complete type, because destroying the owning pointer needs
// its full definition.
MeanValuePanelController::~MeanValuePanelController() = default;

// Reads one captured frame back from the table cells, in the column order red, green, blue, x, y,
// intensity that capturing writes. Together with SetRow it is the only route between frames and
// cells, so both must keep that order.
CapturedFrame MeanValuePanelController::Row(int row) const {
    CapturedFrame values{};
    for (int c = 0; c < MeanValuePanel::kColumns; ++c)
        values[static_cast<std::size_t>(c)] = view_->values->Value(row, c);
    return values;
}

void MeanValuePanelController::SetRow(int row, const CapturedFrame& values) {
    for (int c = 0; c < MeanValuePanel::kColumns; ++c)
        view_->values->SetValue(row, c, values[static_cast<std::size_t>(c)]);
}

void MeanValuePanelController::ShowCounter() {
    view_->counter->setNum(counter_);
}

// The number is padded to six hexadecimal digits, as the style sheet needs: 0xFF becomes #0000ff,
// where an unpadded #ff would not be a valid colour.
void MeanValuePanelController::SetResetColour(std::uint32_t colour) {
    view_->reset->setStyleSheet(
        QStringLiteral("background-color: #%1;").arg(colour, 6, 16, QLatin1Char('0')));
}

void MeanValuePanelController::CBF_ButtonTP1Capture() {
    // Counts up to kRows and stays there: 0 becomes 1, 99 becomes 100, and 100 stays 100. With a
    // full table a further capture therefore overwrites the last row.
    counter_ = std::min(counter_, MeanValuePanel::kRows - 1) + 1;
    ShowCounter();
    const int row = counter_ - 1;
    view_->values->setCurrentCell(row, 0);
    const measure::MeasurementFrame& f = context_.session.frame();
    // Copies the session's current frame, so repeated clicks without a new frame in between store
    // equal rows.
    SetRow(row, {f.red, f.green, f.blue, f.x, f.y, f.intensity});
    Recompute();
}

// After the decrement the counter is the zero-based index of the row to drop, at most 99 and so
// within the table. With nothing captured it stays 0, and clearing row 0 merely blanks it.
void MeanValuePanelController::CBF_ButtonTP1Undo() {
    if (counter_ > 0)
        --counter_;
    ShowCounter();
    // Selects a cell some rows above the end, held at the first row: a counter of 11 gives row
    // index 5, a counter of 2 gives 0.
    view_->values->setCurrentCell(std::max(counter_ - 5, 1) - 1, 0);
    SetRow(counter_, CapturedFrame{}); // the row just removed
    Recompute();
}

void MeanValuePanelController::CBF_ButtonTP1ResetTable() {
    // The button wears the asking colour while the dialog is open. It is set back before the
    // answer is examined, so that both outcomes restore it.
    SetResetColour(kResetAsking);
    const bool yes = toolkit::ConfirmTableReset(context_.dialogs);
    SetResetColour(kResetIdle);
    if (!yes)
        return;
    counter_ = 0;
    ShowCounter();
    for (int r = 0; r < MeanValuePanel::kRows; ++r)
        SetRow(r, CapturedFrame{});
    view_->values->setCurrentCell(0, 0);
    Recompute(); // no frames: means and distances 0
}

// Works from the cells rather than from the frames once captured, so corrections typed by the
// operator enter the means. Rows from counter_ onwards are ignored, whatever they hold.
void MeanValuePanelController::Recompute() {
    std::vector<CapturedFrame> frames;
    frames.reserve(static_cast<std::size_t>(counter_));
    for (int r = 0; r < counter_; ++r)
        frames.push_back(Row(r));
    mean_ = ComputeMeanValues(frames.data(), counter_,
                              context_.session.panels().modes().calculationMode);
    for (int c = 0; c < MeanValuePanel::kColumns; ++c)
        view_->mean->SetValue(0, c, mean_.means[static_cast<std::size_t>(c)]);
    view_->maxDistance->setNum(mean_.maxDistance);
    view_->maxIntensityDistance->setNum(mean_.maxIntensityDistance);
}

// Passes the full mean_ result, not the numbers shown in the mean table. Each tolerance goes along
// as a ring choice with its VALUE field, read at the moment of the click.
void MeanValuePanelController::CBF_ButtonTP1Teach() {
    context_.session.panels().TeachMeanValues(mean_, Choice(view_->colourRing, view_->colourValue),
                                              Choice(view_->intensityRing, view_->intensityValue));
}

void MeanValuePanelController::ApplyLabels() {
    const TeachModes modes = context_.session.panels().modes();
    ApplyCalculationModeLabels(modes.calculationMode);
    ApplyEvaluationMode(modes.evaluationMode);
}

void MeanValuePanelController::ApplyCalculationModeLabels(int calculationMode) {
    view_->ApplyLabels(MeanValueLabelsFor(calculationMode));
}

// In the MinDist mode the colour tolerance controls cannot be operated; the intensity controls are
// not touched. Disabling changes no value, so the earlier choice is there again when the mode is
// left.
void MeanValuePanelController::ApplyEvaluationMode(int evaluationMode) {
    const bool minDist = evaluationMode == config::EvaluationMode::MinDist;
    view_->colourRing->setEnabled(!minDist);
    view_->colourValue->setEnabled(!minDist);
}

void MeanValuePanelController::ShowFrame(const measure::MeasurementFrame& frame) {
    live_->Show(frame);
}

} // namespace teach

#include "moc_mean_value_panel_controller.cpp"
