// GRAPHP: the pairs and lines of UpdateSignalGraphs after ResetSignalGraphs,
// signal selection, labels by calculation mode, the close button and help.
#include "measure/ui/help_texts.h"
#include "measure/ui/live_plot.h"
#include "measure/ui/repaint_throttle.h"
#include "measure/ui/signal_graph_panel.h"
#include "support/scripted_dialogs.h"
#include "toolkit/help.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace measure {
namespace {

// Feeds a signal graph panel frame by frame, as a recording does, and checks what it stores, shows
// and paints. Frame offsets its fields from one base, so a value tells which signal it came from:
// Frame(100) has red 100 and temp 110. The fixture changes the recorded series first and the panel
// second, both when recording and when resetting. Pairs and stored points are read right after a
// frame, while the tests run throttle.Flush() before they look for new frames in the curves or
// pixels.
MeasurementFrame Frame(std::uint16_t base) {
    MeasurementFrame f;
    f.red = base;
    f.green = base + 1;
    f.blue = base + 2;
    f.x = base + 3;
    f.y = base + 4;
    f.intensity = base + 5;
    f.temp = base + 10;
    return f;
}

// The panel draws a recorded series: a frame is recorded into it, then the
// panel is told; a reset begins it anew.
struct PanelFixture : ::testing::Test {
    // The panel takes the series and the throttle in its initializer, so both are declared before
    // it; members are destroyed in reverse order, so the panel also goes first.
    RepaintThrottle throttle;
    record::RecordedSeries series;
    SignalGraphPanel panel{series, &throttle};
    void SetUp() override {
        panel.resize(600, 400);
        // isVisible() is true for a child widget only while its parents are shown, so the
        // visibility checks need the panel on screen.
        panel.show();
    }
    void Record(const MeasurementFrame& frame) {
        series.Append(frame, 0);
        panel.UpdateSignalGraphs(frame);
    }
    void Reset(const MeasurementFrame& held) {
        series.Clear();
        panel.ResetSignalGraphs(held);
    }
};

TEST_F(PanelFixture, FirstFrameIsADotSecondALine) {
    Record(Frame(900)); // points before the reset are dropped
    Reset(Frame(50));
    EXPECT_EQ(panel.sampleIndex(), 0);
    EXPECT_EQ(panel.xPair(), (SignalPair{0, 0}));
    // The held frame fills both halves of the pair: temp of Frame(50) is 50 + 10 = 60.
    EXPECT_EQ(panel.valuePair(6), (SignalPair{60, 60}));

    Record(Frame(100));
    // The first frame replaces the held values instead of drawing a line from them. Start and end
    // are the same spot at x 0, which is why the point is stored twice.
    EXPECT_EQ(panel.xPair(), (SignalPair{0, 0}));
    for (int s = 0; s < kSignalCount; ++s) {
        const double v = SignalValues(Frame(100))[static_cast<std::size_t>(s)];
        EXPECT_EQ(panel.valuePair(s),
                  (SignalPair{static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v)}));
        EXPECT_EQ(panel.storedPoints(s), (std::vector<QPointF>{{0, v}, {0, v}}));
    }

    Record(Frame(200));
    // From here the old end becomes the new start and just the new end is stored, so two frames
    // make three points. sampleIndex is then 2, the x of the next frame.
    EXPECT_EQ(panel.xPair(), (SignalPair{0, 1}));
    EXPECT_EQ(panel.valuePair(0), (SignalPair{100, 200}));
    EXPECT_EQ(panel.storedPoints(0), (std::vector<QPointF>{{0, 100}, {0, 100}, {1, 200}}));
    EXPECT_EQ(panel.storedPoints(6), (std::vector<QPointF>{{0, 110}, {0, 110}, {1, 210}}));
    EXPECT_EQ(panel.sampleIndex(), 2);
    EXPECT_EQ(panel.displayText(6), "210");

    throttle.Flush();
    const auto data = panel.curve(0)->data();
    ASSERT_EQ(data->size(), 3);
    EXPECT_EQ(QPointF(data->at(2)->key, data->at(2)->value), QPointF(1, 200));
}

TEST_F(PanelFixture, OnlyTheSelectedGraphIsShownAllKeepDrawing) {
    Reset(Frame(0));
    panel.SelectSignal(6);
    EXPECT_EQ(panel.selectedSignal(), 6);
    for (int s = 0; s < kSignalCount; ++s)
        EXPECT_EQ(panel.graph(s)->isVisible(), s == 6) << s;

    for (std::uint16_t i = 0; i < 5; ++i)
        Record(Frame(10 * i));
    throttle.Flush();
    // Five frames make six points: two for the first and one for each of the other four.
    EXPECT_EQ(panel.curve(6)->dataCount(), 6);
    EXPECT_EQ(panel.storedPoints(0).size(), 6u); // stored while hidden
    // The flush leaves a hidden graph dirty; its curve catches up when it is selected below.
    EXPECT_TRUE(panel.graph(0)->isDirty());

    panel.signalRing()->setCurrentIndex(0); // as the operator does
    EXPECT_TRUE(panel.graph(0)->isVisible());
    EXPECT_FALSE(panel.graph(6)->isVisible());
    EXPECT_EQ(panel.curve(0)->dataCount(), 6); // its whole history appears

    Record(Frame(70));
    throttle.Flush();
    EXPECT_EQ(panel.curve(0)->dataCount(), 7); // only the new point is added
    // The sixth frame has x 5 but sits at index 6, because the first point is there twice.
    EXPECT_DOUBLE_EQ(panel.curve(0)->data()->at(6)->key, 5);
}

