// The 2D and 3D colour views: tolerance ellipses in the row colours, the
// intensity band, cursor 1 and the axis ranges, the 3D labels and help, and
// a live plot that paints every pixel of its own.
#include "measure/ui/colour_view_2d.h"
#include "measure/ui/colour_view_3d.h"
#include "measure/ui/help_texts.h"
#include "measure/ui/live_plot.h"
#include "measure/ui/repaint_throttle.h"
#include "measure/ui/strip_chart.h"
#include "support/scripted_dialogs.h"
#include "toolkit/help.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace measure {
namespace {

// Row r has its centre at x = 100 r, y = 200 r and intensity 300 r, and reaches 50 to each side in
// x and y but 20 in intensity. The unequal steps make swapped axes or mixed-up graphs visible: row
// 30 spans 2950 to 3050 in x, 5950 to 6050 in y and 8980 to 9020 in intensity.
TeachFigureSet Figures() {
    TeachFigureSet set{};
    for (int r = 0; r < static_cast<int>(set.size()); ++r) {
        auto& f = set[static_cast<std::size_t>(r)];
        f.xy3D = {100 * r - 50, 200 * r - 50, 100 * r + 50, 200 * r + 50};
        f.xInt3D = {100 * r - 50, 300 * r - 20, 100 * r + 50, 300 * r + 20};
        f.yInt3D = {200 * r - 50, 300 * r - 20, 200 * r + 50, 300 * r + 20};
        f.xy2D = f.xy3D;
    }
    return set;
}

// Gives every row a colour of its own. The factor reaches 31, so the lowest byte ends at 3 * 31 =
// 93 and no byte carries into the next: row 30 is 0x1F3E5D.
RowColourTable Colours() {
    RowColourTable c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = 0x010203u * static_cast<std::uint32_t>(i + 1);
    return c;
}

TEST(ColourView2D, EllipsesInRowColours) {
    // The throttle is declared before the view in these tests, so it is destroyed after it and the
    // pointer handed over stays valid as long as the view lives.
    RepaintThrottle throttle;
    ColourView2D view(&throttle);
    const TeachFigureSet figures = Figures();
    view.SetTeachFigures(figures, Colours());
    view.SetTeachFigures(figures, Colours()); // replaces, never adds
    ASSERT_EQ(view.figureCount(), 31);
    EXPECT_EQ(view.xyGraph()->itemCount(), 31 + 1); // plus the cursor
    for (int r = 0; r < 31; ++r) {
        EXPECT_EQ(view.figureRect(r), figures[static_cast<std::size_t>(r)].xy2D);
        EXPECT_EQ(view.figureColour(r), Colours()[static_cast<std::size_t>(r)]);
    }
    // Clearing takes away the ellipses only; the one item left is the cursor.
    view.ClearFigures();
    EXPECT_EQ(view.figureCount(), 0);
    EXPECT_EQ(view.xyGraph()->itemCount(), 1);
}

TEST(ColourView2D, BandRectangle) {
    RepaintThrottle throttle;
    ColourView2D view(&throttle);
    struct Row {
        BandLimits band;
    };
    // The two bands touch the upper and the lower end of the intensity axis. Both go to the same
    // view, so the item count of 2 in the second pass shows that a new band replaces the old one.
    for (const Row row : {Row{{3800, 4096}}, Row{{0, 300}}}) {
        view.SetBand(row.band);
        ASSERT_TRUE(view.bandRect().has_value());
        EXPECT_DOUBLE_EQ(view.bandRect()->left(), row.band.low);
        EXPECT_DOUBLE_EQ(view.bandRect()->right(), row.band.high);
        // The band covers the full height of the graph, 0 to 100, in plot coordinates; top is
        // therefore the smaller number although it is drawn at the lower edge.
        EXPECT_DOUBLE_EQ(view.bandRect()->top(), 0.0);
        EXPECT_DOUBLE_EQ(view.bandRect()->bottom(), 100.0);
        EXPECT_EQ(view.bandColour(), 0x408080u);
        EXPECT_EQ(view.intensityGraph()->itemCount(), 2); // band and cursor
    }
    view.ClearBand();
    EXPECT_FALSE(view.bandRect().has_value());
    EXPECT_EQ(view.intensityGraph()->itemCount(), 1);
}

TEST(ColourView2D, CursorAndRangesFollowTheFrame) {
    RepaintThrottle throttle;
    ColourView2D view(&throttle);
    view.resize(600, 300);
    view.show();
    Extents extents;
    extents.minX = 500;
    extents.maxX = 1500;
    extents.minY = 800;
    extents.maxY = 1000;
    const GraphRanges ranges = View2D(extents, 1000, 900);
    // The X extents reach 500 to either side of the frame, the Y extents only 100. The larger
    // distance plus 25 sets the square for both axes: 1000 - 525 = 475 and 900 - 525 = 375.
    view.SetCursor(ranges, 1000, 900, IntensityCursor(1500, 1));
    // The repaint goes through the throttle. Flushing carries it out now, so the axes are read
    // after it and not at some later time.
    throttle.Flush();
    // The square around the frame, {475, 1525} x {375, 1425}, at one scale
    // on both axes: a taught circle is drawn round, at this size and the next.
    const auto expectOneScaleAround = [&](const char* when) {
        const GraphRanges shown = view.xyAxisRanges();
        EXPECT_LE(shown.x.min, 475) << when;
        EXPECT_GE(shown.x.max, 1525) << when;
        EXPECT_LE(shown.y.min, 375) << when;
        EXPECT_GE(shown.y.max, 1425) << when;
        // One axis must keep the square's range exactly. The bounds above alone would also accept
        // two axes that are both far too wide.
        EXPECT_TRUE(shown.x == (AxisRange{475, 1525}) || shown.y == (AxisRange{375, 1425})) << when;
        const QCPAxis& x = *view.xyGraph()->xAxis;
        const QCPAxis& y = *view.xyGraph()->yAxis;
        const double pixelsX = x.coordToPixel(1100) - x.coordToPixel(1000);
        // Pixels count downwards while the Y axis counts upwards, so the smaller value comes first
        // to give a positive length. Both lengths stand for 100 units.
        const double pixelsY = y.coordToPixel(800) - y.coordToPixel(900);
        EXPECT_NEAR(pixelsX, pixelsY, 0.02 * pixelsX) << when;
    };
    expectOneScaleAround("wide");
    view.resize(300, 600);
    // SetCursor is not called again after the resize, so the view itself has to restore the common
    // scale. The new size reaches the plot through the event loop, which must run before the
    // repaint.
    QCoreApplication::processEvents();
    throttle.Flush();
    view.xyGraph()->replot();
    expectOneScaleAround("tall");
    EXPECT_EQ(view.xyCursor(), QPointF(1000, 900));
    EXPECT_EQ(view.intensityCursor(), QPointF(1200, 50.0));
    EXPECT_EQ(view.intensityAxis(), (AxisRange{0, 4096}));
}

TEST(ColourView3D, LabelsByMode) {
    RepaintThrottle throttle;
    ColourView3D view(&throttle);
    struct Row {
        std::uint16_t mode;
        const char* xy;
        const char* xInt;
        const char* yInt;
    };
    // One view takes both modes in turn, so the second row also checks that the labels change back
    // from those of mode 3.
    for (const Row& row : {Row{3, "s/i", "s/M", "i/M"}, Row{2, "X/Y", "X/INT", "Y/INT"}}) {
        view.SetLabels(row.mode);
        EXPECT_EQ(view.label(ColourView3D::kXY), row.xy);
        EXPECT_EQ(view.label(ColourView3D::kXInt), row.xInt);
        EXPECT_EQ(view.label(ColourView3D::kYInt), row.yInt);
    }
}

TEST(ColourView3D, FiguresCursorsAndRanges) {
    RepaintThrottle throttle;
    ColourView3D view(&throttle);
    view.resize(600, 600);
    view.show();
    const TeachFigureSet figures = Figures();
    view.SetTeachFigures(figures, Colours());
    Extents extents;
    extents.minX = 500;
    extents.maxX = 1500;
    extents.minY = 800;
    extents.maxY = 1000;
    extents.minI = 100;
    extents.maxI = 300;
    const View3DRanges ranges = View3D(extents, 1000, 900, 200);
    view.SetCursor(ranges, 1000, 900, 200);
    throttle.Flush();

    using G = ColourView3D::Graph;
    struct Row {
        G graph;
        // A pointer to member lets the loop pick the rectangle that belongs to the graph, read
        // below with figures[30].*row.figure.
        EllipseRect RowFigures::*figure;
        GraphRanges ranges;
        QPointF cursor;
    };
    // The three coordinates 1000, 900 and 200 differ, so each graph proves which two it shows:
    // Y/INT has y on its horizontal axis and its cursor at (900, 200).
    const Row rows[] = {{G::kXY, &RowFigures::xy3D, ranges.xy, {1000, 900}},
                        {G::kXInt, &RowFigures::xInt3D, ranges.xInt, {1000, 200}},
                        {G::kYInt, &RowFigures::yInt3D, ranges.yInt, {900, 200}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.graph));
        EXPECT_EQ(view.axisRanges(row.graph), row.ranges);
        EXPECT_EQ(view.cursor(row.graph), row.cursor);
        ASSERT_EQ(view.figureCount(row.graph), 31);
        // Index 30 is the last of the 31 rows; the count asserted before it keeps the index valid.
        EXPECT_EQ(view.figureRect(row.graph, 30), figures[30].*row.figure);
        EXPECT_EQ(view.figureColour(row.graph, 30), Colours()[30]);
    }
    view.ClearFigures();
    EXPECT_EQ(view.figureCount(G::kYInt), 0);
}

