// The controller of TEACHP2, the graph teach panel: records a stream of
// measurements as points of the X/Y, X/INT and Y/INT graphs (or s/i, s/M,
// i/M), lets the operator pick one recorded point with the graph cursors and
// teaches it into the No. row of the panels' teach table like TEACH DATA TO does.
#pragma once

#include "pages/page_controller.h"
#include "teach/recorded_points.h"

namespace measure {
class RepaintThrottle;
struct GraphTable;
} // namespace measure

namespace teach {

class GraphTeachPanel;

class GraphTeachPanelController : public pages::PageController {
    Q_OBJECT
public:
    GraphTeachPanelController(pages::PageContext& context, QWidget& panel);

    GraphTeachPanel& view() { return *view_; }
    const RecordedPoints& points() const { return points_; }

    // --- callbacks ---------------------------------------------------------
    // ShowChildPanel(4) and the labels of the current calculation mode.
    void CBF_ButtonTeachRecVal();
    // Records until GoRunning is cleared (STOP, a link fault, 60000 points).
    void CBF_ButtonTP2Start();
    // After its confirmation: every dot deleted, the counter 0.
    void CBF_ButtonTP2Reset();
    // The value displays into the No. row of the panels' teach table.
    void CBF_ButtonTP2Teach();
    // Back to the data panel.
    void CBF_ButtonCloseTeachPanel();
    // Graph `projection` moved its cursor to (h, v): the first recorded
    // point there (entry 0 when none) goes to the displays and all cursors.
    void CursorFollow(Projection projection, double h, double v);

    void ApplyCalculationModeLabels(int calculationMode);
    // The teach rows' ellipses on the X/Y graph, from the model.
    void RedrawTeachFigures();

private:
    void AddPoint(int entry);
    // The graph's recorded points for its CSV export.
    measure::GraphTable Table(Projection projection) const;
    // Shows the entry in the displays and puts every cursor on it.
    void ShowEntry(int entry);

    GraphTeachPanel* view_; // owned by the panel
    RecordedPoints points_;
};

} // namespace teach
