// The QUALITY view of recorded lines: a table per taught colour (lines in
// tolerance, the tolerance fraction, Cp/Cpk/Pp/Ppk per axis coloured against
// 1.33 and 1.00, lines out of control), and for the chosen colour and axis
// the individuals chart and the moving-range chart with their limits and
// flagged lines, the T^2 chart with its limit and the histogram of the
// distance as a fraction of the tolerance. Below them TEACH SPAN with its
// coverage. Widgets only: the controller fills it.
#pragma once

#include "measure/row_colours.h"
#include "quality/column_statistics.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QCustomPlot;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace quality {

// The colour a capability index is shown in: at least 1.33 green, at least
// 1.00 yellow, below red; none grey.
QColor CapabilityColour(const std::optional<double>& index);

// The table's columns, in order.
QStringList QualityTableColumns();

class QualityView : public QWidget {
    Q_OBJECT
public:
    explicit QualityView(QWidget* parent = nullptr);

    // The figures of every colour (none: empty) with the colours of the teach rows.
    void ShowFigures(const QualityFigures* figures, const measure::RowColourTable& colours);
    // The chosen colour's charts; none: empty charts.
    void ShowCharts(const ColourChart* chart, const ColourFigures* figures, int axis,
                    const FractionHistogram* histogram);
    // What the baseline is: the first N lines or a span.
    void ShowBaseline(const QString& text);

    // The colour chosen (-1: none) and the axis (0 X, 1 Y, 2 INT).
    int chosenColour() const;
    int chosenAxis() const;
    void ApplyLabels(int calculationMode);

    QTableWidget* table() const { return table_; }
    QComboBox* colourBox() const { return colour_; }
    QComboBox* axisBox() const { return axis_; }
    QSpinBox* baselineLines() const { return baseline_; }
    QLabel* baselineLabel() const { return baselineLabel_; }
    QDoubleSpinBox* coverage() const { return coverage_; }
    QPushButton* teachSpanButton() const { return teachSpan_; }
    QCustomPlot* individuals() const { return individuals_; }
    QCustomPlot* movingRange() const { return movingRange_; }
    QCustomPlot* t2() const { return t2_; }
    QCustomPlot* histogram() const { return histogram_; }

    // Points a chart shows at most (each of as many runs its least and largest).
    static constexpr std::size_t kChartPoints = 2000;
    // Flagged lines marked at most.
    static constexpr std::size_t kFlagMarks = 4000;

Q_SIGNALS:
    void choiceChanged();
    void baselineLinesChanged(int lines);
    void shown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* colour_;
    QComboBox* axis_;
    QSpinBox* baseline_;
    QLabel* baselineLabel_;
    QTableWidget* table_;
    QCustomPlot* individuals_;
    QCustomPlot* movingRange_;
    QCustomPlot* t2_;
    QCustomPlot* histogram_;
    QDoubleSpinBox* coverage_;
    QPushButton* teachSpan_;
};

} // namespace quality
