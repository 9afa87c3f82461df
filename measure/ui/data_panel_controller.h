// The controller of DATAP, the live data panel: the numeric displays, the
// strip charts and colour views on its four tab pages, and the two big
// displays. It shows every frame the session takes, with the session's
// history, draws the teach figures, and repaints through the shared throttle.
#pragma once

#include "measure/live_view.h"
#include "pages/page_controller.h"

#include <memory>

namespace measure {

class BigDisplay;
class ColourView2D;
class ColourView3D;
class DataPanel;
class RepaintThrottle;
class StripChart;

// The data panel's tab pages.
namespace DataPage {
inline constexpr int Rgb = 0;
inline constexpr int Int = 1;
inline constexpr int View2D = 2;
inline constexpr int View3D = 3;
} // namespace DataPage

class DataPanelController : public pages::PageController {
    Q_OBJECT
public:
    DataPanelController(pages::PageContext& context, QWidget& panel);
    ~DataPanelController() override;

    // The session's latest frame on the displays and in the graphs.
    void ShowMeasurement();
    void RefreshLiveGraphs();
    // The teach figures of the model's table in the rows' colours.
    void RedrawTeachFigures();
    // ResetTeachGrid: the figures, the intensity band and the 3D figures go.
    void DeleteTeachFigures();
    void DrawIntensityBand();
    void ApplySignalLabels(int calculationMode);
    // The data panel's share of relabelling for a calculation mode: the 2D or
    // 3D page, the 3D graph labels, the intensity chart's fixed range.
    void ApplyCalculationModeLabels(int mode);

    // The colour view in front: the 3D page, or the 2D page where the
    // calculation mode hides the 3D one.
    void ShowColourViewPage();

    void SetPanelId(const QString& id);
    // Size change of the panel: the strip charts' pens back to width 1.
    void ResetTraces();

    DataPanel& view() { return *view_; }
    BigDisplay& colourBig() { return *colourBig_; }
    BigDisplay& groupBig() { return *groupBig_; }
    StripChart& rgbChart() { return *rgbChart_; }
    StripChart& intChart() { return *intChart_; }
    ColourView2D& view2D() { return *view2D_; }
    ColourView3D& view3D() { return *view3D_; }
    // The numeric displays repaint at most this often (10 Hz).
    static constexpr int kNumberIntervalMs = 100;
    // Off: nothing live is painted (the benchmark's floor).
    void SetPaintingEnabled(bool enabled);
    // Paints whatever waits for a tick now (tests, and before a screenshot).
    void FlushPainting();
    const Extents& teachExtents() const { return teachExtents_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Displays;
    void BuildGraphs();
    void BindLink();
    void FollowSession();
    void FollowPanels();
    std::uint16_t calculationMode() const;
    // The intensity chart's legend: INT or M, the band of the No. row.
    void NameIntensityTraces();

    DataPanel* view_ = nullptr; // owned by the panel
    std::unique_ptr<BigDisplay> colourBig_;
    std::unique_ptr<BigDisplay> groupBig_;
    std::unique_ptr<Displays> displays_;
    StripChart* rgbChart_ = nullptr; // owned by the data panel's pages
    StripChart* intChart_ = nullptr;
    ColourView2D* view2D_ = nullptr;
    ColourView3D* view3D_ = nullptr;

    Extents teachExtents_;
    bool frameTaken_ = false; // a frame came since the start: the cursor is a measurement
};

} // namespace measure
