// The mean-value teach panel on its own, beside a real teach page: capture,
// undo, a hand edit and reset keep the means and distances right; the labels
// follow the calculation mode, MIN DIST dims the colour choice; TEACH writes
// the No. row with the chosen tolerances and auto-increments. In the shell:
// frames come from the data panel, labels from the parameter page, and a
// teach reaches the model.
#include "app_ui/shell_fixture.h"

#include "app/ui/main_panel.h"
#include "config/parameter_model.h"
#include "config/ui/parameter_page.h"
#include "link/com232.h"
#include "measure/measurement_frame.h"
#include "measure/ui/number_display.h"
#include "measure/ui/repaint_throttle.h"
#include "pages/page_context.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "support/session_context.h"
#include "teach/ui/mean_value_panel.h"
#include "teach/ui/mean_value_panel_controller.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"
#include "toolkit/busy_state.h"
#include "toolkit/help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using teach::CapturedFrame;
using teach::GridRow;
using teach::MeanValuePanel;

// Notes the reset button's colour while the confirmation is up.
class AskingDialogs : public testsupport::ScriptedDialogs {
public:
    // Takes the button's style sheet before the base class answers, so it holds the colour that
    // was up while the question was open. By the time the click returns, the panel has already put
    // the normal colour back.
    int Confirm(const QString& title, const QString& text) override {
        // The fixture sets the pointer after the panel is built. While it is null, nothing is
        // noted and the base class answers as usual.
        if (reset)
            sheetWhileAsking = reset->styleSheet();
        return ScriptedDialogs::Confirm(title, text);
    }
    QPushButton* reset = nullptr;
    QString sheetWhileAsking;
};

// Runs the panel controller and a teach page controller on one shared session, without a shell.
// Member order matters: env comes first because the references and both controllers take their
// parts from it, and the two widgets come before the controllers built on them. Destruction runs
// the other way round, so the controllers go first.
class MeanValuePanelTest : public ::testing::Test {
protected:
    // Starts from default modes and hooks the reset button into the dialogs. The widget has to be
    // shown because isVisible() is false for any child of a hidden parent, and the label test
    // relies on it.
    MeanValuePanelTest() {
        SetModes({});
        dialogs.reset = view().reset;
        panelWidget.show();
    }

    MeanValuePanel& view() { return panel.view(); }
    // The modes as the parameter page would hold them.
    void SetModes(const teach::TeachModes& modes) {
        SetMode(config::Word::EvaluationMode, modes.evaluationMode);
        SetMode(config::Word::CalculationMode, modes.calculationMode);
        SetMode(config::Word::PowerMode, modes.powerMode);
    }
    // Writes the word through the session's panels, with no further step. Tests that look at
    // labels or dimming call ApplyLabels() themselves afterwards.
    void SetMode(int word, std::uint16_t value) { session.panels().SetWord(word, value); }
    // The values as the session's latest frame (red, green, blue, x, y, int
    // are frame words 0 to 5), then CAPTURE.
    void Capture(const CapturedFrame& values) {
        // The words go into the link's buffer first, since the frame is then decoded from that
        // buffer. The session must have taken the frame before the click, because CAPTURE stores
        // the session's latest one.
        std::copy(values.begin(), values.end(), session.link().buffers.FrameWords.begin());
        session.TakeFrame(measure::FrameFromWords(session.link().buffers.FrameWords.data()));
        QTest::mouseClick(view().capture, Qt::LeftButton);
    }
    // Reads one table row back as a frame. Rows count from 0 here, while the comments and messages
    // count from 1, so Row(99) is row 100.
    CapturedFrame Row(int row) {
        CapturedFrame values{};
        for (int c = 0; c < 6; ++c)
            values[static_cast<std::size_t>(c)] = view().values->Value(row, c);
        return values;
    }
    // The mean table has a single row with the same six columns, so the result compares directly
    // with a captured frame.
    CapturedFrame MeanRow() {
        CapturedFrame values{};
        for (int c = 0; c < 6; ++c)
            values[static_cast<std::size_t>(c)] = view().mean->Value(0, c);
        return values;
    }
    // Parses the text on the display, so a test sees what the operator sees and not the
    // controller's own number. toInt() gives 0 for text that is no number.
    int Shown(const measure::NumberDisplay* display) { return display->text().toInt(); }

