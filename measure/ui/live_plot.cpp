#include "measure/ui/live_plot.h"


namespace measure {

LivePlot::LivePlot(RepaintThrottle* throttle, QWidget* parent)
    : QCustomPlot(parent), Repaintable(throttle) {
    // Live plots are watched, not edited: no drag, zoom or selection.
    setInteractions(QCP::Interactions());
    setNoAntialiasingOnDrag(true);
}

void LivePlot::SetPushHandler(std::function<void()> handler) {
    pushHandler_ = std::move(handler);
}

void LivePlot::Repaint() {
    PushData();
    ++pushCount_;
    replot();
}

void LivePlot::PushData() {
    if (pushHandler_)
        pushHandler_();
}

void LivePlot::showEvent(QShowEvent* event) {
    QCustomPlot::showEvent(event);
    // Values stored while hidden are drawn before the plot is first seen.
    if (isDirty())
        RepaintNow();
}

QColor ColourOf(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

} // namespace measure
