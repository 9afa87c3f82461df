// TEACHP2, the graph teach panel's widgets: the X/Y, X/INT and Y/INT graphs,
// the three value displays, the point counter and the start, reset, teach
// and close buttons, and a STOP of its own that ends the recording like the
// main panel's STOP. The numbers are stored at once and painted at the
// repaint throttle's next tick, like the data panel's.
#pragma once

#include "measure/row_colours.h"
#include "measure/teach_figures.h"
#include "measure/ui/figure_items.h"
#include "measure/ui/repaintable.h"
#include "teach/recorded_points.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;

namespace measure {
class NumberDisplay;
class RepaintThrottle;
} // namespace measure

namespace teach {

class GraphTeachPlot;

class GraphTeachPanel : public QWidget, public measure::Repaintable {
    Q_OBJECT
public:
    GraphTeachPanel(measure::RepaintThrottle& throttle, QWidget* parent = nullptr);

    GraphTeachPlot& plot(Projection projection) const {
        return *plots_[static_cast<std::size_t>(projection)];
    }

    // X, Y, INT (or s, i, M) in the value displays; teaching takes them from here.
    void ShowValues(std::uint32_t x, std::uint32_t y, std::uint32_t intensity);
    std::array<std::uint32_t, 3> values() const { return values_; }
    void ShowCounter(int count);
    int counter() const { return counter_; }

    // The teach rows' tolerance ellipses on the X/Y graph, drawn as on the
    // data panel's 2D view: one unfilled ellipse per row in its row colour.
    void SetTeachFigures(const measure::TeachFigureSet& figures,
                         const measure::RowColourTable& rowColours);
    // The taught rows' areas on the X/Y graph, held whole once the dots reach them.
    void HoldTaughtAreas(const std::vector<QRectF>& areas);
    const measure::EllipseFigures& xyFigures() const { return *xyFigures_; }

    // The graph titles, the display labels and their colours for a
    // calculation mode: X Y INT in modes 0 and 2, s i M in 1 and 3.
    void ApplyCalculationModeLabels(int calculationMode);

    // The painted numbers and labels (tests).
    QString displayedValue(int index) const;
    QString displayedCounter() const;
    QLabel& valueLabel(int index) const { return *labels_[static_cast<std::size_t>(index)]; }
    measure::NumberDisplay& valueDisplay(int index) const {
        return *displays_[static_cast<std::size_t>(index)];
    }

    QPushButton* start;
    QPushButton* stop;
    QPushButton* reset;
    QPushButton* teach;
    QPushButton* close;
    measure::NumberDisplay* counterDisplay;

protected:
    bool isShown() const override { return true; }
    void Repaint() override;

private:
    std::array<GraphTeachPlot*, 3> plots_{};
    std::optional<measure::EllipseFigures> xyFigures_; // on the X/Y graph
    std::array<QLabel*, 3> labels_{};
    std::array<measure::NumberDisplay*, 3> displays_{};
    std::array<std::uint32_t, 3> values_{};
    int counter_ = 0;
};

} // namespace teach