    testsupport::SessionContext<AskingDialogs> env;
    session::Session& session = env.session;
    AskingDialogs& dialogs = env.dialogs;
    toolkit::Help& help = env.help;
    measure::RepaintThrottle& throttle = env.throttle;
    pages::PageContext& context = env.context;
    QWidget teachPageWidget;
    QWidget panelWidget;
    teach::TeachPageController teachPage{context, teachPageWidget};
    teach::MeanValuePanelController panel{context, panelWidget};
};

// Means and distances are cut to whole numbers, not rounded. X is (100 + 102 + 107) / 3 = 103 and
// Y is 153 / 3 = 51. INT is 1530 / 3 = 510, which leaves rows 1 and 3 both 10 away.
TEST_F(MeanValuePanelTest, CapturedFramesGiveTruncatedMeansAndTheLargestDistance) {
    Capture({1, 10, 100, 100, 50, 500});
    Capture({2, 10, 100, 102, 50, 510});
    Capture({2, 11, 101, 107, 53, 520});
    EXPECT_EQ(panel.Counter(), 3);
    EXPECT_EQ(Shown(view().counter), 3);
    EXPECT_EQ(Row(2), (CapturedFrame{2, 11, 101, 107, 53, 520}));
    EXPECT_EQ(view().values->currentRow(), 2) << "the captured row is the active one";
    // 5/3 = 1, 31/3 = 10; X 103, Y 51; row 3: dx 4, dy 2 -> sqrt(20) = 4.
    EXPECT_EQ(MeanRow(), (CapturedFrame{1, 10, 100, 103, 51, 510}));
    EXPECT_EQ(Shown(view().maxDistance), 4);
    EXPECT_EQ(Shown(view().maxIntensityDistance), 10);

    // A hand edit counts at once: X of row 1 from 100 to 130 gives mean 113,
    // the farthest row 1 again (dx 17, dy 1 -> 17).
    view().values->item(0, 3)->setData(Qt::EditRole, 130);
    // (130 + 102 + 107) / 3 = 113. Setting the item's data is enough to recompute; no button is
    // pressed in between.
    EXPECT_EQ(MeanRow()[3], 113);
    EXPECT_EQ(Shown(view().maxDistance), 17);
    // The controller's own result must agree with the display, since TEACH has to write what the
    // operator reads.
    EXPECT_EQ(panel.Means().maxDistance, 17);
}

// Both frames share X and Y, so a distance over X and Y alone would be 0. The 10 can come only
// from INT: mean 510, and 500 and 520 each lie 10 away.
TEST_F(MeanValuePanelTest, InThreeDTheIntensityIsPartOfTheDistance) {
    SetMode(config::Word::CalculationMode, 2);
    Capture({0, 0, 0, 300, 300, 500});
    Capture({0, 0, 0, 300, 300, 520});
    EXPECT_EQ(MeanRow()[5], 510);
    EXPECT_EQ(Shown(view().maxDistance), 10);
    // The intensity distance is still computed in this mode, although the label test expects its
    // display to be hidden there.
    EXPECT_EQ(Shown(view().maxIntensityDistance), 10);
}

