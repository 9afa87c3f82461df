// The graph teach panel in the shell, offscreen: recording on an in-memory
// line with the operation on the foot line, the teach with tolerance off,
// the panel's own STOP beside the main one, the taught ellipses on the X/Y
// graph as the data panel draws them, a link fault, the labels by
// calculation mode, and a recording against kalvoro3-sim that the main STOP
// ends.
#include "app_ui/shell_fixture.h"

#include "app/ui/state_indicator.h"
#include "config/ui/parameter_page.h"
#include "measure/ui/colour_view_2d.h"
#include "measure/ui/data_panel_controller.h"
#include "measure/ui/repaint_throttle.h"
#include "record/answering_line.h"
#include "support/scope_options.h"
#include "support/sim_process.h"
#include "teach/ui/graph_teach_panel.h"
#include "teach/ui/graph_teach_panel_controller.h"
#include "teach/ui/graph_teach_plot.h"
#include "teach/ui/teach_page_controller.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

using teach::Projection;

using testsupport::PointFrame;

// One scripted measurement; the fixture sends it to the panel as a frame when an order is
// answered.
struct Point {
    std::uint16_t x, y, intensity;
};

// Drives the real shell over an in-memory line. A click on START returns after the recording loop
// has ended, so whatever has to happen during a recording, such as a STOP, a link fault or a look
// at the buttons, is done in the line's answer callback and kept in the fields below.
class GraphTeachPanelTest : public ShellTest {
protected:
    void SetUp() override {
        StartShell();
        line = std::make_unique<recordtest::AnsweringLine>(shell->session().link());
        // No connection is opened over the in-memory line, so the flag is set by hand before the
        // panel is used.
        shell->session().flags().LinkOk = true;
        line->answer = [this](std::uint8_t, std::uint16_t, int number) {
            // The fault comes first and returns without a frame, so the failing order adds no
            // point and the fields sampled below keep the state of the order before it.
            if (number == failAt) {
                line->line->loseLink(QStringLiteral("connection lost"));
                return;
            }
            if (number == stopAt) {
                // Sampled before the click, since STOP itself may change the state of the buttons.
                // The frame is still pushed after the click, which is why the point under way is
                // counted.
                panelStopEnabled = view().stop->isEnabled();
                QTest::mouseClick(stopButton ? stopButton : shell->mainPanel().stop,
                                  Qt::LeftButton);
            }
            // Overwritten on each answered order, so the tests see the state during the last one.
            dimmedDuring = !view().start->isEnabled() && !shell->mainPanel().go->isEnabled();
            footLineDuring = shell->mainPanel()
                                 .findChild<app::StateIndicator*>(QStringLiteral("stateIndicator"))
                                 ->plainText();
            // Order numbers start at 1 and run on over several recordings, so the script continues
            // where the last recording left it and wraps at its end: with three entries, order 4
            // gets entry 0 again. An empty script would divide by zero.
            const Point p = script.at(static_cast<std::size_t>(number - 1) % script.size());
            line->line->push(PointFrame(p.x, p.y, p.intensity));
        };
        // Opens the graph teach panel the way a user does, from the teach page.
        QTest::mouseClick(shell->page<teach::TeachPageController>().controls().teachRecordedValues,
                          Qt::LeftButton);
        // A fixed size with the layout settled gives the graphs real pixel areas, which PressAt
        // needs to turn coordinates into mouse positions.
        shell->mainPanel().resize(1000, 700);
        QCoreApplication::processEvents();
    }
    teach::GraphTeachPanelController& panel() {
        return shell->page<teach::GraphTeachPanelController>();
    }
    teach::GraphTeachPanel& view() { return panel().view(); }
    teach::GraphTeachPlot& plot(Projection p) { return view().plot(p); }
    // Records `points` more points: the main STOP (or stopButton) comes
    // while the last one is on its way, so the loop ends after it.
    void Record(int points) {
        // The stop number is absolute: with three orders already sent, Record(2) stops at order 5.
        // It has to be set before the click, because the click does not return until the loop has
        // ended.
        stopAt = static_cast<int>(line->orders.size()) + points;
        QTest::mouseClick(view().start, Qt::LeftButton);
        // Painting is throttled, so the display could still lag behind the recorded points;
        // flushing makes the checks independent of the timer.
        shell->page<measure::DataPanelController>().FlushPainting();
    }
    // A left press on the graph at the pixel of (h, v).
    void PressAt(Projection p, double h, double v) {
        teach::GraphTeachPlot& g = plot(p);
        // Rounding to whole pixels can put the press slightly beside the point; the tests count on
        // the cursor snapping onto the nearest one.
        const QPoint pixel(static_cast<int>(std::lround(g.xAxis->coordToPixel(h))),
                           static_cast<int>(std::lround(g.yAxis->coordToPixel(v))));
        QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, pixel);
        QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, pixel);
        shell->page<measure::DataPanelController>().FlushPainting();
    }
    QStringList Displayed() {
        return {view().displayedValue(0), view().displayedValue(1), view().displayedValue(2)};
    }

    std::unique_ptr<recordtest::AnsweringLine> line;
    std::vector<Point> script;
    // Neither -1 here nor 0 for stopAt can match an order number, so a test that sets neither gets
    // an undisturbed recording.
    int failAt = -1;
    int stopAt = 0;
    // Null stands for the main panel's STOP.
    QPushButton* stopButton = nullptr;
    bool dimmedDuring = false;
    QString footLineDuring;
    bool panelStopEnabled = false;
};

