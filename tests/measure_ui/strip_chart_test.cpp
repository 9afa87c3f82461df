// Strip charts: the history spread over three traces, the zoom clicks of
// CBF_GraphRGB and CBF_GraphINT1, help and the size-change reset.
#include "measure/ui/help_texts.h"
#include "measure/ui/repaint_throttle.h"
#include "measure/ui/strip_chart.h"
#include "support/scripted_dialogs.h"
#include "toolkit/help.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace measure {
namespace {

// Runs two strip charts in one shown window and checks what they hold and show after feeds, clicks
// and resets. Both charts share one throttle, so a test that feeds or clicks a chart calls Flush
// before it reads the plotted data, the zoomed range or the pixels. The intensity chart asks for
// the mode through a callback, so a test changes the mode by assigning the fixture's field.
// Members are initialised in declaration order, which is why the window, throttle and mode stand
// before the charts that use them.
struct ChartFixture : ::testing::Test {
    QWidget window;
    RepaintThrottle throttle;
    std::uint16_t mode = 0;
    StripChart* rgb = MakeRgbChart(&throttle, window);
    StripChart* intensity = MakeIntensityChart([this] { return mode; }, &throttle, window);

    // Stacks the charts, each 300 by 200, so that the click point (100, 100), local to the chart,
    // lies inside either one.
    void SetUp() override {
        rgb->setGeometry(0, 0, 300, 200);
        intensity->setGeometry(0, 200, 300, 200);
        window.resize(300, 400);
        window.show();
    }
    static void Click(StripChart* chart) {
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(100, 100));
    }
    // The chart gets a plain click before the double click, so the fixed range that a single click
    // sets must give way to autoscale in the end.
    static void DoubleClick(StripChart* chart) {
        // A double click is press, release, double click, release.
        QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseDClick(chart, Qt::LeftButton, {}, QPoint(100, 100));
    }
};

TEST_F(ChartFixture, EachTraceTakesEveryThirdValue) {
    std::array<double, kHistoryLength> h{};
    // Index 3k + t belongs to trace t: k = 99 fills h[297], h[298] and h[299], the last point of
    // each trace.
    for (std::size_t k = 0; k < 100; ++k) {
        h[3 * k] = 1000 + k;
        h[3 * k + 1] = 2000 + k;
        h[3 * k + 2] = 3000 + k;
    }
    rgb->SetHistory(h);
    throttle.Flush();
    for (int t = 0; t < kStripTraces; ++t) {
        const auto data = rgb->graph(t)->data();
        // Asserted, not just expected, because the loop below reads points 0 to 99 by index.
        ASSERT_EQ(data->size(), 100);
        for (int k = 0; k < 100; ++k) {
            EXPECT_DOUBLE_EQ(data->at(k)->key, k);
            // The thousands tell the traces apart: trace 2 at k = 5 must hold h[17], which is
            // 3005.
            EXPECT_DOUBLE_EQ(data->at(k)->value, (t + 1) * 1000 + k);
        }
    }
    // Keys count from 0, so the last point on a full screen sits at the points per screen less
    // one.
    EXPECT_DOUBLE_EQ(rgb->xAxis->range().lower, 0);
    EXPECT_DOUBLE_EQ(rgb->xAxis->range().upper, kStripPointsPerScreen - 1);
}

TEST_F(ChartFixture, ClicksSwitchBetweenFixedAndAutoscale) {
    struct Row {
        std::uint16_t mode;
        bool intensityChart;
        double fixedTop;
    };
    // The RGB chart's fixed top is 4096 in both modes tried. The intensity chart's follows the
    // mode: 4096 for 0 and 2, 1200 for 1 and 3.
    const Row rows[] = {{0, false, 4096}, {3, false, 4096}, {0, true, 4096},
                        {2, true, 4096},  {1, true, 1200},  {3, true, 1200}};
    std::array<double, kHistoryLength> h{};
    h.fill(500);
    // Index 299 is the last point of the third trace, so autoscale has to look at every trace up
    // to its end to find the 700.
    h[299] = 700;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " int " << row.intensityChart);
        mode = row.mode;
        StripChart* chart = row.intensityChart ? intensity : rgb;
        chart->SetHistory(h);
        DoubleClick(chart);
        throttle.Flush();
        EXPECT_TRUE(chart->autoscale());
        // The strict bounds ask for a margin around the data's 500 to 700, and the limit of 1000
        // rules out either fixed top, 1200 or 4096.
        EXPECT_LT(chart->yRange().lower, 500);
        EXPECT_GT(chart->yRange().upper, 700);
        EXPECT_LT(chart->yRange().upper, 1000);

        Click(chart);
        throttle.Flush();
        EXPECT_FALSE(chart->autoscale());
        EXPECT_DOUBLE_EQ(chart->yRange().lower, 0);
        EXPECT_DOUBLE_EQ(chart->yRange().upper, row.fixedTop);
    }
}

