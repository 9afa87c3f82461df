// QUALITYP, the live statistics of GO and the recordings: a row per taught
// colour seen in the run with its figures over the colour's last frames (the
// frames, the share in tolerance, the 95th percentile of the distance as a
// fraction of the tolerance, per axis the mean and Cpk, the frames beyond the
// control limits and beyond the T2 limit, the alarm), Cpk coloured against
// 1.33 and 1.00; above it the drift alarm, the settings (window, baseline,
// alarm run: taken at the next start) and the baseline in use, with KEEP
// BASELINE (this run's baselines for the following runs) and FIRST FRAMES
// (each run's first frames again). Painted at the repaint throttle's
// tick, at most twice a second, and only while shown.
#pragma once

#include "measure/ui/repaintable.h"
#include "quality/drift_alarm.h"
#include "quality/quality_statistics.h"
#include "session/panel_settings.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace quality {

// The table's columns.
// The table's columns, what an operator reads first on the left.
enum LiveColumn {
    ColColour,
    ColFrames,
    ColInTolerance,
    ColFractionP95,
    ColCpkX,
    ColCpkY,
    ColCpkInt,
    ColBeyond,
    ColBeyondT2,
    ColAlarm,
    ColMeanX,
    ColMeanY,
    ColMeanInt,
    kLiveColumns
};

// What the panel shows: the figures, the alarm and the axes' names.
struct LiveQualityView {
    std::optional<QualityFigures> figures; // none before the first run
    const DriftAlarm* alarm = nullptr;
    AxisNames names;
    std::int64_t frames = 0;
};

class LiveQualityPanel : public QWidget, public measure::Repaintable {
    Q_OBJECT
public:
    explicit LiveQualityPanel(measure::RepaintThrottle* throttle, QWidget* parent = nullptr);

    // Where the panel takes what it shows at a repaint.
    void SetSource(std::function<LiveQualityView()> source) { source_ = std::move(source); }
    // The settings in the spin boxes (no settingsEdited).
    void ShowSettings(const session::LiveStatisticsChoice& choice);
    // Cpk's cell colour: at least 1.33 green, at least 1.00 amber, below red.
    static QColor CpkColour(double cpk);

    QTableWidget* table;
    QLabel* alarmLabel;
    QLabel* framesLabel;
    QSpinBox* windowFrames;
    QSpinBox* baselineFrames;
    QSpinBox* alarmFrames;
    QPushButton* closeButton;
    QLabel* baselineLabel;
    QPushButton* keepBaseline;
    QPushButton* firstFrames;

Q_SIGNALS:
    void settingsEdited(const session::LiveStatisticsChoice& choice);
    void closeRequested();

protected:
    bool isShown() const override { return isVisible(); }
    void Repaint() override;
    void showEvent(QShowEvent* event) override;

private:
    std::function<LiveQualityView()> source_;
    bool showingSettings_ = false;
};

} // namespace quality
