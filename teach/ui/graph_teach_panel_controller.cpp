/*
 * Records a stream of measured points and keeps three graphs, the value displays and the counter
 * in step with it. Starting runs the session's graph teach, whose hook hands over the index of an
 * added point; the point is read from points_ and projected onto the graphs. Dragging a cursor
 * picks a recorded entry, which then sets the displays and all the cursors. Teaching takes the
 * numbers in the displays, so it uses the point shown last, whether it came from the recording or
 * from a cursor.
 */
#include "teach/ui/graph_teach_panel_controller.h"

#include "measure/teach_figures.h"
#include "measure/ui/graph_export.h"
#include "measure/ui/number_display.h"
#include "session/session.h"
#include "teach/ui/graph_teach_panel.h"
#include "teach/ui/graph_teach_plot.h"
#include "toolkit/busy_state.h"
#include "toolkit/dialogs.h"
#include "toolkit/help.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace teach {

namespace {
// Indexed by the numeric value of Projection, as is kAxes in Table(); a change to the enum's order
// has to be carried into both.
const char* const kFileStems[] = {"graph-teach-xy", "graph-teach-xint", "graph-teach-yint"};
} // namespace

GraphTeachPanelController::GraphTeachPanelController(pages::PageContext& context, QWidget& panel)
    : PageController(context, panel) {
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new GraphTeachPanel(context.throttle, &panel);
    layout->addWidget(view_);
    GraphTeachPanel& view = *view_;

    context.busy.Register(view.start, toolkit::BusyState::DimRule::Always);
    toolkit::Help& help = context.help;
    help.Attach(view.start, QStringLiteral("Start recording of values \nand displaying in the "
                                           "graphs."));
    help.Attach(view.stop, QStringLiteral("Stop recording of values."));
    help.Attach(view.reset, QStringLiteral("Reset graphs and counter."));
    help.Attach(view.teach, QStringLiteral("Teach cursor position to the \nTEACH TABLE row "
                                           "selected \nin the ROW No.: function field."));
    help.Attach(view.counterDisplay, QStringLiteral("Displays the amount of recorded values. "));
    help.Attach(view.close, QStringLiteral("Close PANEL and return to MAIN PANEL. "));
    for (Projection projection : kProjections) {
        GraphTeachPlot& plot = view.plot(projection);
        help.Attach(&plot, QStringLiteral("Display for recorded values. \nMove cursor to select "
                                          "a position \nwhich should be teached to the table."));
        // The cursor snaps to the nearest recorded point, so that the exact
        // search of the cursor follow finds it.
        measure::AttachGraphExport(plot, context.dialogs, kFileStems[static_cast<int>(projection)],
                                   [this, projection] { return Table(projection); });
        // The projection is captured by value, because the loop variable is gone by the time a
        // drag arrives.
        connect(&plot, &GraphTeachPlot::cursorDragged, this,
                [this, projection](double h, double v, double hScale, double vScale) {
                    // The scales are pixels per unit. With them the search can weigh both axes as
                    // they look on screen, even when one spans far more units than the other.
                    const int nearest = points_.Nearest(projection, h, v, hScale, vScale);
                    if (nearest < 0) {
                        CursorFollow(projection, h, v);
                        return;
                    }
                    // Projecting the stored point again yields exactly the coordinates FirstMatch
                    // compares. Several entries may share them: if entries 3 and 9 lie on the same
                    // X/Y spot with different intensities, dragging there shows entry 3, whichever
                    // of the two was found nearest.
                    const ProjectedPoint p = Project(points_.at(nearest), projection);
                    CursorFollow(projection, p.h, p.v);
                });
    }

    connect(view.start, &QPushButton::clicked, this,
            &GraphTeachPanelController::CBF_ButtonTP2Start);
    // Clears GoRunning like the main panel's STOP: the recording ends after
    // the frame under way.
    connect(view.stop, &QPushButton::clicked, &context.session, &session::Session::Stop);
    connect(view.reset, &QPushButton::clicked, this,
            &GraphTeachPanelController::CBF_ButtonTP2Reset);
    connect(view.teach, &QPushButton::clicked, this,
            &GraphTeachPanelController::CBF_ButtonTP2Teach);
    connect(view.close, &QPushButton::clicked, this,
            &GraphTeachPanelController::CBF_ButtonCloseTeachPanel);
    connect(&context.session, &session::Session::calculationModeChanged, this,
            &GraphTeachPanelController::ApplyCalculationModeLabels);
    connect(&context.session, &session::Session::modelChanged, this,
            &GraphTeachPanelController::RedrawTeachFigures);
}

// All rows' figures go to the view for drawing, but only taught rows contribute an area, so an
// untaught row never stretches the axes. Figures and table rows are matched by index.
void GraphTeachPanelController::RedrawTeachFigures() {
    session::Session& session = context_.session;
    const measure::TeachFigureSet figures =
        measure::TeachFigures(session.model().table, session.calculationMode());
    view_->SetTeachFigures(figures, session.settings().rows.RowColours);
    std::vector<QRectF> taught;
    for (std::size_t row = 0; row < figures.size(); ++row) {
        const measure::TeachPoint p =
            measure::TeachPointOf(session.model().table[row], session.calculationMode());
        if (!measure::IsTaught(p))
            continue;
        const measure::EllipseRect& e = figures[row].xy2D;
        // The corners may come in either order, so they are sorted: x1 = 300 and x2 = 100 give a
        // left edge of 100 and a right edge of 300. The top edge is the smaller Y value, the same
        // convention the plot uses for its own view rectangle.
        taught.push_back(QRectF(QPointF(std::min(e.x1, e.x2), std::min(e.y1, e.y2)),
                                QPointF(std::max(e.x1, e.x2), std::max(e.y1, e.y2))));
    }
    view_->HoldTaughtAreas(taught);
}