// The first refresh acts without a click because a new chart starts in its fixed range. Once
// autoscale is on, the same call must leave it on, whatever the mode has become.
TEST_F(ChartFixture, ModeChangeMovesOnlyAFixedRange) {
    mode = 3;
    intensity->RefreshFixedRange();
    EXPECT_DOUBLE_EQ(intensity->yRange().upper, 1200);
    intensity->SetAutoscale();
    mode = 0;
    intensity->RefreshFixedRange();
    EXPECT_TRUE(intensity->autoscale());
}

// The intensity chart's legend names its three traces: INT or M, and the
// band of the teach row No.; the RGB chart's colours speak for themselves.
TEST_F(ChartFixture, IntensityChartHasALegendNamingTheBandsRow) {
    EXPECT_TRUE(intensity->legend->visible());
    EXPECT_FALSE(rgb->legend->visible());
    ASSERT_EQ(intensity->legend->itemCount(), kStripTraces);
    struct Case {
        std::uint16_t mode;
        int row;
        QStringList names;
    };
    const Case cases[] = {
        {0, 0, {"INT", "upper band No. 0", "lower band No. 0"}},
        {1, 7, {"M", "upper band No. 7", "lower band No. 7"}},
        {2, 30, {"INT", "upper band No. 30", "lower band No. 30"}},
    };
    for (const Case& c : cases) {
        intensity->SetTraceNames(IntensityTraceNames(c.mode, c.row));
        for (int t = 0; t < kStripTraces; ++t) {
            EXPECT_EQ(intensity->traceName(t), c.names[t]);
            EXPECT_EQ(
                intensity->legend->itemWithPlottable(intensity->graph(t))->plottable()->name(),
                c.names[t]);
        }
        // The data export's columns after "sample" and "time".
        EXPECT_EQ(intensity->table().columns.mid(2), c.names) << "the data export's columns";
    }
    // In the top right corner, inside the plot area.
    throttle.Flush();
    const QRect legend = intensity->legend->outerRect();
    const QRect area = intensity->axisRect()->rect();
    EXPECT_TRUE(area.contains(legend));
    EXPECT_GT(legend.center().x(), area.center().x());
    EXPECT_LT(legend.center().y(), area.center().y());
}

TEST_F(ChartFixture, ResetTraceAttributeKeepsTheTraces) {
    std::array<double, kHistoryLength> h{};
    h.fill(1234);
    rgb->SetHistory(h);
    throttle.Flush();
    rgb->ResetTraceAttribute();
    throttle.Flush();
    for (int t = 0; t < kStripTraces; ++t) {
        EXPECT_EQ(rgb->graph(t)->pen().width(), 1);
        // The reset may change the pens but must not drop data: each trace still has its 100
        // points.
        EXPECT_EQ(rgb->graph(t)->dataCount(), 100);
    }
    EXPECT_EQ(rgb->graph(0)->pen().color(), QColor(0xFF, 0, 0));
}

TEST_F(ChartFixture, RightClickShowsHelp) {
    testsupport::ScriptedDialogs dialogs;
    toolkit::Help help(dialogs);
    rgb->AttachHelp(help);
    intensity->AttachHelp(help);
    // Taken before the right clicks, to show at the end that asking for help leaves the zoom
    // alone.
    const double top = rgb->yRange().upper;
    QTest::mouseClick(rgb, Qt::RightButton, {}, QPoint(50, 50));
    QTest::mouseClick(intensity, Qt::RightButton, {}, QPoint(50, 50));
    ASSERT_EQ(dialogs.popups.size(), 2u);
    EXPECT_EQ(dialogs.popups[0].title, "INFO!");
    EXPECT_EQ(dialogs.popups[0].text, QString::fromUtf8(help::kGraphRGB));
    EXPECT_EQ(dialogs.popups[1].text, QString::fromUtf8(help::kGraphINT1));
    EXPECT_DOUBLE_EQ(rgb->yRange().upper, top);
}

} // namespace
} // namespace measure

namespace measure {
namespace {

// A live plot paints its whole area itself (the page behind it is not
// painted first): the corners outside the axes show the background, and the
// traces still show above it after live-layer repaints.
TEST_F(ChartFixture, WholeAreaIsPaintedWithTheTracesOnTop) {
    std::array<double, kHistoryLength> h{};
    h.fill(rgb->yAxis->range().center()); // every trace across the middle
    // Repeats the feed and flush so that the picture checked comes from repeated repaints, not
    // just the first one.
    for (int tick = 0; tick < 3; ++tick) {
        rgb->SetHistory(h);
        throttle.Flush();
    }
    const QImage image = rgb->grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(Qt::white));
    const QRect area = rgb->axisRect()->rect();
    bool traceSeen = false;
    // Scans the centre column downwards for a blue pixel. The margin of 40 over red and green
    // turns down the white background (255, 255, 255) and accepts pure blue (0, 0, 255) or a
    // softened line edge.
    for (int y = area.top(); y <= area.bottom() && !traceSeen; ++y) {
        const QColor c = image.pixelColor(area.center().x(), y);
        // The blue trace, drawn last, on top of the others.
        traceSeen = c.blue() > c.red() + 40 && c.blue() > c.green() + 40;
    }
    EXPECT_TRUE(traceSeen);
}

} // namespace
} // namespace measure
