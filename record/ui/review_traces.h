// The review's traces over the file's own time axis: RED, GREEN and BLUE;
// X and Y; INT, three graphs one above the other on one time axis. The
// mouse wheel zooms, dragging pans, a click puts the cursor on the nearest
// line; the keys do the same: Left/Right one line, Home/End the first and
// last line, Up/+ and Down/- zoom around the cursor, Shift+Left/Right pan.
// Every trace is drawn from the review index with two points per pixel
// column, and the cursor lies on a layer of its own, so that a cursor move
// paints only that layer.
#pragma once

#include "record/recorded_series.h"

#include <qcustomplot.h>

#include <array>
#include <cstddef>
#include <optional>

namespace record {

class ReviewTraces : public QCustomPlot {
    Q_OBJECT
public:
    explicit ReviewTraces(QWidget* parent = nullptr);

    // The lines to show (none: empty graphs); the view shows the whole file
    // and the cursor the first line. The index outlives its use here.
    void SetIndex(const RecordedSeries* index);
    // The series took more lines: a view that reached its end follows the
    // new end, any other stays; the cursor stays on its line.
    void SeriesGrew();
    // X, Y and INT or s, i and M by calculation mode.
    void ApplyLabels(int calculationMode);

    // The time range shown (keys of RecordedSeries), kept within the file.
    QCPRange view() const;
    void SetView(double lower, double upper);
    void ShowWhole();
    // factor < 1 zooms in; the key at `centre` stays where it is.
    void ZoomBy(double factor, double centre);
    // Moves the view by a share of its width (negative: to the left).
    void PanBy(double share);

    // The lines whose keys lie in the view.
    LineRange LinesInView() const;
    // Shades the span's lines on every trace (none: no shade).
    void ShowSpan(const std::optional<LineRange>& span);
    QCPItemRect* spanShade(int i) const { return spanShades_.at(std::size_t(i)); }

    std::size_t cursorLine() const { return cursor_; }
    // Puts the cursor on the line; the view follows when it lies outside.
    void SetCursorLine(std::size_t line);

    QCPAxisRect* rect(int i) const { return rects_.at(std::size_t(i)); }
    QCPGraph* trace(Trace t) const { return graphs_.at(std::size_t(t)); }
    QCPLayer* cursorLayer() const { return cursorLayer_; }

Q_SIGNALS:
    // The cursor moved to another line (by mouse, keys or SetCursorLine).
    void cursorMoved(std::size_t line);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ViewChanged(const QCPRange& range);
    void Decimate();
    // Value axes that hold every line of the series.
    void FitValueAxes();
    void PlaceCursor();
    void MoveCursor(std::ptrdiff_t lines);
    QCPAxis* timeAxis(int i) const { return rects_[std::size_t(i)]->axis(QCPAxis::atBottom); }

    const RecordedSeries* index_ = nullptr;
    std::array<QCPAxisRect*, 3> rects_{};
    std::array<QCPGraph*, kTraceCount> graphs_{};
    std::array<QCPItemStraightLine*, 3> cursorLines_{};
    std::array<QCPItemRect*, 3> spanShades_{};
    QCPLayer* cursorLayer_ = nullptr;
    std::size_t cursor_ = 0;
    double shownEnd_ = 0; // the key of the last line when the view was last fitted
    bool syncing_ = false;
    QPoint pressedAt_;
};

} // namespace record