// The point outside the taught area drags the axes along. A frame that moves
// them by less than half a pixel keeps the drawn graph and moves only the
// cursor; once they have moved by a pixel from what is drawn, however many
// frames it took, the graph is drawn whole again.
TEST(ColourView3D, AxesDraggedByThePointAreDrawnWhenTheyMoveAPixel) {
    RepaintThrottle throttle;
    ColourView3D view(&throttle);
    view.resize(600, 600);
    view.show();
    view.SetTeachFigures(Figures(), Colours());
    Extents extents;
    extents.minX = 0;
    extents.maxX = 8000;
    extents.minY = 0;
    extents.maxY = 4000;
    // Shows one frame at once. The extents end at 8000 in x, so a point beyond that sets the right
    // end of the X axis, while y and the intensity stay fixed.
    const auto showPointAt = [&](int x) {
        view.SetCursor(View3D(extents, x, 2000, 5000), x, 2000, 5000);
        throttle.Flush();
    };
    showPointAt(9000);
    const LivePlot& xy = *view.graph(ColourView3D::kXY);
    // Taken after the first frame is drawn, as the range and the width of the axis are only then
    // those on the screen.
    const double unitsPerPixel = xy.xAxis->range().size() / xy.xAxis->axisRect()->width();
    // Above 10 units a pixel, a fifth of a pixel is at least 2 whole units. With a much finer
    // scale the step would be truncated to 0 and the point would never move.
    ASSERT_GT(unitsPerPixel, 10.0);
    // One unit of x moves the right end of the X axis by one unit.
    const int subPixel = static_cast<int>(unitsPerPixel * 0.2);
    int x = 9000;
    int drawnX = x;
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        const int before = xy.fullReplotCount();
        x += subPixel;
        showPointAt(x);
        EXPECT_EQ(view.cursor(ColourView3D::kXY), QPointF(x, 2000));
        EXPECT_EQ(view.axisRanges(ColourView3D::kXY), View3D(extents, x, 2000, 5000).xy);
        // The distance counts from the axes last drawn, not from the previous frame. At 20 units a
        // pixel the step is 4 units: 0.2 and 0.4 pixel keep the graph, 0.6 draws it and makes this
        // x the new starting point. Measured from frame to frame, the drift would stay at 0.2 and
        // never be drawn.
        const bool pixelMoved = (x - drawnX) / unitsPerPixel >= 0.5;
        EXPECT_EQ(xy.fullReplotCount() - before, pixelMoved ? 1 : 0)
            << "moved " << (x - drawnX) / unitsPerPixel << " pixels from the drawn axes";
        if (pixelMoved)
            drawnX = x;
    }
    // The checks in the loop would also pass if no step ever added up to half a pixel; this makes
    // sure that a full repaint was due at least once.
    EXPECT_GT(drawnX, 9000) << "the drift was never drawn";
}

