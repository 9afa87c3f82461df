// Something painted at the repaint throttle's tick: a live plot, or the
// numeric displays of the data panel. The owner stores new values and marks
// it dirty; the next tick repaints it once if it is shown. A hidden one stays
// dirty until it is shown.
#pragma once

#include <QElapsedTimer>
#include <QPointer>

namespace measure {

class RepaintThrottle;

class Repaintable {
public:
    // Without a throttle every MarkDirty repaints at once while shown.
    explicit Repaintable(RepaintThrottle* throttle);
    virtual ~Repaintable();
    Repaintable(const Repaintable&) = delete;
    Repaintable& operator=(const Repaintable&) = delete;

    // Cheap: records that the stored values changed since the last repaint.
    void MarkDirty();
    bool isDirty() const { return dirty_; }

    // Repaints now and clears the dirty mark.
    void RepaintNow();

    // At a throttle's tick, repainted only when this long has passed since
    // the last repaint (numbers are read more slowly than graphs move).
    void SetMinimumInterval(int ms) { minimumIntervalMs_ = ms; }

protected:
    virtual bool isShown() const = 0;
    // How long after the last repaint the next one is due at a tick; the
    // minimum interval unless the client asks for more for what is pending.
    virtual int dueIntervalMs() const { return minimumIntervalMs_; }
    // Moves the stored values onto the screen.
    virtual void Repaint() = 0;

private:
    friend class RepaintThrottle;
    QPointer<RepaintThrottle> throttle_;
    bool dirty_ = false;
    bool queued_ = false; // waiting in the throttle's list
    int minimumIntervalMs_ = 0;
    QElapsedTimer lastRepaint_;
};

} // namespace measure
