// A QCustomPlot whose data are pushed in by a repaint throttle: the owner
// stores the latest values and marks the plot dirty; the throttle's tick
// pushes them into the plot and replots it while it is visible. A hidden
// plot stays dirty and catches up when it is shown.
#pragma once

#include "measure/ui/repaintable.h"

#include <qcustomplot.h>

#include <functional>

namespace measure {

class LivePlot : public QCustomPlot, public Repaintable {
    Q_OBJECT
public:
    // Without a throttle every MarkDirty pushes and replots at once.
    explicit LivePlot(RepaintThrottle* throttle, QWidget* parent = nullptr);

    // Called with the stored values when the plot is repainted; used by
    // owners that compose plain plots.
    void SetPushHandler(std::function<void()> handler);

    // Number of pushes so far (test hook).
    int pushCount() const { return pushCount_; }

protected:
    // Moves the stored values into the plot's graphs and items.
    virtual void PushData();
    void showEvent(QShowEvent* event) override;
    bool isShown() const override { return isVisible(); }
    // Pushes the stored values into the plot and replots it.
    void Repaint() override;

private:
    std::function<void()> pushHandler_;
    int pushCount_ = 0;
};

// 0xRRGGBB to a QColor.
QColor ColourOf(std::uint32_t rgb);

} // namespace measure