// Ellipses far outside the axis ranges are skipped, not drawn: the graph
// looks as it does with every ellipse drawn, those across the edges included.
TEST(ColourView3D, SkippedEllipsesChangeNoPixel) {
    RepaintThrottle throttle;
    ColourView3D view(&throttle);
    view.resize(600, 600);
    view.show();
    view.SetTeachFigures(Figures(), Colours()); // rows r around x = 100 r, y = 200 r
    Extents extents;
    // Only a part of the rows lies near these ranges: row 15 sits at (1500, 3000) in the middle of
    // X/Y, while row 0 at (0, 0) is far outside.
    extents.minX = 1000;
    extents.maxX = 2000;
    extents.minY = 2500;
    extents.maxY = 3500;
    extents.minI = 3000;
    extents.maxI = 4000;
    view.SetCursor(View3D(extents, 1500, 3000, 3500), 1500, 3000, 3500);
    throttle.Flush();
    for (int g = 0; g < ColourView3D::kGraphs; ++g) {
        SCOPED_TRACE(g);
        LivePlot& plot = *view.graph(static_cast<ColourView3D::Graph>(g));
        int skipped = 0;
        for (int i = 0; i < plot.itemCount(); ++i)
            skipped += plot.item(i)->visible() ? 0 : 1;
        // Without hidden items the two pictures would be equal for a trivial reason, so some must
        // have been skipped before the comparison means anything.
        EXPECT_GT(skipped, 5);
        // This picture must be taken before the items are made visible, as it records the graph
        // with the skipped ellipses left out.
        const QImage shown = plot.grab().toImage();
        for (int i = 0; i < plot.itemCount(); ++i)
            plot.item(i)->setVisible(true);
        // Changing the visibility of an item does not draw it; the plot has to be replotted before
        // the second picture is taken.
        plot.replot();
        EXPECT_TRUE(plot.grab().toImage() == shown);
    }
}

