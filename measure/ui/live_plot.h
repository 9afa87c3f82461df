// A QCustomPlot whose data are pushed in by a repaint throttle: the owner
// stores the latest values and marks the plot dirty; the throttle's tick
// pushes them into the plot and replots it while it is visible. A hidden
// plot stays dirty and catches up when it is shown.
#pragma once

#include <qcustomplot.h>

#include <functional>

namespace measure {

class RepaintThrottle;

class LivePlot : public QCustomPlot {
    Q_OBJECT
public:
    // Without a throttle every MarkDirty pushes at once and queues a replot.
    explicit LivePlot(RepaintThrottle* throttle, QWidget* parent = nullptr);

    // Called with the stored values when the plot is repainted; used by
    // owners that compose plain plots.
    void SetPushHandler(std::function<void()> handler);

    // Cheap: records that the stored values changed since the last push.
    void MarkDirty();
    bool isDirty() const { return dirty_; }

    // Pushes the stored values into the plot and replots it now.
    void Repaint();

    // Number of pushes so far (test hook).
    int pushCount() const { return pushCount_; }

protected:
    // Moves the stored values into the plot's graphs and items.
    virtual void PushData();
    void showEvent(QShowEvent* event) override;

private:
    friend class RepaintThrottle;
    RepaintThrottle* throttle_;
    std::function<void()> pushHandler_;
    bool dirty_ = false;
    bool queued_ = false; // waiting in the throttle's list
    int pushCount_ = 0;
};

// 0xRRGGBB to a QColor.
QColor ColourOf(std::uint32_t rgb);

} // namespace measure