// Each capture carries its own number in X, so the value found in a row tells which capture wrote
// it.
TEST_F(MeanValuePanelTest, CaptureOneHundredAndOneOverwritesRowOneHundredAndUndoTakesItBack) {
    for (int k = 1; k <= 101; ++k)
        Capture({0, 0, 0, static_cast<std::uint16_t>(k), 0, 0});
    // The counter stops at the table's 100 rows, and further captures land in the last row.
    EXPECT_EQ(panel.Counter(), 100);
    EXPECT_EQ(Shown(view().counter), 100);
    // Row 99 keeps capture 99: the extra capture replaces the last row and does not shift the
    // others up.
    EXPECT_EQ(Row(98)[3], 99);
    EXPECT_EQ(Row(99)[3], 101) << "capture 101 overwrote row 100";
    EXPECT_EQ(view().values->currentRow(), 99);

    // Undo removes row 100 altogether. The value 100 that capture 101 replaced does not come back;
    // the row turns to zeros and drops out of the mean.
    QTest::mouseClick(view().undo, Qt::LeftButton);
    EXPECT_EQ(panel.Counter(), 99);
    EXPECT_EQ(Row(99), CapturedFrame{}) << "the removed row is zeros";
    EXPECT_EQ(MeanRow()[3], 50) << "(1 + ... + 99) / 99";
    // With the counter at 99 the active row is 99 - 5 = 94, which is index 93.
    EXPECT_EQ(view().values->currentRow(), 93) << "row counter - 5 is active";

    // Undo down to nothing and once more: the counter stays 0, row 1 is cleared.
    for (int k = 0; k < 99; ++k)
        QTest::mouseClick(view().undo, Qt::LeftButton);
    EXPECT_EQ(panel.Counter(), 0);
    // A value is planted in row 1 while the counter is 0. Without it, the check that the extra
    // undo clears the row would hold even if that undo did nothing.
    view().values->SetValue(0, 0, 7);
    QTest::mouseClick(view().undo, Qt::LeftButton);
    EXPECT_EQ(panel.Counter(), 0);
    EXPECT_EQ(Row(0), CapturedFrame{});
    // With no captured rows the means are plain zeros, so the division by the count has to be
    // avoided.
    EXPECT_EQ(MeanRow(), CapturedFrame{});
    EXPECT_EQ(Shown(view().maxDistance), 0);
}

// Both answers are tried on the same two captured rows: first no, which must change nothing, then
// yes. The colour is checked during and after the question each time.
TEST_F(MeanValuePanelTest, ResetAsksWithTheButtonRedAndClearsOnlyOnYes) {
    Capture({1, 2, 3, 100, 50, 500});
    Capture({1, 2, 3, 110, 50, 500});
    const CapturedFrame meansBefore = MeanRow();

    // One queued 0 stands for no. It is used up by the first click, and the second click then gets
    // the default answer, yes.
    dialogs.confirmAnswers = {0};
    QTest::mouseClick(view().reset, Qt::LeftButton);
    // An assertion that stops the test, because the next lines index the first popup.
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("ATTENTION!"));
    EXPECT_EQ(dialogs.popups[0].text, QStringLiteral("Do you really want to reset the table?"));
    EXPECT_TRUE(dialogs.sheetWhileAsking.contains(QStringLiteral("#ff0000"), Qt::CaseInsensitive));
    EXPECT_TRUE(
        view().reset->styleSheet().contains(QStringLiteral("#e0e0e0"), Qt::CaseInsensitive));
    EXPECT_EQ(panel.Counter(), 2) << "no leaves everything";
    EXPECT_EQ(Row(1)[3], 110);
    EXPECT_EQ(MeanRow(), meansBefore);

    // Cleared so that the next check cannot pass on the colour noted during the first question.
    dialogs.sheetWhileAsking.clear();
    QTest::mouseClick(view().reset, Qt::LeftButton); // yes
    EXPECT_TRUE(dialogs.sheetWhileAsking.contains(QStringLiteral("#ff0000"), Qt::CaseInsensitive));
    EXPECT_TRUE(
        view().reset->styleSheet().contains(QStringLiteral("#e0e0e0"), Qt::CaseInsensitive));
    EXPECT_EQ(panel.Counter(), 0);
    EXPECT_EQ(Shown(view().counter), 0);
    // Goes through the whole table, not just the two filled rows, and stops at the first row that
    // is not zeros.
    for (int r = 0; r < MeanValuePanel::kRows; ++r)
        ASSERT_EQ(Row(r), CapturedFrame{}) << "row " << r + 1;
    EXPECT_EQ(MeanRow(), CapturedFrame{});
    EXPECT_EQ(Shown(view().maxDistance), 0);
    EXPECT_EQ(view().values->currentRow(), 0);
}

// What the panel should read in one calculation mode. An empty intensityRing marks a 3D mode,
// where the intensity controls are hidden and their texts are not compared. The item lists hold
// the first three choices of a ring; the fourth, keep, is not listed.
struct LabelCase {
    int calculationMode;
    QStringList columns;
    QString maxDistance, maxIntensityDistance, colourValue, intensityValue, colourRing,
        intensityRing;
    QStringList colourItems, intensityItems;
};

