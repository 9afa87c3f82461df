// The shell's part of live measurement: GO and STOP, the per-frame display
// update, the history buffers, the live graphs and the teach figures.
#include "app/ui/shell.h"

#include "config/ui/parameter_binding.h"
#include "config/ui/parameter_page.h"
#include "measure/go_loop.h"
#include "measure/teach_figures.h"
#include "measure/ui/colour_view_2d.h"
#include "measure/ui/colour_view_3d.h"
#include "measure/ui/repaint_throttle.h"
#include "measure/ui/signal_graph_panel.h"
#include "measure/ui/strip_chart.h"
#include "teach/ui/teach_grid.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

namespace app {

namespace {
constexpr int kRgbPage = 0;
constexpr int kIntPage = 1;
constexpr int k2DPage = 2;
constexpr int k3DPage = 3;
constexpr int kRepaintIntervalMs = 17; // just under 60 Hz

std::uint16_t CalculationModeOf(const config::ParameterPage& page) {
    return page.WordValue(config::Word::CalculationMode);
}
} // namespace

void Shell::BuildLiveGraphs() {
    throttle_ = std::make_unique<measure::RepaintThrottle>();
    rgbChart_ = measure::MakeRgbChart(throttle_.get(), *dataPanel_);
    // CBF_GraphINT1: a left click fixes the range the calculation mode allows.
    intChart_ = measure::MakeIntensityChart([this] { return CalculationModeOf(*parameterPage_); },
                                            throttle_.get(), *dataPanel_);
    view2D_ = new measure::ColourView2D(throttle_.get());
    view3D_ = new measure::ColourView3D(throttle_.get());
    dataPanel_->SetPageGraph(kRgbPage, rgbChart_);
    dataPanel_->SetPageGraph(kIntPage, intChart_);
    dataPanel_->SetPageGraph(k2DPage, view2D_);
    dataPanel_->SetPageGraph(k3DPage, view3D_);
    for (measure::StripChart* chart : {rgbChart_, intChart_, view3D_->rgbChart()})
        chart->AttachHelp(*help_);
    view2D_->AttachHelp(*help_);
    view3D_->AttachHelp(*help_);

    signalPanel_ = new measure::SignalGraphPanel(throttle_.get());
    signalPanel_->setObjectName(QStringLiteral("GRAPHP"));
    signalPanel_->AttachHelp(*help_);
    graphPanel_ = signalPanel_;

    repaintTimer_ = new QTimer(this);
    repaintTimer_->setSingleShot(true);
    repaintTimer_->setInterval(kRepaintIntervalMs);
    connect(repaintTimer_, &QTimer::timeout, this, &Shell::RepaintLiveDisplays);
}

void Shell::BindLiveGraphs() {
    // CBF_ButtonShowGraph and CBF_ButtonGpClose.
    connect(dataPanel_->showGraph, &QPushButton::clicked, this, [this] { ShowChildPanel(2); });
    connect(signalPanel_, &measure::SignalGraphPanel::closeRequested, this,
            [this] { ShowChildPanel(1); });
    dataPanel_->onColourDoubleClick = [this] { colBig_->show(); };
    dataPanel_->onGroupDoubleClick = [this] { grpBig_->show(); };
    mainPanel_->onSizeChanged = [this] {
        for (measure::StripChart* chart : {rgbChart_, intChart_, view3D_->rgbChart()})
            chart->ResetTraceAttribute();
    };
}

void Shell::CBF_ButtonGo() {
    SetButtonsDimmed(1, 1);
    ControlsToModel();
    RedrawTeachFigures();
    measure::GoLoopHooks hooks;
    hooks.Send = [this] { Send(); };
    hooks.Get = [this] { Get(); };
    hooks.FrameReceived = [this] { FrameReceived(); };
    measure::GoLoop(link, hooks);
    SetButtonsDimmed(0, 0);
}

void Shell::FrameReceived() {
    measure::TakeMeasurement(link.buffers.FrameWords.data(), frame);
    if (onRawData)
        onRawData(frame);
    ShowMeasurement();
    RefreshLiveGraphs();
}

void Shell::ShowMeasurement() {
    const bool col5 = model.word(config::Word::EvaluationMode) == config::EvaluationMode::Col5;
    dataPanel_->ShowMeasurement(frame, col5);
    if (onTemperature)
        onTemperature(frame.temp);
    if (!repaintTimer_->isActive())
        repaintTimer_->start();
    UpdateHistory();
}

void Shell::RepaintLiveDisplays() {
    dataPanel_->ApplyPending();
    colBig_->SetValue(frame.color);
    grpBig_->SetValue(frame.group);
}

int Shell::TeachRowNumber() const { return teachRow_->value(); }

void Shell::UpdateHistory() {
    const std::uint16_t mode = CalculationModeOf(*parameterPage_);
    model.word(config::Word::CalculationMode) = mode;
    const auto row = teachGrid_->Row(TeachRowNumber());
    const auto teach = measure::RowIntensity(row, mode);
    const auto band = measure::IntensityBand(teach.intensity, teach.tolerance);
    measure::UpdateHistory(history, frame, band.upper, band.lower);
}

void Shell::RefreshLiveGraphs() {
    rgbChart_->SetHistory(history.RgbHistory);
    intChart_->SetHistory(history.IntHistory);
    const std::uint16_t mode = CalculationModeOf(*parameterPage_);
    model.word(config::Word::CalculationMode) = mode;
    if (config::CalculationMode::Is3D(mode)) {
        view3D_->SetCursor(measure::View3D(TeachExtents, frame.x, frame.y, frame.intensity),
                           frame.x, frame.y, frame.intensity);
        view3D_->rgbChart()->SetHistory(history.RgbHistory);
    } else {
        view2D_->SetCursor(measure::View2D(TeachExtents, frame.x, frame.y), frame.x, frame.y,
                           measure::IntensityCursor(frame.intensity, mode));
    }
}

void Shell::RedrawTeachFigures() {
    DrawIntensityBand();
    const std::uint16_t mode = CalculationModeOf(*parameterPage_);
    const auto figures = measure::TeachFigures(model.table, mode);
    view2D_->SetTeachFigures(figures, settings.rows.RowColours);
    view3D_->SetTeachFigures(figures, settings.rows.RowColours);
    TeachExtents = measure::TeachExtents(model.table, mode);
}

void Shell::DrawIntensityBand() {
    const auto row = teachGrid_->Row(TeachRowNumber());
    const auto teach = measure::RowIntensity(row, CalculationModeOf(*parameterPage_));
    view2D_->SetBand(measure::IntensityBandRect(teach.intensity, teach.tolerance));
}

void Shell::ApplySignalLabels() {
    const int mode = CalculationModeOf(*parameterPage_);
    dataPanel_->ApplySignalLabels(mode);
    signalPanel_->ApplySignalLabels(mode);
}

void Shell::ApplyDataPanelCalculationModeLabels(int calculationMode) {
    QTabWidget& tabs = *dataPanel_->tabs;
    const int active = tabs.currentIndex();
    tabs.setTabVisible(k2DPage, false);
    tabs.setTabVisible(k3DPage, false);
    const bool is3D = config::CalculationMode::Is3D(static_cast<std::uint16_t>(calculationMode));
    if (is3D)
        view3D_->SetLabels(static_cast<std::uint16_t>(calculationMode));
    const int shown = is3D ? k3DPage : k2DPage;
    tabs.setTabVisible(shown, true);
    if (active == k2DPage || active == k3DPage)
        tabs.setCurrentIndex(shown);
    intChart_->RefreshFixedRange(); // a fixed axis takes the mode's range, autoscale stays
    view2D_->SetIntensityAxis(measure::IntensityChartRange(static_cast<std::uint16_t>(calculationMode)));
}

} // namespace app
