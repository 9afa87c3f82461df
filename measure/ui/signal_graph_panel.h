// GRAPHP: the recorder's view of the recorded frames, one graph per signal
// (RED, GREEN, BLUE, X, Y, INT, TEMP) of which only the selected one is
// shown, a numeric display per signal that is always shown, the signal ring
// (CBF_EditSignal) and the close button (CBF_ButtonGpClose). Every graph
// shows every line of the recorded series since the last reset, at its
// sample index (16 bits, as the sensor's program counts it); the lines are
// read from the series and pushed into the plots by the repaint throttle,
// only the new ones.
#pragma once

#include "measure/measurement_frame.h"
#include "measure/ui/graph_export.h"
#include "record/recorded_series.h"

#include <QPointF>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QCPCurve;
class QCPItemText;

namespace toolkit {
class Help;
}

namespace measure {

class LivePlot;
class RepaintThrottle;

inline constexpr int kSignalCount = 7;
enum class Signal { Red = 0, Green, Blue, X, Y, Int, Temp };

// (previous, current): the two ends of the line drawn for one frame.
struct SignalPair {
    std::uint16_t previous = 0;
    std::uint16_t current = 0;
    friend bool operator==(const SignalPair&, const SignalPair&) = default;
};

// The seven signal values of a frame in ring order (words 0..5 and 10).
std::array<std::uint16_t, kSignalCount> SignalValues(const MeasurementFrame& frame);

class SignalGraphPanel : public QWidget {
    Q_OBJECT
public:
    // The graphs draw the series, which outlives the panel.
    SignalGraphPanel(const record::RecordedSeries& series, RepaintThrottle* throttle,
                     QWidget* parent = nullptr);

    // The series took one more frame: displays, pairs, one line per graph,
    // index + 1.
    void UpdateSignalGraphs(const MeasurementFrame& frame);
    // The series began anew: clears the graphs; the value pairs start from
    // the frame held.
    void ResetSignalGraphs(const MeasurementFrame& held);
    // The series was filled whole (a record file read): the graphs draw it
    // anew, the displays show its last line.
    void ShowSeries(const MeasurementFrame& held);
    // "X", "Y", "INT" in modes 0 and 2; "s", "i", "M" in modes 1 and 3: the
    // labels of the X, Y, INT displays and items 3..5 of the signal ring.
    void ApplySignalLabels(int calcMode);
    // Shows the graph of ring value `signal` only (as CBF_EditSignal does).
    void SelectSignal(int signal);

    void AttachHelp(toolkit::Help& help);

    std::uint16_t sampleIndex() const { return sampleIndex_; }
    SignalPair xPair() const { return xPair_; }
    SignalPair valuePair(int signal) const { return valuePairs_.at(signal); }
    // The polyline of a graph since the last reset, from the series: a point
    // per line at its sample index; the first, a dot, is two equal points.
    std::vector<QPointF> storedPoints(int signal) const;
    // A graph's points as a table: "sample" and the signal's label, one row
    // per point of the polyline (a repeated point, the first dot, only once).
    GraphTable table(int signal) const;
    int selectedSignal() const;
    LivePlot* graph(int signal) const { return graphs_.at(signal); }
    QCPCurve* curve(int signal) const { return curves_.at(signal); }
    QComboBox* signalRing() const { return ring_; }
    QPushButton* closeButton() const { return close_; }
    QString displayText(int signal) const;
    QString displayLabel(int signal) const;
    // The hint painted on an empty graph: it shows recorded frames only.
    static QString EmptyHint();
    bool hintShown(int signal) const;

Q_SIGNALS:
    // CBF_ButtonGpClose: the owner shows the data panel again.
    void closeRequested();

private:
    // What a plot holds of the series.
    struct Trace {
        std::size_t pushed = 0; // lines already in the plot
        bool clearPlot = false; // delete all plots at the next push
        double minX = 0, maxX = 0, minY = 0, maxY = 0;
    };

    void CBF_EditSignal(int index);
    void Push(int signal);
    // The signal's value of a line of the series.
    double ValueAt(int signal, std::size_t line) const;

    const record::RecordedSeries& series_;
    QComboBox* ring_;
    QStackedWidget* stack_;
    QPushButton* close_;
    std::array<LivePlot*, kSignalCount> graphs_{};
    std::array<QCPCurve*, kSignalCount> curves_{};
    std::array<QCPItemText*, kSignalCount> hints_{};
    std::array<QLabel*, kSignalCount> labels_{};
    std::array<QLineEdit*, kSignalCount> displays_{};

    std::uint16_t sampleIndex_ = 0;
    SignalPair xPair_;
    std::array<SignalPair, kSignalCount> valuePairs_{};
    std::array<Trace, kSignalCount> traces_{};
};

} // namespace measure