// The cases run in order on one panel, so each starts from the labels the previous one left. That
// is why mode 0 comes again after mode 3: the hidden controls must return with their 2D texts.
TEST_F(MeanValuePanelTest, LabelsFollowTheCalculationMode) {
    const LabelCase cases[] = {
        {0,
         {"X", "Y", "INT"},
         "d (X/Y)",
         "d INT",
         "VALUE CTO",
         "VALUE ITO",
         "TEACH CTO WITH",
         "TEACH ITO WITH",
         {"VALUE CTO", "d (X/Y)", "d (X/Y)+VALUE CTO"},
         {"VALUE ITO", "d INT", "d INT+VALUE ITO"}},
        {1,
         {"s", "i", "M"},
         "d (s/i)",
         "d M",
         "VALUE siTO",
         "VALUE MTO",
         "TEACH siTO WITH",
         "TEACH MTO WITH",
         {"VALUE siTO", "d (s/i)", "d (s/i)+VALUE siTO"},
         {"VALUE MTO", "d M", "d M+VALUE MTO"}},
        {2,
         {"X", "Y", "INT"},
         "d (X/Y/INT)",
         {},
         "VALUE TOL",
         {},
         "TEACH TOL WITH",
         {},
         {"VALUE TOL", "d (X/Y/INT)", "d (X/Y/INT)+VALUE TOL"},
         {}},
        {3,
         {"s", "i", "M"},
         "d (s/i/INT)",
         {},
         "VALUE TOL",
         {},
         "TEACH TOL WITH",
         {},
         {"VALUE TOL", "d (s/i/INT)", "d (s/i/INT)+VALUE TOL"},
         {}},
        {0,
         {"X", "Y", "INT"},
         "d (X/Y)",
         "d INT",
         "VALUE CTO",
         "VALUE ITO",
         "TEACH CTO WITH",
         "TEACH ITO WITH",
         {"VALUE CTO", "d (X/Y)", "d (X/Y)+VALUE CTO"},
         {"VALUE ITO", "d INT", "d INT+VALUE ITO"}}, // shown again after 3D
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.calculationMode);
        SetMode(config::Word::CalculationMode, static_cast<std::uint16_t>(c.calculationMode));
        panel.ApplyLabels();
        MeanValuePanel& v = view();
        // Columns 3 to 5 change their names with the mode, in the value table and the mean table
        // alike. Columns 0 to 2 are the colours, and RED is checked below as a sample of them.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(v.values->ValueLabel(3 + i), c.columns[i]);
            EXPECT_EQ(v.mean->ValueLabel(3 + i), c.columns[i]);
            EXPECT_EQ(v.colourRing->itemText(i), c.colourItems[i]);
        }
        EXPECT_EQ(v.values->ValueLabel(0), QStringLiteral("RED"));
        EXPECT_EQ(v.maxDistanceLabel->text(), c.maxDistance);
        EXPECT_EQ(v.colourValueLabel->text(), c.colourValue);
        EXPECT_EQ(v.colourRingLabel->text(), c.colourRing);
        // Taken from the expected texts, not from the mode number, so the table of cases alone
        // decides what must be visible.
        const bool twoD = !c.intensityRing.isEmpty();
        // The casts give the list one element type; labels, displays and rings in one braced list
        // would not compile in this loop.
        for (QWidget* w :
             {static_cast<QWidget*>(v.maxIntensityDistanceLabel),
              static_cast<QWidget*>(v.maxIntensityDistance),
              static_cast<QWidget*>(v.intensityValueLabel), static_cast<QWidget*>(v.intensityValue),
              static_cast<QWidget*>(v.intensityRingLabel), static_cast<QWidget*>(v.intensityRing)})
            EXPECT_EQ(w->isVisible(), twoD);
        if (twoD) {
            EXPECT_EQ(v.maxIntensityDistanceLabel->text(), c.maxIntensityDistance);
            EXPECT_EQ(v.intensityValueLabel->text(), c.intensityValue);
            EXPECT_EQ(v.intensityRingLabel->text(), c.intensityRing);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(v.intensityRing->itemText(i), c.intensityItems[i]);
        }
    }
}

