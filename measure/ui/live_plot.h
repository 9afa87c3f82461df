// A QCustomPlot whose data are pushed in by a repaint throttle: the owner
// stores the latest values and marks the plot dirty; the throttle's tick
// pushes them into the plot and replots it while it is visible. A hidden
// plot stays dirty and catches up when it is shown.
//
// What moves with every frame (traces, cursors) lies on the live layer, which
// has a paint buffer of its own. When only the live things changed and the
// axes would be drawn as they are, only that layer is drawn again; grid,
// axes, tick labels and teach figures stay in their cached buffer. Axes are
// drawn as they are when their ranges moved nothing by half a pixel or more
// and they show the same ticks and tick labels.
#pragma once

#include "measure/ui/repaintable.h"

#include <qcustomplot.h>

#include <functional>
#include <map>
#include <vector>

namespace measure {

// What one axis draws: its range and length, and the ticks, sub-ticks and
// tick labels its ticker makes of them.
struct AxisPicture {
    QCPRange range;
    int pixels = 0;
    QVector<double> ticks;
    QVector<double> subTicks;
    QVector<QString> labels;
};
AxisPicture PictureOf(const QCPAxis& axis);
// True when `next` draws what `drawn` shows, each part within half a pixel
// of where it is: same length, ticks and labels, and neither end of the range
// moved by half a pixel or more.
bool DrawsAlike(const AxisPicture& drawn, const AxisPicture& next);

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
    // The stored axis ranges changed, and perhaps the live layer: repainted
    // as MarkDirty at most kFullRepaintIntervalMs apart, but the cached
    // layers are drawn again only when the new ranges change what they show.
    void MarkRangesDirty();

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
    // What is pending since the last repaint, from least to most.
    enum class Pending { kNothing, kLive, kRanges, kAll };
    void Mark(Pending pending);
    // The tick counts of the shown axes by their lengths; true when one changed.
    bool FitTickCounts();
    // What every axis draws with its current range and length.
    std::vector<AxisPicture> AxisPictures() const;
    // Whether the axes as they are now would draw what the cached layers show.
    bool CachedLayersStillFit();

    std::function<void()> pushHandler_;
    int pushCount_ = 0;
    int fullReplots_ = 0;
    Pending pending_ = Pending::kNothing;
    std::vector<AxisPicture> drawnAxes_; // the axes of the last full replot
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
