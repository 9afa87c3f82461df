/*
 * Connects the session to the data panel: frames, model changes, teach row, calculation mode and
 * rule effects arrive as signals and are passed on to the numbers, the strip charts and the 2D or
 * 3D colour view. Numbers and graphs take separate paths. A frame is stored in the panel and
 * written by the nested Displays class at its own slower interval, while the graphs receive their
 * data directly and repaint through the shared throttle. The calculation mode decides which of the
 * two colour views is fed and visible. The extents of the taught area are kept between frames, so
 * they have to be recomputed before the axes are refreshed after a model change.
 */
#include "measure/ui/data_panel_controller.h"

#include "config/parameter_model.h"
#include "link/com232.h"
#include "link/link_messages.h"
#include "measure/teach_figures.h"
#include "measure/ui/big_display.h"
#include "measure/ui/colour_view_2d.h"
#include "measure/ui/colour_view_3d.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/graph_export.h"
#include "measure/ui/repaint_throttle.h"
#include "measure/ui/repaintable.h"
#include "measure/ui/strip_chart.h"
#include "sensor/parameter_codes.h"
#include "session/session.h"
#include "toolkit/help.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace measure {

// The numeric displays of the data panel and the two big displays: written
// with the latest frame at every second tick of the throttle. Ten new
// numbers a second are more than an eye reads (a meter shows two to five);
// the graphs move at 20 Hz.
class DataPanelController::Displays : public Repaintable {
public:
    Displays(RepaintThrottle& throttle, DataPanelController& owner)
        : Repaintable(&throttle), owner_(owner) {
        // Sets the slower pace of the numbers for this one item; the graphs on the same throttle
        // keep theirs.
        SetMinimumInterval(kNumberIntervalMs);
    }

protected:
    // Reports itself as shown without asking the panel, because Repaint also feeds the two big
    // displays, which are created without a parent and opened on their own.
    bool isShown() const override { return true; }
    void Repaint() override {
        // TEACH DATA TO teaches what the operator sees.
        if (owner_.view_->ApplyPending())
            owner_.context_.session.panels().SetShownFrame(owner_.view_->shownFrame());
        // The big displays are written on every call, even when ApplyPending had nothing new. They
        // read the session's frame, not the panel's stored copy.
        const MeasurementFrame& frame = owner_.context_.session.frame();
        owner_.colourBig_->SetValue(frame.color);
        owner_.groupBig_->SetValue(frame.group);
    }

private:
    DataPanelController& owner_;
};

// The order matters: the panel view comes first because the graphs are placed on its pages, the
// big displays come before Displays, which writes to them, and the session is followed last
// because its handlers use the charts and views without checking for null.
DataPanelController::DataPanelController(pages::PageContext& context, QWidget& panel)
    : PageController(context, panel) {
    view_ = new DataPanel(context.help, &panel);
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    colourBig_ = std::make_unique<BigDisplay>(QStringLiteral("COLOR"));
    groupBig_ = std::make_unique<BigDisplay>(QStringLiteral("GROUP"));
    // Keeps a reference to this controller and reads its members only when it repaints.
    displays_ = std::make_unique<Displays>(context.throttle, *this);
    BuildGraphs();
    BindLink();
    FollowSession();

    // Clears the session's log, not the text field itself; the field is written through
    // statusFieldChanged.
    connect(view_, &DataPanel::statusRightDoubleClicked, &context.session.statusLog(),
            &session::StatusLog::Clear);
    panel.installEventFilter(this); // a change of size resets the traces
    connect(view_, &DataPanel::colourDoubleClicked, colourBig_.get(), &QWidget::show);
    connect(view_, &DataPanel::groupDoubleClicked, groupBig_.get(), &QWidget::show);
    // CBF_ButtonShowGraph.
    connect(view_->showGraph, &QPushButton::clicked, this,
            [this] { Q_EMIT childPanelWanted(pages::ChildPanel::SignalGraph); });
    connect(view_->showQuality, &QPushButton::clicked, this,
            [this] { Q_EMIT childPanelWanted(pages::ChildPanel::Quality); });
}

// Defined here because Displays is a complete type only from this point on, and a unique_ptr needs
// the complete type to delete its object.
DataPanelController::~DataPanelController() = default;

