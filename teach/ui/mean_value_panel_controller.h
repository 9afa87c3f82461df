// The controller of TEACHP1, the mean-value teach panel: captures up to 100
// frames into the values table, keeps their means and largest distances from
// the mean up to date, and teaches the means with the chosen tolerances into
// the panels' No. row. The captured values stay while the program runs,
// across closing and opening the panel, until RESET.
#pragma once

#include "pages/page_controller.h"
#include "teach/teach_row.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace measure {
struct MeasurementFrame;
}

namespace teach {

class MeanValuePanel;

class MeanValuePanelController : public pages::PageController {
    Q_OBJECT
public:
    static constexpr std::uint32_t kResetAsking = 0xFF0000;
    static constexpr std::uint32_t kResetIdle = 0xE0E0E0;

    // Capture copies the session's latest frame; the live displays follow
    // its frames at the throttle's tick.
    MeanValuePanelController(pages::PageContext& context, QWidget& panel);
    ~MeanValuePanelController() override;

    MeanValuePanel& view() { return *view_; }
    int Counter() const { return counter_; }
    const MeanValues& Means() const { return mean_; }

    // --- callbacks ---------------------------------------------------------
    // The latest frame into the next row (row 100 again once it is full).
    void CBF_ButtonTP1Capture();
    // The last captured row back to zeros.
    void CBF_ButtonTP1Undo();
    // After its confirmation, every cell, the means and distances to zero.
    void CBF_ButtonTP1ResetTable();
    // The means with the rings' tolerances into the No. row.
    void CBF_ButtonTP1Teach();

    // Means and distances of rows 1 to counter, in the calculation mode the
    // parameter page holds now.
    void Recompute();

    // Labels and dimming for the modes the parameter page holds now (each
    // opening, and whenever the evaluation or calculation mode changes).
    void ApplyLabels();
    void ApplyCalculationModeLabels(int calculationMode);
    // The colour ring and value field are dimmed in MIN DIST (2).
    void ApplyEvaluationMode(int evaluationMode);

    // Every frame taken: the live RED, GREEN and BLUE displays.
    void ShowFrame(const measure::MeasurementFrame& frame);

private:
    class LiveColour;
    CapturedFrame Row(int row) const;
    void SetRow(int row, const CapturedFrame& values);
    void ShowCounter();
    void SetResetColour(std::uint32_t colour);
    void FollowDefaultTolerances();

    MeanValuePanel* view_; // owned by the panel
    std::unique_ptr<LiveColour> live_;
    int counter_ = 0;
    MeanValues mean_;
    std::optional<DefaultTolerances> defaults_; // what the VALUE fields were last set to
};

} // namespace teach
