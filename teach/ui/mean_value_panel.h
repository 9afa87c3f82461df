// The widgets of TEACHP1, the mean-value teach panel: the values table of
// 100 captured frames, the mean table, the counter and the two distance
// displays, the live RED, GREEN and BLUE displays, the two tolerance choice
// rings with their value fields and the panel's buttons. Layout and labels
// only; the mean-value panel controller answers the controls.
#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace measure {
class NumberDisplay;
}
namespace toolkit {
class Help;
class WordTable;
} // namespace toolkit

namespace teach {

// The labels that follow CALCULATION MODE (0 to 3).
struct MeanValueLabels {
    std::array<QString, 3> columns;        // columns 4, 5 and 6 of both tables
    QString maxDistance;                   // the maximum-distance display
    QString maxIntensityDistance;          // the maximum-intensity-distance display
    QString colourValue;                   // the colour value field
    QString intensityValue;                // the intensity value field
    QString colourRing;                    // the colour choice ring
    QString intensityRing;                 // the intensity choice ring
    std::array<QString, 3> colourItems;    // colour ring items 0 to 2
    std::array<QString, 3> intensityItems; // intensity ring items 0 to 2
    bool intensityShown = true;            // the three intensity controls (2D modes)
};
MeanValueLabels MeanValueLabelsFor(int calculationMode);

class MeanValuePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 100;
    static constexpr int kColumns = 6;

    explicit MeanValuePanel(QWidget* parent = nullptr);

    // The labels of a calculation mode; the intensity controls hidden in 3D.
    void ApplyLabels(const MeanValueLabels& labels);
    void AttachHelp(toolkit::Help& help);

    toolkit::WordTable* values;      // CBF_GridTP1Values
    toolkit::WordTable* mean;        // CBF_GridTP1Mean
    measure::NumberDisplay* counter; // CBF_DispTP1Counter
    QLabel* maxDistanceLabel;
    measure::NumberDisplay* maxDistance; // CBF_DispTP1MaxDeltaXY
    QLabel* maxIntensityDistanceLabel;
    measure::NumberDisplay* maxIntensityDistance; // CBF_DispTP1MaxDeltaInt
    QLabel* colourRingLabel;
    QComboBox* colourRing; // CBF_EditTP1TeachCtoWith
    QLabel* intensityRingLabel;
    QComboBox* intensityRing; // CBF_EditTP1TeachItoWith
    QLabel* colourValueLabel;
    QSpinBox* colourValue; // CBF_EditTP1ValueCto
    QLabel* intensityValueLabel;
    QSpinBox* intensityValue;    // CBF_EditTP1ValueIto
    measure::NumberDisplay* red; // the live RED, GREEN and BLUE
    measure::NumberDisplay* green;
    measure::NumberDisplay* blue;
    QPushButton* capture; // CBF_ButtonTP1Capture
    QPushButton* undo;    // CBF_ButtonTP1Undo
    QPushButton* reset;   // CBF_ButtonTP1ResetTable
    QPushButton* teach;   // CBF_ButtonTP1Teach
    QPushButton* close;   // CBF_ButtonCloseTeachPanel
};

} // namespace teach