void DataPanelController::BuildGraphs() {
    RepaintThrottle* throttle = &context_.throttle;
    rgbChart_ = MakeRgbChart(throttle, *view_);
    // CBF_GraphINT1: a left click fixes the range the calculation mode allows.
    intChart_ = MakeIntensityChart([this] { return calculationMode(); }, throttle, *view_);
    // Both views exist the whole time, whatever the mode; only the visibility of their tabs
    // changes. They are created without a parent and get one from SetPageGraph below.
    view2D_ = new ColourView2D(throttle);
    view3D_ = new ColourView3D(throttle);
    view_->SetPageGraph(DataPage::Rgb, rgbChart_);
    view_->SetPageGraph(DataPage::Int, intChart_);
    view_->SetPageGraph(DataPage::View2D, view2D_);
    view_->SetPageGraph(DataPage::View3D, view3D_);
    for (StripChart* chart : {rgbChart_, intChart_, view3D_->rgbChart()})
        chart->AttachHelp(context_.help);
    view2D_->AttachHelp(context_.help);
    view3D_->AttachHelp(context_.help);

    // Every graph can be saved as a picture, the strip charts also as data.
    const std::pair<StripChart*, const char*> charts[] = {
        {rgbChart_, "rgb-chart"}, {intChart_, "int-chart"}, {view3D_->rgbChart(), "rgb-chart-3d"}};
    // The lambda holds its own copy of the chart pointer, so it does not depend on the local
    // array, which is gone when the operator exports. The table is fetched at that moment and not
    // when the export is attached.
    for (const auto& [chart, stem] : charts)
        AttachGraphExport(*chart, context_.dialogs, QString::fromLatin1(stem),
                          [chart] { return chart->table(); });
    AttachGraphExport(*view2D_->xyGraph(), context_.dialogs, QStringLiteral("colour-view-xy"));
    AttachGraphExport(*view2D_->intensityGraph(), context_.dialogs,
                      QStringLiteral("colour-view-int"));
    // The order follows the enum Graph (kXY 0, kXInt 1, kYInt 2), because the loop uses one index
    // for both the name and the graph.
    const char* const stems3D[ColourView3D::kGraphs] = {"colour-view-3d-xy", "colour-view-3d-x-int",
                                                        "colour-view-3d-y-int"};
    for (int g = 0; g < ColourView3D::kGraphs; ++g)
        AttachGraphExport(*view3D_->graph(static_cast<ColourView3D::Graph>(g)), context_.dialogs,
                          QString::fromLatin1(stems3D[g]));
}

void DataPanelController::BindLink() {
    session::Session& session = context_.session;
    connect(&session, &session::Session::statusFieldChanged, view_, &DataPanel::ShowStatus);
    // The timeout text and the greying belong together: the numbers stay readable but are marked
    // as old until the next frame is applied.
    connect(&session, &session::Session::linkErrorReported, view_, [this] {
        view_->ShowStatus(QString::fromLatin1(com232::Text::StatusTimeout));
        view_->ShowStale();
    });
    // Both texts are set each time and the protocol then picks the visible one: the server for
    // TcpIp, the port for anything else.
    connect(&session, &session::Session::connectionTargetShown, view_,
            [this](const com232::ComSettings& s) {
                view_->ShowComPort(s.comPort, s.serialDevice);
                view_->ShowServer(s.server);
                view_->SetTargetVisible(s.protocol != com232::TcpIp);
            });
}

// Every frame the session takes, the model's new values, the teach row and
// the calculation mode reach the displays and graphs.
void DataPanelController::FollowSession() {
    session::Session& session = context_.session;
    // The flag is set before the refresh because RefreshLiveGraphs uses it to choose between the
    // measured point and the corner of the taught area. It is not reset here, so later refreshes
    // go on using the last frame.
    connect(&session, &session::Session::frameTaken, this, [this] {
        frameTaken_ = true;
        ShowMeasurement();
        RefreshLiveGraphs();
    });
    // The figures go first: RedrawTeachFigures also renews teachExtents_, from which
    // RefreshLiveGraphs derives the axis ranges. In the reverse order the axes would still fit the
    // old table until the next frame.
    connect(&session, &session::Session::modelChanged, this, [this] {
        RedrawTeachFigures();
        RefreshLiveGraphs();
    });
    connect(&session, &session::Session::teachRowChanged, this,
            &DataPanelController::DrawIntensityBand);
    // The view the mode shows takes its ranges at once, not at the next frame.
    connect(&session, &session::Session::calculationModeChanged, this, [this](int mode) {
        ApplyCalculationModeLabels(mode);
        RefreshLiveGraphs();
    });
    connect(&session, &session::Session::panelIdChanged, this, &DataPanelController::SetPanelId);
    FollowPanels();
}

