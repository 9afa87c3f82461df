// A QCustomPlot whose data are pushed in by a repaint throttle: the owner
// stores the latest values and marks the plot dirty; the throttle's tick
// pushes them into the plot and replots it while it is visible. A hidden
// plot stays dirty and catches up when it is shown.
//
// What moves with every frame (traces, cursors) lies on the live layer, which
// has a paint buffer of its own. When only the live things changed and the
// axes kept their ranges, only that layer is drawn again; grid, axes, tick
// labels and teach figures stay in their cached buffer.
#pragma once

#include "measure/ui/repaintable.h"

#include <qcustomplot.h>

#include <functional>
#include <map>
#include <vector>

namespace measure {

class LivePlot : public QCustomPlot, public Repaintable {
    Q_OBJECT
public:
    // Without a throttle every MarkDirty pushes and replots at once.
    explicit LivePlot(RepaintThrottle* throttle, QWidget* parent = nullptr);

    // Called with the stored values when the plot is repainted; used by
    // owners that compose plain plots.
    void SetPushHandler(std::function<void()> handler);

    // Anything may have changed: the next repaint draws every layer. A plot
    // marked so at every frame (axes that follow the point) is drawn whole
    // at most kFullRepaintIntervalMs apart; the live layer alone keeps the
    // throttle's rate.
    void MarkDirty();
    static constexpr int kFullRepaintIntervalMs = 100;
    // The stored values of the live layer changed (traces, cursors); axis
    // ranges may change with them. MarkDirty is for anything else.
    void MarkLiveDirty();

    // The layer of the things that move with every frame.
    QCPLayer* liveLayer() const;

    // Number of pushes so far (test hook).
    int pushCount() const { return pushCount_; }
    // Full replots so far, every layer drawn (test hook).
    int fullReplotCount() const { return fullReplots_; }

Q_SIGNALS:
    // After every repaint, full or of the live layer only.
    void repainted();

protected:
    // Moves the stored values into the plot's graphs and items.
    virtual void PushData();
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool isShown() const override { return isVisible(); }
    int dueIntervalMs() const override;
    // Pushes the stored values into the plot and replots it.
    void Repaint() override;

private:
    // The tick counts of the shown axes by their lengths; true when one changed.
    bool FitTickCounts();
    // The ranges of every axis, to tell whether a push moved one.
    std::vector<QCPRange> AxisRanges() const;

    std::function<void()> pushHandler_;
    int pushCount_ = 0;
    int fullReplots_ = 0;
    bool onlyLiveChanged_ = false;      // since the last repaint, only MarkLiveDirty was called
    std::vector<QCPRange> drawnRanges_; // the axis ranges of the last full replot
    struct TickInputs {
        int pixels = -1;
        double lower = 0;
        double upper = 0;
        friend bool operator==(const TickInputs&, const TickInputs&) = default;
    };
    std::map<const QCPAxis*, TickInputs> tickInputs_; // what each axis's tick count was fitted to
    QSize drawnSize_;
};

// 0xRRGGBB to a QColor.
QColor ColourOf(std::uint32_t rgb);

} // namespace measure