// What tells an axis drawn again from one that may stay in the cache.
TEST(LivePlotAxes, DrawsAlikeWithinHalfAPixelAndTheSameTicks) {
    AxisPicture drawn;
    drawn.range = QCPRange(0, 1000);
    drawn.pixels = 100; // 10 units a pixel
    drawn.ticks = {0, 500, 1000};
    drawn.subTicks = {100, 200};
    drawn.labels = {QStringLiteral("0"), QStringLiteral("500"), QStringLiteral("1000")};
    struct Row {
        const char* what;
        void (*change)(AxisPicture&);
        bool alike;
    };
    // Four units are 0.4 pixel and five are 0.5, which already counts as moved. Each end is judged
    // by its own distance, so 0.4 at both ends still draws alike. Ticks, sub-ticks, labels and the
    // length in pixels must match exactly.
    const Row rows[] = {
        {"unchanged", [](AxisPicture&) {}, true},
        {"upper end 0.4 pixel", [](AxisPicture& p) { p.range.upper += 4; }, true},
        {"both ends 0.4 pixel", [](AxisPicture& p) { p.range = QCPRange(-4, 996); }, true},
        {"upper end 0.5 pixel", [](AxisPicture& p) { p.range.upper += 5; }, false},
        {"lower end 0.6 pixel", [](AxisPicture& p) { p.range.lower -= 6; }, false},
        {"longer axis", [](AxisPicture& p) { p.pixels = 101; }, false},
        {"one tick more", [](AxisPicture& p) { p.ticks.push_back(1500); }, false},
        {"other sub-ticks", [](AxisPicture& p) { p.subTicks = {100}; }, false},
        {"other label", [](AxisPicture& p) { p.labels[2] = QStringLiteral("1e3"); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row changes a fresh copy, so no change carries over into the next row.
        AxisPicture next = drawn;
        row.change(next);
        EXPECT_EQ(DrawsAlike(drawn, next), row.alike);
    }
}

TEST(ColourView3D, StripChartShowsTheRgbHistory) {
    RepaintThrottle throttle;
    ColourView3D view(&throttle);
    view.show();
    std::array<double, kHistoryLength> h{};
    // Places 297 to 299 are the newest triple. The history is split by colour, so its third value
    // becomes point 99 of the third curve, graph(2).
    h[297] = 10;
    h[298] = 20;
    h[299] = 30;
    view.rgbChart()->SetHistory(h);
    throttle.Flush();
    EXPECT_DOUBLE_EQ(view.rgbChart()->graph(2)->data()->at(99)->value, 30);
    EXPECT_DOUBLE_EQ(view.rgbChart()->yRange().upper, 4096);
}

// A live plot declares itself opaque, so whatever it leaves unpainted shows
// what was on the screen before (a page shown earlier). Painted over a
// magenta canvas, no magenta pixel remains, the last row and column included.
TEST(LivePlotPainting, EveryPixelIsPaintedByThePlot) {
    const QRgb canvas = qRgb(0xFF, 0x00, 0xFF);
    for (const QSize size : {QSize(243, 147), QSize(243, 146), QSize(401, 233)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        LivePlot plot(nullptr);
        plot.resize(size);
        plot.show();
        // Lets the events that follow showing the plot run first, so that it is painted at its
        // final layout.
        QCoreApplication::processEvents();
        ASSERT_TRUE(plot.testAttribute(Qt::WA_OpaquePaintEvent));
        QImage image(size, QImage::Format_RGB32);
        image.fill(canvas);
        // The empty flags matter: by default render() also has Qt fill the window background,
        // which would cover the magenta and hide a gap the plot left.
        plot.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        int unpainted = 0;
        QPoint first(-1, -1);
        // The counter goes up only on a magenta pixel and is 0 only at the first, so the message
        // names the topmost gap, leftmost in its row. The comparison is exact because both qRgb
        // and a pixel of an RGB32 image carry full alpha.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == canvas && unpainted++ == 0)
                    first = QPoint(x, y);
        EXPECT_EQ(unpainted, 0) << "first at " << first.x() << ", " << first.y();
    }
}

TEST(ColourViews, RightClickShowsHelp) {
    RepaintThrottle throttle;
    ColourView2D view2(&throttle);
    ColourView3D view3(&throttle);
    // The dialogs stand in for real popups and keep what they were asked to show, in the order of
    // the clicks.
    testsupport::ScriptedDialogs dialogs;
    toolkit::Help help(dialogs);
    view2.AttachHelp(help);
    view3.AttachHelp(help);
    view2.show();
    view3.show();
    // The clicks go to the plots inside the views, not to the views themselves, so the help has to
    // be reachable from each child. The strip chart shares the text of the 3D graphs.
    QTest::mouseClick(view2.intensityGraph(), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseClick(view3.graph(ColourView3D::kYInt), Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseClick(view3.rgbChart(), Qt::RightButton, {}, QPoint(20, 20));
    ASSERT_EQ(dialogs.popups.size(), 3u);
    EXPECT_EQ(dialogs.popups[0].text, QString::fromUtf8(help::kGraph2D));
    EXPECT_EQ(dialogs.popups[1].text, QString::fromUtf8(help::kGraph3D));
    EXPECT_EQ(dialogs.popups[2].text, QString::fromUtf8(help::kGraph3D));
}

} // namespace
} // namespace measure