TEST_F(PanelFixture, ResetDeletesThePlots) {
    Reset(Frame(0));
    Record(Frame(1));
    Record(Frame(2));
    // Without this flush the curve might never have held points, and the zero after the reset
    // would prove little.
    throttle.Flush();
    Reset(Frame(2));
    throttle.Flush();
    EXPECT_EQ(panel.curve(0)->dataCount(), 0);
    EXPECT_TRUE(panel.storedPoints(3).empty());
}

// Dark grey pixels (the hint's text) in the middle of a graph's plot area.
int HintPixels(LivePlot* graph) {
    const QImage image = graph->grab().toImage();
    const QRect area = graph->axisRect()->rect();
    // The strip is two thirds of the plot area wide and 40 pixels high around its centre, which
    // keeps the axes and their labels out of the count.
    const QRect middle(area.center().x() - area.width() / 3, area.center().y() - 20,
                       2 * area.width() / 3, 40);
    int count = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey means three equal channels, and below 0xA0 means dark, so neither a white
            // background nor a coloured trace counts. The bool adds 0 or 1.
            count += c.red() == c.green() && c.green() == c.blue() && c.red() < 0xA0;
        }
    return count;
}

// GO draws nothing here: an empty graph says so until its first recorded
// frame, and again after a reset.
TEST_F(PanelFixture, EmptyGraphsCarryAHintUntilTheirFirstFrame) {
    EXPECT_TRUE(SignalGraphPanel::EmptyHint().contains(QStringLiteral("Recorded frames only")));
    throttle.Flush();
    for (int s = 0; s < kSignalCount; ++s)
        EXPECT_TRUE(panel.hintShown(s)) << s;
    const int selected = panel.selectedSignal();
    // Just the selected graph is visible, so it is the one whose pixels are checked. The count is
    // a lower bound because glyph shapes vary with the font.
    EXPECT_GT(HintPixels(panel.graph(selected)), 50) << "the hint is painted";

    Reset(Frame(0));
    Record(Frame(100));
    throttle.Flush();
    for (int s = 0; s < kSignalCount; ++s)
        EXPECT_FALSE(panel.hintShown(s)) << s << ": every graph got the frame";
    EXPECT_EQ(HintPixels(panel.graph(selected)), 0);

    Reset(Frame(100));
    throttle.Flush();
    for (int s = 0; s < kSignalCount; ++s)
        EXPECT_TRUE(panel.hintShown(s)) << s;
    EXPECT_GT(HintPixels(panel.graph(selected)), 50);
}

TEST_F(PanelFixture, SignalLabelsByMode) {
    struct Row {
        int mode;
        QStringList labels;
    };
    const QStringList xyz{"X", "Y", "INT"};
    const QStringList sim{"s", "i", "M"};
    // The modes alternate between the two label sets, so each call has to change the labels and
    // one that did nothing would fail.
    for (const Row& row : {Row{1, sim}, Row{0, xyz}, Row{3, sim}, Row{2, xyz}}) {
        SCOPED_TRACE(row.mode);
        panel.ApplySignalLabels(row.mode);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(panel.signalRing()->itemText(3 + k), row.labels[k]);
            // Relabelling must leave the item's data alone, since it holds the signal's number.
            EXPECT_EQ(panel.signalRing()->itemData(3 + k).toInt(), 3 + k);
            EXPECT_EQ(panel.displayLabel(3 + k), row.labels[k]);
        }
        EXPECT_EQ(panel.signalRing()->itemText(0), "RED");
        EXPECT_EQ(panel.signalRing()->itemText(6), "TEMP");
    }
}

TEST_F(PanelFixture, SignalColours) {
    const std::uint32_t colours[kSignalCount] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000,
                                                 0x00FF00, 0x008080, 0x008080};
    // rgb() carries alpha in its top byte; the mask turns 0xFFFF0000 into 0xFF0000.
    for (int s = 0; s < kSignalCount; ++s)
        EXPECT_EQ(panel.curve(s)->pen().color().rgb() & 0xFFFFFFu, colours[s]) << s;
}

TEST_F(PanelFixture, CloseButtonAndHelp) {
    QSignalSpy closed(&panel, &SignalGraphPanel::closeRequested);
    QTest::mouseClick(panel.closeButton(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);

    testsupport::ScriptedDialogs dialogs;
    toolkit::Help help(dialogs);
    panel.AttachHelp(help);
    QTest::mouseClick(panel.signalRing(), Qt::RightButton);
    QTest::mouseClick(panel.graph(panel.selectedSignal()), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseClick(panel.closeButton(), Qt::RightButton);
    // The popups are compared in click order, and the size is asserted first because the lines
    // below index into them.
    ASSERT_EQ(dialogs.popups.size(), 3u);
    EXPECT_EQ(dialogs.popups[0].text, QString::fromUtf8(help::kEditSignal));
    EXPECT_EQ(dialogs.popups[1].text, QString::fromUtf8(help::kPanelGraphGraph));
    EXPECT_EQ(dialogs.popups[2].text, QString::fromUtf8(help::kButtonGpClose));
    // Still 1: the right click on the close button brought help and did not ask to close.
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
} // namespace measure
