// One graph of the graph teach panel: every recorded point as a red dot in
// one curve, and a crosshair cursor the operator drags with the mouse; the
// wheel zooms about the pointer.
//
// Points are only ever appended (until a reset), so the curve keeps its dots
// painted in an image of the axis rectangle and draws only the new ones onto
// it; the image is drawn again from all points only when the axes change.
// A repaint with 60000 points thus costs about as much as with ten.
#pragma once

#include "measure/ui/live_plot.h"

#include <QImage>
#include <QRectF>

#include <vector>

namespace teach {

// A QCPCurve of dots that paints incrementally on screen; exports (pixmap,
// PDF) draw it the ordinary way, as red scatter dots.
class DotCurve : public QCPCurve {
public:
    DotCurve(QCPAxis* keyAxis, QCPAxis* valueAxis);

protected:
    void draw(QCPPainter* painter) override;

private:
    struct CacheKey {
        QRect rect;
        double keyLower = 0, keyUpper = 0, valueLower = 0, valueUpper = 0;
        qreal pixelRatio = 0;
        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };
    QImage dots_;        // the painted dots, axis rectangle size
    CacheKey drawnFor_;  // the geometry the image was painted for
    int drawnCount_ = 0; // points painted into the image so far
};

class GraphTeachPlot : public measure::LivePlot {
    Q_OBJECT
public:
    explicit GraphTeachPlot(measure::RepaintThrottle* throttle, QWidget* parent = nullptr);

    void SetTitle(const QString& title);

    // Adds a dot; the axes widen when it falls outside them.
    void AppendPoint(double t, double h, double v);
    // Deletes every dot; the axes go back to their start ranges.
    void ClearPoints();
    // Taught areas (rectangles around their ellipses) the axes take in whole
    // once the dots' view touches them, so a tolerance circle around the
    // cloud is never cut off.
    void HoldAreas(std::vector<QRectF> areas);
    void MoveCursor(double h, double v);
    QPointF cursorPosition() const;

    DotCurve& dots() { return *dots_; }
    QCPItemTracer& cursor() { return *cursor_; }

Q_SIGNALS:
    // The operator pressed or dragged the left mouse button on the graph at
    // (h, v); hScale and vScale are the axes' pixels per unit.
    void cursorDragged(double h, double v, double hScale, double vScale);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Drag(QPointF position);
    // True when the axis had to grow.
    bool Widen(QCPAxis& axis, double value);
    void TakeInTouchedAreas();

    DotCurve* dots_;        // owned by the plot
    QCPItemTracer* cursor_; // owned by the plot
    QCPTextElement* title_; // owned by the plot layout
    bool empty_ = true;
    std::vector<QRectF> areas_;
};

} // namespace teach