TEST_F(GraphTeachPanelTest, RecordsEveryPointAsOneDotPerGraphWithTheCursorsOnTheNewest) {
    script = {{100, 200, 300}, {400, 500, 600}, {700, 800, 900}};
    ASSERT_TRUE(shell->pages().ChildPanel(pages::ChildPanel::GraphTeach).isVisible());
    Record(3);
    EXPECT_EQ(panel().points().count(), 3);
    EXPECT_EQ(view().displayedCounter(), QStringLiteral("3"));
    EXPECT_EQ(Displayed(), QStringList({"700", "800", "900"}));
    EXPECT_EQ(plot(Projection::XY).plottableCount(), 1) << "one plottable holds every point";
    EXPECT_EQ(plot(Projection::XInt).dots().dataCount(), 3);
    EXPECT_EQ(plot(Projection::XY).cursorPosition(), QPointF(700, 800));
    EXPECT_EQ(plot(Projection::XInt).cursorPosition(), QPointF(700, 900));
    EXPECT_EQ(plot(Projection::YInt).cursorPosition(), QPointF(800, 900));
    EXPECT_TRUE(view().start->isEnabled());
    EXPECT_FALSE(shell->busy().busy());
    EXPECT_TRUE(footLineDuring.endsWith(QStringLiteral("\u25B6 GRAPH TEACH")))
        << footLineDuring.toStdString();
    // The last point recorded is the frame held (a manual record takes it),
    // though the data panel did not show it.
    EXPECT_EQ(shell->session().frame().x, 700);
    EXPECT_EQ(shell->session().frame().intensity, 900);
    // A new recording without reset appends.
    Record(2);
    EXPECT_EQ(panel().points().count(), 5);
    EXPECT_EQ(plot(Projection::YInt).dots().dataCount(), 5);
}

TEST_F(GraphTeachPanelTest, TeachWithToleranceOffWritesOnlyXYAndTheIntensity) {
    script = {{1111, 2222, 3333}};
    Record(1);
    shell->page<teach::TeachPageController>().rowField().setValue(4);
    shell->page<teach::TeachPageController>().SetTeachToleranceOff(true);
    // Both tolerances are read before the teach, so the comparison below shows that it left them
    // as they were.
    const std::uint16_t colourTolerance = shell->session().model().teach(4, 2);
    const std::uint16_t intensityTolerance = shell->session().model().teach(4, 4);
    QTest::mouseClick(view().teach, Qt::LeftButton);
    // 2D X Y INT: X, Y, colour tolerance, INT, intensity tolerance.
    const std::uint16_t expected[5] = {1111, 2222, colourTolerance, 3333, intensityTolerance};
    for (int w = 0; w < 5; ++w)
        EXPECT_EQ(shell->session().model().teach(4, w), expected[w]) << "word " << w;
    // With the tolerances on, the same teach writes the default tolerances.
    shell->page<teach::TeachPageController>().rowField().setValue(5);
    // Row 4 still holds the tolerance it had before any teach, so a different value in row 5 has
    // to come from the defaults.
    shell->page<teach::TeachPageController>().SetTeachToleranceOff(false);
    QTest::mouseClick(view().teach, Qt::LeftButton);
    EXPECT_NE(shell->session().model().teach(5, 2), shell->session().model().teach(4, 2));
}