// Mode 2 is MIN DIST. Following it directly with 3 shows that the colour controls are enabled
// again, and the last 0 returns to the starting mode. The intensity pair stays enabled throughout.
TEST_F(MeanValuePanelTest, MinDistDimsTheColourChoiceAndItsValue) {
    for (std::uint16_t evaluation : {0, 1, 2, 3, 0}) {
        SetMode(config::Word::EvaluationMode, evaluation);
        panel.ApplyLabels();
        const bool enabled = evaluation != 2;
        EXPECT_EQ(view().colourRing->isEnabled(), enabled) << evaluation;
        EXPECT_EQ(view().colourValue->isEnabled(), enabled) << evaluation;
        EXPECT_TRUE(view().intensityRing->isEnabled());
        EXPECT_TRUE(view().intensityValue->isEnabled());
    }
}

// One teach: the modes, the choice in both rings, and the row it should leave in the grid. In 2D
// the row is X, Y, colour tolerance, INT, intensity tolerance. In 3D it is X, Y, INT, tolerance,
// and the fifth column is left as it was.
struct TeachCase {
    const char* name;
    teach::TeachModes modes;
    int colourRing, intensityRing; // 0 value, 1 distance, 2 sum, 3 keep
    GridRow expected;              // row before: {1, 2, 3, 4, 5}
};

// The fields hold 30 and 7. In 2D the distances are 12 and 10, so sum gives 30 + 12 = 42 and 7 +
// 10 = 17, while keep leaves the old 3 and 5. MIN DIST writes 40 as the colour tolerance whatever
// the colour ring and its field say, but the intensity ring still counts in 2D.
TEST_F(MeanValuePanelTest, TeachWritesTheNoRowWithTheChosenTolerancesAndAutoIncrements) {
    // Frames with means X 103, Y 51, INT 500; 2D: maxD 12, maxI 10.
    const TeachCase cases[] = {
        {"2D value", {0, 0, 0}, 0, 0, {103, 51, 30, 500, 7}},
        {"2D distance", {0, 0, 0}, 1, 1, {103, 51, 12, 500, 10}},
        {"2D sum", {0, 1, 0}, 2, 2, {103, 51, 42, 500, 17}},
        {"2D keep", {0, 0, 0}, 3, 3, {103, 51, 3, 500, 5}},
        {"2D MIN DIST", {2, 0, 0}, 2, 2, {103, 51, 40, 500, 17}},
        {"3D sum, column 5 kept", {0, 2, 0}, 2, 1, {103, 51, 500, 30 + 15, 5}},
        {"3D keep", {1, 3, 0}, 3, 0, {103, 51, 500, 4, 5}},
        {"3D MIN DIST", {2, 2, 0}, 1, 1, {103, 51, 500, 40, 5}},
    };
    teachPage.controls().autoIncrement->setChecked(true);
    for (const TeachCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetModes(c.modes);
        panel.ApplyLabels();
        // Reset answers yes.
        QTest::mouseClick(view().reset, Qt::LeftButton);
        // X is (91 + 109 + 109) / 3 = 103 and INT is 1500 / 3 = 500. Row 1 is the farthest in both
        // 2D and 3D, so one set of frames serves all the cases.
        Capture({0, 0, 0, 91, 51, 490});  // dx -12
        Capture({0, 0, 0, 109, 51, 510}); // dx 6
        Capture({0, 0, 0, 109, 51, 500});
        // 3D: row 1 dx -12, di 10 -> sqrt(244) = 15.
        ASSERT_EQ(panel.Means().means[3], 103);
        view().colourRing->setCurrentIndex(c.colourRing);
        view().intensityRing->setCurrentIndex(c.intensityRing);
        view().colourValue->setValue(30);
        view().intensityValue->setValue(7);
        // Both lines are needed for each case. The previous teach moved the row number on to 13,
        // and it overwrote row 12, whose old 3, 4 and 5 are what the keep cases look for.
        teachPage.rowField().setValue(12);
        session.panels().SetRow(12, {1, 2, 3, 4, 5});

        QTest::mouseClick(view().teach, Qt::LeftButton);
        EXPECT_EQ(teachPage.grid().Row(12), c.expected);
        // Auto-increment moves the number after the row is written, so the result is in row 12
        // while the field already shows 13.
        EXPECT_EQ(teachPage.rowField().value(), 13);
    }
}

