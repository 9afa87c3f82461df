// DATAP: the live data panel. Numeric displays of the latest frame, the colour
// swatch, the five output lamps (COL5), the trigger indicator, the link status
// and the four graph pages. Values are stored with every frame and written to
// the widgets when the screen is next repainted.
#pragma once

#include "measure/measurement_frame.h"
#include "measure/ui/number_display.h"

#include <QWidget>
#include <array>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace toolkit {
class Help;
}

namespace measure {

class DataPanel : public QWidget {
    Q_OBJECT
public:
    explicit DataPanel(toolkit::Help& help, QWidget* parent = nullptr);

    QLineEdit* statusField;
    QLabel* comPortDisplay;
    QLabel* serverDisplay;
    QTabWidget* tabs;         // pages 0 RGB, 1 INT, 2 2D, 3 3D
    QPushButton* showGraph;   // CBF_ButtonShowGraph
    QPushButton* showQuality; // the live statistics' child panel
    NumberDisplay* red;
    NumberDisplay* green;
    NumberDisplay* blue;
    QLabel* swatch;
    QLabel* xLabel;
    QLabel* yLabel;
    QLabel* intLabel;
    NumberDisplay* x;
    NumberDisplay* y;
    NumberDisplay* intensity;
    QLabel* deltaCLabel;
    NumberDisplay* deltaC;
    QLabel* colourLabel;
    NumberDisplay* colour;
    QLabel* groupLabel;
    NumberDisplay* group;
    QLabel* triggerLed;
    std::array<QLabel*, 5> lamps{};                         // OUT0 .. OUT4
    std::array<std::array<NumberDisplay*, 3>, 3> pageRgb{}; // RGB displays of graph pages 0, 1, 2
    // The INT page's own values beside its RGB: what its three traces draw
    // (INT or M, upper and lower band), labelled in the traces' colours.
    std::array<QLabel*, 3> intTraceLabels{};
    std::array<NumberDisplay*, 3> intTraceValues{};

    // Places a graph widget on one of the four tab pages (below the page's displays).
    void SetPageGraph(int page, QWidget* graph);

    void ShowComPort(int number, const QString& device);
    void ShowServer(const QString& server);
    // The link's status text in the status field.
    void ShowStatus(const QString& text);
    void SetTargetVisible(bool serial);

    // Stores the frame; ApplyPending writes it to the displays (steps 1, 2, 6, 7
    // of ShowMeasurement; the lamps only when col5). upper and lower: the
    // intensity band the history took with it.
    void ShowMeasurement(const MeasurementFrame& frame, bool col5, int upper = 0, int lower = 0);
    // True when a stored frame went to the displays; shownFrame() is then it.
    bool ApplyPending();
    bool pending() const { return pending_; }
    const MeasurementFrame& shownFrame() const { return frame_; }
    // The link failed: the numbers shown are the last ones that came and are
    // greyed until the next frame is applied.
    void ShowStale();
    bool stale() const { return stale_; }

    // X/Y/INT or s/i/M labels and the X and Y display colours by calculation mode.
    void ApplySignalLabels(int calculationMode);
    // COL5 shows the five lamps instead of the colour number and delta C.
    void ShowOutputIndicators(bool col5);
    void ShowGroupDisplay(bool visible);
    void ShowTriggerIndicator(bool visible);

Q_SIGNALS:
    // CBF_DispStatus: right double click clears the status box.
    void statusRightDoubleClicked();
    // CBF_DispCOL / CBF_DispGroup: left double click opens the big displays.
    void colourDoubleClicked();
    void groupDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MeasurementFrame frame_{};
    int upper_ = 0;
    int lower_ = 0;
    bool col5_ = false;
    bool pending_ = false;
    bool stale_ = false;
    // Every numeric display of the panel, greyed together.
    std::vector<NumberDisplay*> Numbers() const;
    void AddIntTraceValues(QWidget* page, QHBoxLayout& row);
    void ApplyStale();
};

} // namespace measure