TEST_F(GraphTeachPanelTest, ThePanelsOwnStopEndsTheRecordingAsTheMainStopDoes) {
    script = {{100, 200, 300}};
    for (QPushButton* stop : {view().stop, shell->mainPanel().stop}) {
        SCOPED_TRACE(stop == view().stop ? "the panel's STOP" : "the main STOP");
        stopButton = stop;
        // Cleared for each button, otherwise the first pass could make the second one succeed.
        panelStopEnabled = false;
        // There is no reset between the passes and the points add up, 3 after the first and 6
        // after the second, so the check is relative.
        const int before = panel().points().count();
        Record(3);
        EXPECT_TRUE(panelStopEnabled) << "usable while the recording runs";
        EXPECT_EQ(panel().points().count(), before + 3) << "ends after the frame under way";
        EXPECT_FALSE(shell->session().flags().GoRunning);
        EXPECT_FALSE(shell->busy().busy());
        EXPECT_TRUE(view().start->isEnabled());
    }
}

// The taught rows appear on the X/Y graph as the data panel's 2D view draws
// them: the same rectangles in the same row colours.
TEST_F(GraphTeachPanelTest, TheXYGraphShowsTheTaughtEllipsesOfThe2DView) {
    script = {{1111, 2222, 3333}};
    Record(1);
    shell->page<teach::TeachPageController>().rowField().setValue(4);
    QTest::mouseClick(view().teach, Qt::LeftButton);
    // Read back from the model instead of written as a number, so the test does not depend on the
    // default for the current modes.
    const std::int32_t tolerance = shell->session().model().teach(4, 2);
    ASSERT_GT(tolerance, 1);
    const measure::EllipseFigures& figures = view().xyFigures();
    const measure::ColourView2D& view2D = shell->page<measure::DataPanelController>().view2D();
    // One figure per teach row, including the rows that were not taught, which the loop below
    // compares as well.
    ASSERT_EQ(figures.count(), 31);
    ASSERT_EQ(view2D.figureCount(), 31);
    // The rectangle reaches one tolerance to each side of the taught point: with a tolerance of
    // 100 it would run from (1011, 2122) to (1211, 2322).
    EXPECT_EQ(figures.rect(4), (measure::EllipseRect{1111 - tolerance, 2222 - tolerance,
                                                     1111 + tolerance, 2222 + tolerance}));
    for (int row = 0; row < 31; ++row) {
        EXPECT_EQ(figures.rect(row), view2D.figureRect(row)) << row;
        EXPECT_EQ(figures.colour(row), view2D.figureColour(row)) << row;
    }
    EXPECT_EQ(figures.colour(4), shell->session().settings().rows.RowColours[4]);
    // The ellipses belong to the X/Y graph only.
    EXPECT_EQ(plot(Projection::XY).itemCount(), 31 + 1) << "the ellipses and the cursor";
    EXPECT_EQ(plot(Projection::XInt).itemCount(), 1);
}

// The X/Y graph takes in whole the taught circle the dots reach, not a far
// one; the wheel zooms about the pointer.
TEST_F(GraphTeachPanelTest, TheXYGraphHoldsTheTaughtCircleAroundTheDotsAndTheWheelZooms) {
    // X Y CTO INT ITO: a circle from 700 to 1300 around the dots, one far off;
    // the grid's rows go to the model when the recording starts.
    session::PanelConfiguration& panels = shell->session().panels();
    panels.SetRow(0, {1000, 1000, 300, 500, 300});
    panels.SetRow(1, {3500, 3500, 100, 500, 100});
    panels.EditCells({});
    script = {{1000, 1000, 500}, {1040, 1010, 500}, {990, 1030, 500}};
    Record(3);
    const QCPRange x = plot(Projection::XY).xAxis->range();
    const QCPRange y = plot(Projection::XY).yAxis->range();
    EXPECT_LE(x.lower, 700.0);
    EXPECT_GE(x.upper, 1300.0);
    EXPECT_LE(y.lower, 700.0);
    EXPECT_GE(y.upper, 1300.0);
    EXPECT_LT(x.upper, 3400.0) << "the far circle stays out";

    teach::GraphTeachPlot& g = plot(Projection::XY);
    g.replot();
    const QPointF centre = g.axisRect()->rect().center();
    QWheelEvent wheel(centre, g.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&g, &wheel);
    EXPECT_LT(g.xAxis->range().size(), x.size());
    EXPECT_LT(g.yAxis->range().size(), y.size());
}

