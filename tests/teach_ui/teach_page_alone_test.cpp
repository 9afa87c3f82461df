// The teach page alone on a session: TEACH DATA TO teaches the frame shown
// into the No. row of the panels' configuration and the model, RESET TABLE
// clears the grid and the configuration but not the model, and the No. field
// moves the intensity band of the history to its row.
#include "config/parameter_model.h"
#include "measure/measurement_frame.h"
#include "session/session.h"
#include "support/session_context.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using teach::GridRow;

class TeachPageAlone : public ::testing::Test {
protected:
    TeachPageAlone() {
        // The start the shell takes: the panels' values are the sensor's.
        session.ControlsToModel();
        session.SetSensorConfiguration(session.model());
    }
    GridRow ModelRow(int row) const {
        GridRow words{};
        for (int w = 0; w < 5; ++w)
            words[static_cast<std::size_t>(w)] = session.model().teach(row, w);
        return words;
    }
    void Show(std::uint16_t x, std::uint16_t y, std::uint16_t intensity) {
        measure::MeasurementFrame frame{};
        frame.x = x;
        frame.y = y;
        frame.intensity = intensity;
        panels.SetShownFrame(frame);
    }

    testsupport::SessionContext<> env;
    session::Session& session = env.session;
    session::PanelConfiguration& panels = session.panels();
    QWidget pageWidget;
    teach::TeachPageController page{env.context, pageWidget};
    teach::TeachGrid& grid = page.grid();
};

TEST_F(TeachPageAlone, TeachDataToWritesTheFrameShownIntoTheNoRowAndTheModel) {
    struct Case {
        std::uint16_t evaluation, calculation, power;
        bool autoIncrement;
        int row, rowAfter;
        GridRow expected;
    };
    const Case cases[] = {
        {2, 0, 1, true, 29, 30, {1000, 2000, 40, 3000, 100}}, // MIN DIST, 2D, DYN
        {2, 0, 1, true, 30, 30, {1000, 2000, 40, 3000, 100}}, // never past 30
        {0, 2, 0, false, 4, 4, {1000, 2000, 3000, 100, 1}},   // 3D: X Y INT TOL 1
    };
    QSignalSpy modelChanges(&session, &session::Session::modelChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row);
        panels.SetWord(config::Word::EvaluationMode, c.evaluation);
        panels.SetWord(config::Word::CalculationMode, c.calculation);
        panels.SetWord(config::Word::PowerMode, c.power);
        page.controls().autoIncrement->setChecked(c.autoIncrement);
        page.rowField().setValue(c.row);
        Show(1000, 2000, 3000);
        const int changesBefore = modelChanges.count();
        QTest::mouseClick(page.controls().teachDataTo, Qt::LeftButton);
        EXPECT_EQ(panels.row(c.row), c.expected);
        EXPECT_EQ(grid.Row(c.row), c.expected);
        EXPECT_EQ(ModelRow(c.row), c.expected); // controls to model followed
        EXPECT_EQ(modelChanges.count(), changesBefore + 1);
        EXPECT_EQ(page.TeachRowNumber(), c.rowAfter);
        EXPECT_EQ(panels.teachRow(), c.rowAfter);
        EXPECT_TRUE(session.unsentChanges());
    }
}

TEST_F(TeachPageAlone, ResetAsksThenClearsTheGridAndTheConfigurationButNotTheModel) {
    page.rowField().setValue(7);
    Show(1000, 2000, 3000);
    QTest::mouseClick(page.controls().teachDataTo, Qt::LeftButton);
    ASSERT_EQ(session.model().teach(7, 0), 1000);
    ASSERT_TRUE(session.unsentChanges());
    QSignalSpy resets(&panels, &session::PanelConfiguration::tableReset);

    env.dialogs.confirmAnswers = {0, 1};
    QTest::mouseClick(page.controls().resetTable, Qt::LeftButton); // no
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(panels.cell(7, 0), 1000);
    EXPECT_EQ(page.TeachRowNumber(), 7);

    QTest::mouseClick(page.controls().resetTable, Qt::LeftButton); // yes
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(page.TeachRowNumber(), 0);
    EXPECT_EQ(panels.teachRow(), 0);
    for (int r = 0; r < config::kTeachRows; ++r) {
        EXPECT_EQ(panels.row(r), (GridRow{1, 1, 1, 1, 1})) << r;
        EXPECT_EQ(grid.Row(r), (GridRow{1, 1, 1, 1, 1})) << r;
    }
    EXPECT_EQ(session.model().teach(7, 0), 1000); // until the next controls to model
    // The panels hold the sensor's table again: no unsent changes.
    EXPECT_FALSE(session.unsentChanges());
    session.ControlsToModel();
    EXPECT_EQ(session.model().teach(7, 0), 1);
}