// ShowFrame hands the values over and the throttle paints them. Flush() brings the tick forward,
// so the test does not have to wait for a timer.
TEST_F(MeanValuePanelTest, LiveDisplaysShowEveryFrameAtTheRepaintTick) {
    measure::MeasurementFrame live;
    live.red = 1200;
    live.green = 800;
    live.blue = 400;
    panel.ShowFrame(live);
    throttle.Flush();
    EXPECT_EQ(Shown(view().red), 1200);
    EXPECT_EQ(Shown(view().green), 800);
    EXPECT_EQ(Shown(view().blue), 400);
}

TEST_F(MeanValuePanelTest, RightClickExplainsTheControlsAndCloseAsksForTheDataPanel) {
    std::vector<pages::ChildPanel> wanted;
    // No shell listens in this fixture, so the request to change panels is recorded and compared.
    // The panel itself just emits the signal.
    QObject::connect(&panel, &pages::PageController::childPanelWanted, &panel,
                     [&wanted](pages::ChildPanel shown) { wanted.push_back(shown); });
    QTest::mouseClick(view().close, Qt::LeftButton);
    EXPECT_EQ(wanted, std::vector<pages::ChildPanel>{pages::ChildPanel::Data});

    const std::pair<QWidget*, const char*> texts[] = {
        {view().capture,
         "Get frame of R,G,B,X,Y,INT \nrespectively R,G,B,s,i,M \nand assign to table. "},
        {view().undo, "Remove the last frame from table. "},
        {view().reset, "Set all table cells to 0."},
        {view().teach,
         "Mean values are assigned to the \nTEACH TABLE row selected \nin the ROW No.: "
         "function field."},
        {view().values, "Table to list the captured values. "},
        {view().mean, "Table to list the mean values. "},
        {view().counter, "Displays the amount of captured frames. "},
        {view().maxDistance, "Displays the maximum distance to the mean values."},
        {view().maxIntensityDistance, "Displays the maximum intensity distance to mean value."},
        {view().colourRing,
         "Choose to which value the tolerance \nshould be set in the TEACH TABLE."},
        {view().intensityRing,
         "Choose to which value the tolerance \nshould be set in the TEACH TABLE."},
        {view().colourValue, "Select CTO respectively siTO respectively TOL. "},
        {view().intensityValue, "Select ITO respectively MTO. "},
        {view().close, "Close PANEL and return to MAIN PANEL. "},
    };
    // The help text is looked up by widget, so a control that is replaced must have its text
    // registered again.
    for (const auto& [control, text] : texts)
        EXPECT_EQ(help.TextOf(control), QString::fromUtf8(text));
    // Emptied so that the popup counted next is the one from the right click.
    dialogs.popups.clear();
    QTest::mouseClick(view().capture, Qt::RightButton);
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("INFO!"));
    EXPECT_EQ(panel.Counter(), 0) << "a right click captures nothing";
}

// In the shell, frames arrive as the GO loop hands them to the data panel.
class MeanValuePanelInShell : public ShellTest {
protected:
    // The shell is built here and not in a constructor, so a failure while it starts is reported
    // against the running test.
    void SetUp() override { StartShell(); }
    // Feeds a frame to the session without pressing CAPTURE, so a test can tell the live displays
    // from the captured rows.
    void FrameArrives(const CapturedFrame& values) {
        for (std::size_t w = 0; w < values.size(); ++w)
            shell->session().link().buffers.FrameWords[w] = values[w];
        shell->session().TakeFrame(
            measure::FrameFromWords(shell->session().link().buffers.FrameWords.data()));
    }
    MeanValuePanel& view() { return shell->page<teach::MeanValuePanelController>().view(); }
    // A committed change of a mode control, with the rules of its callback.
    void SetMode(int word, std::uint16_t value) { shell->session().panels().EditWord(word, value); }
};

