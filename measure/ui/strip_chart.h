// Strip chart of three traces fed with a whole history buffer: the 300
// values are spread over the traces in turn (R, G, B, R, G, B, ...), so each
// trace holds the latest 100 samples and one screen of 101 points shows the
// whole history. The data panel uses it for CBF_GraphRGB (RED, GREEN, BLUE)
// and CBF_GraphINT1 (INT, upper band, lower band); the 3D view has one too.
#pragma once

#include "measure/history.h"
#include "measure/live_view.h"
#include "measure/ui/graph_export.h"
#include "measure/ui/live_plot.h"

#include <array>
#include <cstdint>
#include <functional>

namespace toolkit {
class Help;
}

namespace measure {

inline constexpr int kStripTraces = 3;
inline constexpr int kStripPointsPerScreen = 101;

struct TraceStyle {
    QString name;
    std::uint32_t colour = 0;
};

class StripChart : public LivePlot {
    Q_OBJECT
public:
    StripChart(const std::array<TraceStyle, kStripTraces>& traces, RepaintThrottle* throttle,
               QWidget* parent = nullptr);

    // Stores the history; the traces receive it at the next repaint.
    void SetHistory(const std::array<double, kHistoryLength>& history);
    // The time of each sample (History::Times) for the table; 0: none.
    void SetTimes(const std::array<std::int64_t, kHistorySamples>& times) { times_ = times; }

    // Y axis scaling.
    void SetFixedRange(AxisRange range);
    void SetAutoscale();
    bool autoscale() const { return autoscale_; }
    // The Y range now on the axis (after autoscaling: of the pushed data).
    QCPRange yRange() const { return yAxis->range(); }

    // Range taken by a left click; read at click time, so the owner can
    // answer by its current calculation mode.
    void SetFixedRangeSource(std::function<AxisRange()> fixedRange);
    // In fixed scaling, takes the range from the source again (a change of
    // the calculation mode); autoscaling is left alone.
    void RefreshFixedRange();
    // Left click fixes the Y range, left double click autoscales it.
    void SetZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }

    // A small legend in the top right corner names the traces.
    void ShowLegend();
    // New trace names (the legend's texts and the table's columns).
    void SetTraceNames(const std::array<QString, kStripTraces>& names);
    QString traceName(int trace) const;

    // Size change of the main panel: every trace's pen width back to 1;
    // the traces stay drawn as before.
    void ResetTraceAttribute();

    // The stored history as a table: "sample" and one column per trace, one
    // row per sample (the values the traces show at the next repaint).
    GraphTable table() const;

    void SetHelpText(const QString& text) { helpText_ = text; }
    QString helpText() const { return helpText_; }
    void AttachHelp(toolkit::Help& help);

protected:
    void PushData() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ApplyYScaling();

    std::array<double, kHistoryLength> history_{};
    std::array<std::int64_t, kHistorySamples> times_{};
    std::function<AxisRange()> fixedRange_;
    AxisRange fixed_ = kRgbChartRange;
    bool autoscale_ = false;
    bool zoomEnabled_ = true;
    QString helpText_;
};

// The data panel's two strip charts with their traces, ranges and help,
// owned by parent.
// CBF_GraphRGB: fixed range 0..4096.
StripChart* MakeRgbChart(RepaintThrottle* throttle, QWidget& parent);
// CBF_GraphINT1: the fixed range comes from calcMode() at every click. Its
// legend names INT (or M) and the band of the teach row (IntensityTraceNames).
StripChart* MakeIntensityChart(std::function<std::uint16_t()> calcMode, RepaintThrottle* throttle,
                               QWidget& parent);

// "INT" or "M" by calculation mode, and the band of teach row No. `row`.
std::array<QString, kStripTraces> IntensityTraceNames(std::uint16_t calcMode, int row);

} // namespace measure