TEST_F(TeachPageAlone, TheRowNumberMovesTheIntensityBandToItsRow) {
    struct Case {
        int row;
        std::uint16_t calculation;
        GridRow words;
        std::uint16_t upper, lower; // of the history's band
    };
    const Case cases[] = {
        {3, 0, {1, 1, 1, 2000, 150}, 2150, 1850},  // 2D: INT column 4, ITO column 5
        {12, 2, {1, 1, 900, 100, 1}, 1000, 800},   // 3D: INT column 3, TOL column 4
        {30, 1, {1, 1, 1, 4000, 200}, 4095, 3800}, // the upper end cut to 4095
    };
    QSignalSpy rows(&session, &session::Session::teachRowChanged);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row);
        session.SetCalculationMode(c.calculation);
        panels.SetRow(c.row, c.words);
        page.rowField().setValue(c.row);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.last().at(0).toInt(), c.row);
        EXPECT_EQ(session.teachRow(), c.row);
        session.TakeFrame(measure::MeasurementFrame{});
        const auto& history = session.history().IntHistory;
        EXPECT_EQ(history[measure::kHistoryLength - 2], c.upper);
        EXPECT_EQ(history[measure::kHistoryLength - 1], c.lower);
    }
}

// A value above 65535 typed into a cell is refused in a message once the
// editor has closed; the cell, the configuration and the model keep theirs.
TEST_F(TeachPageAlone, ACellRefusesAValueAbove65535InAMessage) {
    pageWidget.show();
    grid.setFocus();
    grid.setCurrentCell(4, 1);
    grid.editItem(grid.item(4, 1));
    auto* editor = qobject_cast<QSpinBox*>(grid.indexWidget(grid.model()->index(4, 1)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("70000"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits and closes, then the message follows.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.indexWidget(grid.model()->index(4, 1)), nullptr) << "the editor closed";
    QCoreApplication::processEvents();
    ASSERT_EQ(env.dialogs.popups.size(), 1u);
    EXPECT_EQ(env.dialogs.popups[0].title, QStringLiteral("ATTENTION!"));
    EXPECT_EQ(env.dialogs.popups[0].text,
              QStringLiteral("70000 IS ABOVE 65535! \nA cell takes 0 to 65535; it keeps its "
                             "value."));
    EXPECT_EQ(grid.Word(4, 1), 1);
    EXPECT_EQ(panels.cell(4, 1), 1);
    EXPECT_FALSE(session.unsentChanges());

    // Five digits within the range are taken whole.
    grid.editItem(grid.item(4, 1));
    editor = qobject_cast<QSpinBox*>(grid.indexWidget(grid.model()->index(4, 1)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("54321"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.Word(4, 1), 54321);
    EXPECT_EQ(panels.cell(4, 1), 54321);
    EXPECT_EQ(env.dialogs.popups.size(), 1u);
}

// Model to controls sets every cell, also one whose value did not change:
// an editor open on it closes and what was typed there is dropped.
TEST_F(TeachPageAlone, ModelToControlsClosesAnOpenCellEditorWithoutWritingIt) {
    pageWidget.show();
    grid.setFocus();
    grid.setCurrentCell(2, 0);
    grid.editItem(grid.item(2, 0));
    auto* editor = qobject_cast<QSpinBox*>(grid.indexWidget(grid.model()->index(2, 0)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("777"));

    panels.ShowModel(session.model()); // the model holds the cell's 1
    EXPECT_EQ(grid.indexWidget(grid.model()->index(2, 0)), nullptr) << "the editor closed";
    EXPECT_EQ(grid.Word(2, 0), 1);
    EXPECT_EQ(panels.cell(2, 0), 1);
    EXPECT_FALSE(session.unsentChanges());
}

} // namespace