// X and Y are those of the first test, so the farthest row is again the third: dx 4, dy 2, and
// sqrt(20) cut to 4.
TEST_F(MeanValuePanelInShell, CapturesTheDataPanelsFrameFollowsTheModesAndTeachesIntoTheModel) {
    const CapturedFrame frames[] = {{1000, 900, 800, 100, 50, 2000},
                                    {1010, 910, 810, 102, 50, 2000},
                                    {1020, 920, 820, 107, 53, 2000}};
    for (const CapturedFrame& f : frames) {
        FrameArrives(f);
        QTest::mouseClick(view().capture, Qt::LeftButton);
    }
    EXPECT_EQ(shell->page<teach::MeanValuePanelController>().Means().means,
              (CapturedFrame{1010, 910, 810, 103, 51, 2000}));
    EXPECT_EQ(view().maxDistance->text(), QStringLiteral("4"));
    // The live displays wait for the data panel's repaint, which is forced here. The distance
    // above was already right without it, since a capture updates it directly.
    shell->page<measure::DataPanelController>().FlushPainting();
    // The live display shows the last frame's 1020, not the mean of 1010.
    EXPECT_EQ(view().red->text(), QStringLiteral("1020"));
    EXPECT_EQ(view().blue->text(), QStringLiteral("820"));

    // A committed calculation or evaluation mode relabels and dims at once.
    SetMode(config::Word::CalculationMode, 1);
    EXPECT_EQ(view().maxDistanceLabel->text(), QStringLiteral("d (s/i)"));
    SetMode(config::Word::EvaluationMode, 2);
    EXPECT_FALSE(view().colourRing->isEnabled());
    // Going back also matters for the teach below: in MIN DIST the tolerance would be 40 and not
    // the distance of 4.
    SetMode(config::Word::EvaluationMode, 0);
    EXPECT_TRUE(view().colourRing->isEnabled());

    // The teach reaches the model.
    shell->page<teach::TeachPageController>().rowField().setValue(4);
    // Choice 1 is the distance, so column 2 of the model must get 4 and not the value in the
    // field. Calculation mode 1 is still 2D, which puts the INT mean in column 3.
    view().colourRing->setCurrentIndex(1);
    QTest::mouseClick(view().teach, Qt::LeftButton);
    EXPECT_EQ(shell->session().model().teach(4, 0), 103);
    EXPECT_EQ(shell->session().model().teach(4, 1), 51);
    EXPECT_EQ(shell->session().model().teach(4, 2), 4);
    EXPECT_EQ(shell->session().model().teach(4, 3), 2000);
}

TEST_F(MeanValuePanelInShell, OpeningAppliesTheLabelsOfTheModesTheControlsHold) {
    SetMode(config::Word::CalculationMode, 3); // not committed: only the open relabels
    SetMode(config::Word::EvaluationMode, 2);
    shell->session().flags().GoRunning = true; // a loop runs: nothing else happens
    // Watches for any change of the busy state, which is how a queued operation would show up.
    QSignalSpy operations(&shell->busy(), &toolkit::BusyState::stateChanged);
    QTest::mouseClick(shell->page<teach::TeachPageController>().controls().teachMeanValues,
                      Qt::LeftButton);
    EXPECT_TRUE(shell->pages().ChildPanel(pages::ChildPanel::MeanValueTeach).isVisible());
    EXPECT_FALSE(shell->pages().ChildPanel(pages::ChildPanel::Data).isVisible());
    // Calculation mode 3 gives the 3D texts and hides the intensity ring; evaluation mode 2 dims
    // the colour value.
    EXPECT_EQ(view().colourRingLabel->text(), QStringLiteral("TEACH TOL WITH"));
    EXPECT_EQ(view().values->ValueLabel(5), QStringLiteral("M"));
    EXPECT_FALSE(view().intensityRing->isVisible());
    EXPECT_FALSE(view().colourValue->isEnabled());
    // A queued operation would start from the event loop, so the loop has to run before a count of
    // 0 means anything.
    QCoreApplication::processEvents();
    EXPECT_EQ(operations.count(), 0) << "no GO queued while a loop runs";
    QTest::mouseClick(view().close, Qt::LeftButton);
    EXPECT_TRUE(shell->pages().ChildPanel(pages::ChildPanel::Data).isVisible());
    EXPECT_TRUE(shell->session().flags().GoRunning);
    // The flag was raised by hand with no loop behind it, so it is taken back before the shell is
    // torn down.
    shell->session().flags().GoRunning = false;
}