// The displays the rules show and hide, the figures that go with a reset of
// the teach grid, and the colour swatch of the automatic colour mode.
void DataPanelController::FollowPanels() {
    session::PanelConfiguration& panels = context_.session.panels();
    // Each tested effect is a value that may be absent, and an absent one leaves its display as it
    // is. The test asks for presence, not for true: a groupDisplayShown holding false enters its
    // branch and hides the display. The big group display is only ever hidden here, since opening
    // it is left to the double click.
    connect(&panels, &session::PanelConfiguration::rulesApplied, this,
            [this](const config::RuleEffects& effects) {
                if (effects.outputIndicators)
                    view_->ShowOutputIndicators(*effects.outputIndicators);
                if (effects.groupDisplayShown)
                    view_->ShowGroupDisplay(*effects.groupDisplayShown);
                if (effects.bigGroupDisplayHidden)
                    groupBig_->hide();
                if (effects.triggerIndicatorShown)
                    view_->ShowTriggerIndicator(*effects.triggerIndicatorShown);
                if (effects.signalLabels)
                    ApplySignalLabels(*effects.signalLabels);
            });
    connect(&panels, &session::PanelConfiguration::tableReset, this,
            &DataPanelController::DeleteTeachFigures);
    connect(&panels, &session::PanelConfiguration::automaticColourChanged, view_->swatch,
            &QWidget::setVisible);
    // The signal reports changes only, so the present state has to be applied once by hand.
    view_->swatch->setVisible(panels.automaticColour());
}

std::uint16_t DataPanelController::calculationMode() const {
    return context_.session.calculationMode();
}

void DataPanelController::SetPaintingEnabled(bool enabled) {
    // Acts on the shared throttle and so on everything that repaints through it, not on this panel
    // alone.
    context_.throttle.SetPaintingEnabled(enabled);
}

void DataPanelController::FlushPainting() {
    context_.throttle.Flush();
}

// Hands the frame over without drawing it. The col5 flag travels with the frame, so the lamps are
// later written according to the mode that applied when it came.
void DataPanelController::ShowMeasurement() {
    // The evaluation mode as the parameter page shows it, sent or not.
    const bool col5 = context_.session.panels().word(config::Word::EvaluationMode) ==
                      config::EvaluationMode::Col5;
    // The history ends with the newest triple, so its last two entries are the upper and then the
    // lower limit. Taking them from there keeps the numbers equal to what the chart draws.
    const History& history = context_.session.history();
    // The band the history took with this frame (its newest INT triple).
    view_->ShowMeasurement(context_.session.frame(), col5,
                           static_cast<int>(history.IntHistory[kHistoryLength - 2]),
                           static_cast<int>(history.IntHistory[kHistoryLength - 1]));
    // The panel has only stored the frame; without this mark Displays would not be asked to
    // repaint and the numbers would stand still.
    displays_->MarkDirty();
}

// Runs after a frame, a model change or a mode change, and gives the same time stamps to all three
// strip charts. Only the colour view of the current mode gets a new cursor and new ranges; the
// other keeps its old ones until the mode brings it back through here.
void DataPanelController::RefreshLiveGraphs() {
    const History& history = context_.session.history();
    const MeasurementFrame& frame = context_.session.frame();
    rgbChart_->SetHistory(history.RgbHistory);
    intChart_->SetHistory(history.IntHistory);
    for (StripChart* chart : {rgbChart_, intChart_, view3D_->rgbChart()})
        chart->SetTimes(history.Times);
    // Before the first frame the frame held is no measurement: the axes
    // hold the taught area alone (a point at its corner lies inside it).
    const Extents& e = teachExtents_;
    // These three values serve the axis ranges only. The cursors below always take the frame's own
    // values.
    const std::int32_t x = frameTaken_ ? frame.x : e.minX;
    const std::int32_t y = frameTaken_ ? frame.y : e.minY;
    const std::int32_t intensity = frameTaken_ ? frame.intensity : e.minI;
    if (config::CalculationMode::Is3D(calculationMode())) {
        view3D_->SetCursor(View3D(e, x, y, intensity), frame.x, frame.y, frame.intensity);
        // The RGB chart inside the 3D view is fed only while that view is in use. A switch to a 3D
        // mode also ends in this method, so the chart is filled before the next frame.
        view3D_->rgbChart()->SetHistory(history.RgbHistory);
    } else {
        // The 2D view gets its intensity cursor converted for the mode, while the 3D view takes
        // the raw intensity.
        view2D_->SetCursor(View2D(e, x, y), frame.x, frame.y,
                           IntensityCursor(frame.intensity, calculationMode()));
    }
}