TEST_F(GraphTeachPanelTest, ALinkFaultEndsTheRecordingWithOneReportAndTheButtonsComeBack) {
    script = {{1, 2, 3}};
    // Orders 1 and 2 are answered and the third loses the link. No STOP is scheduled, so the fault
    // alone has to end the loop and let the click return.
    failAt = 3;
    QSignalSpy reports(&shell->session().link(), &com232::Com232::linkErrorReported);
    QTest::mouseClick(view().start, Qt::LeftButton);
    EXPECT_TRUE(dimmedDuring);
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(panel().points().count(), 2) << "the points so far stay";
    EXPECT_FALSE(shell->session().flags().GoRunning);
    EXPECT_TRUE(view().start->isEnabled());
    EXPECT_TRUE(shell->mainPanel().go->isEnabled());
}

TEST_F(GraphTeachPanelTest, LabelsFollowTheCalculationModeAndCloseShowsTheDataPanel) {
    const struct {
        int mode;
        QStringList names;
        QString title;
    } cases[] = {{0, {"X", "Y", "INT"}, "X/INT"}, {3, {"s", "i", "M"}, "s/M"}};
    for (const auto& c : cases) {
        shell->session().panels().SetWord(config::Word::CalculationMode,
                                          static_cast<std::uint16_t>(c.mode));
        QTest::mouseClick(shell->page<teach::TeachPageController>().controls().teachRecordedValues,
                          Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view().valueLabel(i).text(), c.names[i]) << c.mode;
        auto* title =
            qobject_cast<QCPTextElement*>(plot(Projection::XInt).plotLayout()->element(0, 0));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), c.title);
    }
    QTest::mouseClick(view().close, Qt::LeftButton);
    EXPECT_TRUE(shell->pages().ChildPanel(pages::ChildPanel::Data).isVisible());
    EXPECT_FALSE(shell->pages().ChildPanel(pages::ChildPanel::GraphTeach).isVisible());
}

// Against the simulator over TCP: the panel records until the main STOP.
TEST(GraphTeachPanelSim, RecordsFromTheSimulatorUntilStop) {
    // The simulator has to run before the shell is built, because the shell's options take its TCP
    // port.
    testsupport::SimProcess sim;
    ASSERT_TRUE(sim.ok());
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    app::Shell shell(dialogs, testsupport::ScopeOptions(dir, sim.tcpPort()));
    shell.InitProgram();
    ASSERT_TRUE(shell.session().flags().LinkOk);
    QTest::mouseClick(shell.page<teach::TeachPageController>().controls().teachRecordedValues,
                      Qt::LeftButton);
    teach::GraphTeachPanelController& panel = shell.page<teach::GraphTeachPanelController>();
    // -1 means STOP has not been clicked yet. It also limits the handler to one click, since the
    // timer may fire again before the loop has ended.
    int countAtStop = -1;
    QTimer poll;
    // The timer fires while the click on START is still inside the recording loop, which works
    // because that loop processes events.
    QObject::connect(&poll, &QTimer::timeout, &shell, [&] {
        if (countAtStop < 0 && panel.points().count() >= 50) {
            countAtStop = panel.points().count();
            QTest::mouseClick(shell.mainPanel().stop, Qt::LeftButton);
        }
    });
    poll.start(5);
    // Clearing the flag ends the loop if the 50 points are not reached within 20 seconds. The
    // count then stays at -1 and the assertion after the loop fails, so the test does not hang.
    QTimer::singleShot(20000, &shell,
                       [&] { shell.session().flags().GoRunning = false; }); // a safety net
    QTest::mouseClick(panel.view().start, Qt::LeftButton);
    poll.stop();
    ASSERT_GE(countAtStop, 50);
    // One more point is allowed, because the exchange running at the moment of the click is still
    // completed.
    EXPECT_LE(panel.points().count(), countAtStop + 1) << "ends after the current exchange";
    EXPECT_FALSE(shell.busy().busy());
    EXPECT_TRUE(panel.view().start->isEnabled());
    EXPECT_EQ(panel.view().plot(Projection::XY).dots().dataCount(), panel.points().count());
    // The shell is shut down while the simulator is still there to talk to.
    shell.Shutdown();
    sim.stop();
}

} // namespace