// At the design size, in every calculation mode, no label, button text,
// column header or five-digit value is cut off.
TEST_F(MeanValuePanelInShell, NothingIsClippedAtTheDesignSize) {
    shell->mainPanel().resize(app::kDefaultWidth, app::kDefaultHeight);
    shell->pages().ShowChildPanel(pages::ChildPanel::MeanValueTeach);
    // The checks below skip hidden labels and rings, so on a hidden panel they would pass without
    // measuring anything.
    ASSERT_TRUE(view().isVisible());
    for (std::uint16_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        SetMode(config::Word::CalculationMode, mode);
        shell->page<teach::MeanValuePanelController>().ApplyLabels();
        // Lets pending layout work finish, so that the widths read below belong to the new texts.
        QCoreApplication::processEvents();
        for (const QLabel* label : view().findChildren<QLabel*>()) {
            if (label->isVisible()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                          label->contentsRect().width())
                    << label->text().toStdString();
            }
        }
        for (const QPushButton* button : view().findChildren<QPushButton*>())
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8)
                << button->text().toStdString();
        for (const QComboBox* ring : {view().colourRing, view().intensityRing}) {
            // The intensity ring is hidden in the 3D modes.
            if (!ring->isVisible())
                continue;
            // Measures all the items, not just the current one, because any of them can be picked
            // and must then fit the closed ring.
            for (int i = 0; i < ring->count(); ++i)
                EXPECT_LE(ring->fontMetrics().horizontalAdvance(ring->itemText(i)),
                          ring->width() - 24)
                    << ring->itemText(i).toStdString();
        }
        for (const toolkit::WordTable* table : {view().values, view().mean}) {
            const QFontMetrics metrics = table->fontMetrics();
            for (int c = 0; c < MeanValuePanel::kColumns; ++c) {
                // A column must hold the wider of its header and 65535, the largest value a 16-bit
                // word can take.
                const int needed = std::max(metrics.horizontalAdvance(table->ValueLabel(c)),
                                            metrics.horizontalAdvance(QStringLiteral("65535")));
                EXPECT_LE(needed + 8, table->columnWidth(c)) << table->ValueLabel(c).toStdString();
            }
        }
        EXPECT_GE(view().values->viewport()->height(), 10 * view().values->rowHeight(0))
            << "ten captured rows in view";
    }
}

} // namespace

// The VALUE fields hold the tolerances the grid's TEACH writes for the modes,
// never a 0 that would teach a row only its mean matches; they follow the
// modes until the operator types a value of his own.
TEST_F(MeanValuePanelTest, TheValueFieldsStartAtTheModesDefaultTolerances) {
    // Compares both fields with the defaults for the given modes. The check for more than 0 is
    // separate because a default of 0 would pass the comparison.
    const auto expectValues = [this](const teach::TeachModes& modes, const char* when) {
        const teach::DefaultTolerances t = teach::DefaultTolerancesFor(modes);
        EXPECT_EQ(view().colourValue->value(), t.colour) << when;
        EXPECT_EQ(view().intensityValue->value(), t.second) << when;
        EXPECT_GT(view().colourValue->value(), 0) << when;
    };
    expectValues(session.panels().modes(), "at start");
    const teach::TeachModes minDist{2, 0, 0};
    SetModes(minDist);
    expectValues(minDist, "MIN DIST");
    // A fixed number beside the computed one, so a change to the MIN DIST default itself is
    // noticed too.
    EXPECT_EQ(view().colourValue->value(), 40);

    view().colourValue->setValue(33); // the operator's own
    // The two fields are followed separately: the typed 33 stays in the colour field, while the
    // untouched intensity field still takes the default of the new modes.
    SetModes({0, 0, 0});
    EXPECT_EQ(view().colourValue->value(), 33);
    EXPECT_EQ(view().intensityValue->value(), teach::DefaultTolerancesFor({0, 0, 0}).second);

    // Taught with the VALUE choice, the row gets the fields' tolerances.
    Capture({0, 0, 0, 100, 50, 500});
    view().colourRing->setCurrentIndex(0);
    view().intensityRing->setCurrentIndex(0);
    teachPage.rowField().setValue(3);
    QTest::mouseClick(view().teach, Qt::LeftButton);
    const GridRow row = teachPage.grid().Row(3);
    // A single capture is its own mean, so its distances are 0. The 33 and the default can
    // therefore have come only from the fields.
    EXPECT_EQ(row[2], 33);
    EXPECT_EQ(row[4], teach::DefaultTolerancesFor({0, 0, 0}).second);
}