// Both views receive the figures, whichever tab is visible. The figures and the extents are
// computed from the same table and mode, so the axes fit the ellipses drawn on them.
void DataPanelController::RedrawTeachFigures() {
    DrawIntensityBand();
    const auto figures = TeachFigures(context_.session.model().table, calculationMode());
    const RowColourTable& colours = context_.session.settings().rows.RowColours;
    view2D_->SetTeachFigures(figures, colours);
    view3D_->SetTeachFigures(figures, colours);
    teachExtents_ = TeachExtents(context_.session.model().table, calculationMode());
}

// Removes the drawings only. teachExtents_ is left alone, so the axes keep the taught area until
// the next RedrawTeachFigures.
void DataPanelController::DeleteTeachFigures() {
    view2D_->ClearFigures();
    view2D_->ClearBand();
    view3D_->ClearFigures();
}

// Also renames the traces, because their names contain the selected row and this is the handler
// for a change of row.
void DataPanelController::DrawIntensityBand() {
    const auto teach = context_.session.TeachRowIntensity();
    view2D_->SetBand(IntensityBandRect(teach.intensity, teach.tolerance));
    NameIntensityTraces();
}

// The names depend on both the mode and the row, so this is called from the handlers of either.
void DataPanelController::NameIntensityTraces() {
    intChart_->SetTraceNames(IntensityTraceNames(calculationMode(), context_.session.teachRow()));
}

void DataPanelController::ApplySignalLabels(int calculationMode) {
    view_->ApplySignalLabels(calculationMode);
}

// Swaps the 2D and 3D tabs without moving an operator who is on another page.
void DataPanelController::ApplyCalculationModeLabels(int mode) {
    const auto modeWord = static_cast<std::uint16_t>(mode);
    QTabWidget& tabs = *view_->tabs;
    // Read before the tabs are hidden, because QTabWidget moves to another page when the current
    // one disappears. Example: on the 3D page (3) a change to a 2D mode hides 3, the widget moves
    // elsewhere, and the remembered 3 leads to setCurrentIndex(2). From the RGB page (0) nothing
    // moves.
    const int active = tabs.currentIndex();
    tabs.setTabVisible(DataPage::View2D, false);
    tabs.setTabVisible(DataPage::View3D, false);
    const bool is3D = config::CalculationMode::Is3D(modeWord);
    if (is3D)
        view3D_->SetLabels(modeWord);
    else
        view2D_->SetLabels(modeWord);
    const int shown = is3D ? DataPage::View3D : DataPage::View2D;
    tabs.setTabVisible(shown, true);
    if (active == DataPage::View2D || active == DataPage::View3D)
        tabs.setCurrentIndex(shown);
    intChart_->RefreshFixedRange(); // a fixed axis takes the mode's range, autoscale stays
    NameIntensityTraces();
    // Set in 3D modes as well, although the 2D view is then hidden.
    view2D_->SetIntensityAxis(IntensityChartRange(modeWord));
}

void DataPanelController::ShowColourViewPage() {
    QTabWidget& tabs = *view_->tabs;
    // Exactly one of the two pages is visible after a mode change, so testing the 3D tab is enough
    // to find it.
    tabs.setCurrentIndex(tabs.isTabVisible(DataPage::View3D) ? DataPage::View3D : DataPage::View2D);
}

void DataPanelController::SetPanelId(const QString& id) {
    colourBig_->SetPanelId(id);
    groupBig_->SetPanelId(id);
}

// Reacts to the size of the whole page, on which the constructor installed this filter. The event
// is not consumed, so the panel still handles its own resize.
bool DataPanelController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &page_ && event->type() == QEvent::Resize)
        ResetTraces();
    return PageController::eventFilter(watched, event);
}

void DataPanelController::ResetTraces() {
    for (StripChart* chart : {rgbChart_, intChart_, view3D_->rgbChart()})
        chart->ResetTraceAttribute();
}

} // namespace measure

#include "moc_data_panel_controller.cpp"