// The labels are set here as well as on calculationModeChanged, so that a panel opened before any
// mode change still carries the right ones.
void GraphTeachPanelController::CBF_ButtonTeachRecVal() {
    Q_EMIT childPanelWanted(pages::ChildPanel::GraphTeach);
    ApplyCalculationModeLabels(context_.session.panels().modes().calculationMode);
}

void GraphTeachPanelController::ApplyCalculationModeLabels(int calculationMode) {
    view_->ApplyCalculationModeLabels(calculationMode);
}

void GraphTeachPanelController::CBF_ButtonTP2Start() {
    context_.busy.RunExclusive(
        [this] {
            // These steps run inside the exclusive operation, and the controls are taken into the
            // model before the change is announced; the other way round, listeners would see the
            // old model.
            context_.busy.NameOperation(QStringLiteral("GRAPH TEACH"));
            // The recording starts with the model and the figures up to date.
            context_.session.ControlsToModel();
            context_.session.ModelChanged();
            GraphTeachHooks hooks;
            // The hook gets only the index and reads the point back from points_, so the entry
            // must already be stored when it is called.
            hooks.PointAdded = [this](const measure::MeasurementFrame&, int entry) {
                AddPoint(entry);
            };
            context_.session.RunGraphTeach(points_, hooks);
        },
        0);
}

// Shows a newly recorded point everywhere at once: displays, one dot and the cursor per graph,
// then the counter.
void GraphTeachPanelController::AddPoint(int entry) {
    const RecordedPoint& point = points_.at(entry);
    view_->ShowValues(static_cast<std::uint32_t>(point.x), static_cast<std::uint32_t>(point.y),
                      static_cast<std::uint32_t>(point.intensity));
    for (Projection projection : kProjections) {
        const ProjectedPoint p = Project(point, projection);
        GraphTeachPlot& plot = view_->plot(projection);
        // The entry index serves as the curve parameter. It grows with each point, which keeps the
        // curve's data in recording order; the dot painting relies on new points standing at the
        // end.
        plot.AppendPoint(entry, p.h, p.v);
        plot.MoveCursor(p.h, p.v);
    }
    view_->ShowCounter(points_.count());
}

// Dots and stored points are emptied together, because the dots carry entry indices as their
// parameter. The value displays and the cursors keep their last state, and a refused confirmation
// changes nothing.
void GraphTeachPanelController::CBF_ButtonTP2Reset() {
    if (!toolkit::ConfirmTableReset(context_.dialogs))
        return;
    for (Projection projection : kProjections)
        view_->plot(projection).ClearPoints();
    points_.Reset();
    view_->ShowCounter(0);
}

// Takes the stored numbers behind the displays, not the painted ones, so a click between two
// repaints still teaches the latest values. The conversion to 16 bits preserves numbers up to
// 65535.
void GraphTeachPanelController::CBF_ButtonTP2Teach() {
    const auto values = view_->values();
    context_.session.panels().TeachValues(static_cast<std::uint16_t>(values[0]),
                                          static_cast<std::uint16_t>(values[1]),
                                          static_cast<std::uint16_t>(values[2]));
}

void GraphTeachPanelController::CBF_ButtonCloseTeachPanel() {
    Q_EMIT childPanelWanted(pages::ChildPanel::Data);
}

void GraphTeachPanelController::CursorFollow(Projection projection, double h, double v) {
    ShowEntry(points_.FirstMatch(projection, h, v));
}

// Moves the cursor of the dragged graph too, which is what makes it jump onto the point.
// MoveCursor does not emit cursorDragged, so this cannot call itself in a loop.
void GraphTeachPanelController::ShowEntry(int entry) {
    const RecordedPoint& point = points_.at(entry);
    // Truncated to unsigned integers, as the displays hold them.
    view_->ShowValues(static_cast<std::uint32_t>(point.x), static_cast<std::uint32_t>(point.y),
                      static_cast<std::uint32_t>(point.intensity));
    for (Projection projection : kProjections) {
        const ProjectedPoint p = Project(point, projection);
        view_->plot(projection).MoveCursor(p.h, p.v);
    }
}

} // namespace teach

namespace teach {

// Builds the table anew on each call, one row per entry in recording order. The column names are
// read from the labels at that moment and thus follow the calculation mode: projection 1 uses
// labels 0 and 2, X and INT in mode 0.
measure::GraphTable GraphTeachPanelController::Table(Projection projection) const {
    // The column names are the value displays' labels of the graph's two axes.
    static constexpr int kAxes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    const auto& axes = kAxes[static_cast<int>(projection)];
    measure::GraphTable table;
    table.columns = {view_->valueLabel(axes[0]).text(), view_->valueLabel(axes[1]).text()};
    table.rows.reserve(static_cast<std::size_t>(points_.count()));
    for (int entry = 0; entry < points_.count(); ++entry) {
        const ProjectedPoint p = Project(points_.at(entry), projection);
        table.rows.push_back({p.h, p.v});
    }
    return table;
}

} // namespace teach

#include "moc_graph_teach_panel_controller.cpp"
