// The teach page in the shell: TEACH DATA TO with the frame shown, default
// tolerances and tolerance off in 2D and 3D, auto-increment at 29 and 30,
// the context menu and its selection operations, ResetTeachGrid and the
// automatic row colour.
#include "app_ui/shell_fixture.h"

#include "config/parameter_model.h"
#include "config/ui/parameter_page.h"
#include "measure/ui/colour_view_2d.h"
#include "measure/ui/data_panel_controller.h"
#include "teach/ui/table_attributes_controller.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

using teach::GridRow;

class TeachPageTest : public ShellTest {
protected:
    void SetUp() override { StartShell(); }
    teach::TeachPageController& page() { return shell->page<teach::TeachPageController>(); }
    teach::TeachGrid& grid() { return page().grid(); }
    // A frame the session takes (as GO takes one); the displays show it at
    // their next repaint.
    void TakeFrame(std::uint16_t x, std::uint16_t y, std::uint16_t intensity,
                   std::uint16_t red = 0x100, std::uint16_t green = 0x200,
                   std::uint16_t blue = 0x300) {
        auto& words = shell->session().link().buffers.FrameWords;
        words.fill(0);
        words[0] = red;
        words[1] = green;
        words[2] = blue;
        words[3] = x;
        words[4] = y;
        words[5] = intensity;
        shell->session().TakeFrame(
            measure::FrameFromWords(shell->session().link().buffers.FrameWords.data()));
    }
    void ShowFrame(std::uint16_t x, std::uint16_t y, std::uint16_t intensity,
                   std::uint16_t red = 0x100, std::uint16_t green = 0x200,
                   std::uint16_t blue = 0x300) {
        TakeFrame(x, y, intensity, red, green, blue);
        shell->page<measure::DataPanelController>().FlushPainting();
    }
    session::PanelConfiguration& panels() { return shell->session().panels(); }
    // The modes as the parameter page shows them.
    void SetModes(std::uint16_t evaluation, std::uint16_t calculation, std::uint16_t power) {
        panels().SetWord(config::Word::EvaluationMode, evaluation);
        panels().SetWord(config::Word::CalculationMode, calculation);
        panels().SetWord(config::Word::PowerMode, power);
    }
    void TeachDataTo() { QTest::mouseClick(page().controls().teachDataTo, Qt::LeftButton); }
    GridRow ModelRow(int row) const {
        GridRow words{};
        for (int w = 0; w < 5; ++w)
            words[static_cast<std::size_t>(w)] = shell->session().model().teach(row, w);
        return words;
    }
    void Select(int top, int left, int bottom, int right) {
        grid().setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
    }
};

TEST_F(TeachPageTest, TeachDataToWritesTheLatestFrameAndAutoIncrementsUpToThirty) {
    SetModes(2, 0, 1); // MIN DIST, X Y INT 2D, DYN: CTO 40, ITO 100
    page().controls().autoIncrement->setChecked(true);
    page().rowField().setValue(29);
    ShowFrame(1000, 2000, 3000);
    TeachDataTo();
    EXPECT_EQ(grid().Row(29), (GridRow{1000, 2000, 40, 3000, 100}));
    EXPECT_EQ(ModelRow(29), grid().Row(29)); // controls to model followed
    EXPECT_EQ(page().TeachRowNumber(), 30);

    ShowFrame(1100, 2100, 3100);
    TeachDataTo();
    EXPECT_EQ(grid().Row(30), (GridRow{1100, 2100, 40, 3100, 100}));
    EXPECT_EQ(page().TeachRowNumber(), 30);

    page().controls().autoIncrement->setChecked(false);
    page().rowField().setValue(4);
    TeachDataTo();
    EXPECT_EQ(page().TeachRowNumber(), 4);
}

TEST_F(TeachPageTest, TeachDataToTeachesTheValuesTheDisplaysShowNotANewerFrame) {
    SetModes(2, 0, 1);
    ShowFrame(1000, 2000, 3000);
    TakeFrame(1500, 2500, 3500); // taken, not yet painted: the operator sees the first
    TeachDataTo();
    EXPECT_EQ(grid().Row(0), (GridRow{1000, 2000, 40, 3000, 100}));
    shell->page<measure::DataPanelController>().FlushPainting();
    TeachDataTo();
    EXPECT_EQ(grid().Row(0), (GridRow{1500, 2500, 40, 3500, 100}));
}

TEST_F(TeachPageTest, ToleranceOffKeepsTheToleranceCellsIn2DAnd3D) {
    struct Case {
        std::uint16_t calculationMode;
        GridRow expected;
    };
    // The row holds 1 in every cell; in 3D column 5 keeps its 1 instead of becoming 1 by default.
    for (const Case& c : {Case{0, {500, 600, 1, 700, 1}}, Case{2, {500, 600, 700, 1, 1}}}) {
        SetModes(0, c.calculationMode, 0);
        page().SetTeachToleranceOff(true);
        panels().SetRow(3, GridRow{1, 1, 1, 1, 9});
        page().rowField().setValue(3);
        ShowFrame(500, 600, 700);
        TeachDataTo();
        GridRow expected = c.expected;
        expected[4] = 9;
        EXPECT_EQ(grid().Row(3), expected) << c.calculationMode;
    }
    page().SetTeachToleranceOff(false);
    TeachDataTo(); // 3D with tolerances: TOL 100, column 5 becomes 1
    EXPECT_EQ(grid().Row(3), (GridRow{500, 600, 700, 100, 1}));
}

TEST_F(TeachPageTest, ContextMenuHoldsItsItemsInOrderAndSwitchesTheTolerancePair) {
    const teach::TeachPageController::Controls& c = page().controls();
    QStringList texts;
    for (QAction* action : c.menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
              (QStringList{"Help", "-", "Set selection to", "Increment selection with",
                           "Reset selection", "-", "Teach tolerance off", "Teach tolerance on"}));
    EXPECT_TRUE(c.toleranceOff->isEnabled());
    EXPECT_FALSE(c.toleranceOn->isEnabled());
    c.toleranceOff->trigger();
    EXPECT_TRUE(page().TeachToleranceOff());
    EXPECT_FALSE(c.toleranceOff->isEnabled());
    EXPECT_TRUE(c.toleranceOn->isEnabled());
    c.toleranceOn->trigger();
    EXPECT_FALSE(page().TeachToleranceOff());

    c.menu->actions().first()->trigger();
    ASSERT_FALSE(dialogs.popups.empty());
    EXPECT_EQ(dialogs.popups.back().title, QStringLiteral("INFO!"));
    EXPECT_TRUE(
        dialogs.popups.back().text.startsWith("Change cell value with a left double click"));
}

TEST_F(TeachPageTest, SelectionOperationsChangeOnlyValueCellsInVisitingOrder) {
    // Increment 5 from 65530 over two rows of three cells: modulo 65536.
    panels().SetCell(0, 0, 65530);
    Select(0, 0, 1, 2);
    dialogs.promptAnswers.push_back(QStringLiteral("5"));
    page().IncrementSelectionWith();
    EXPECT_EQ(dialogs.popups.back().title, QStringLiteral("VALUE!"));
    EXPECT_EQ(dialogs.popups.back().text, QStringLiteral("Insert a cell value!"));
    EXPECT_EQ(grid().Row(0), (GridRow{65530, 65535, 4, 1, 1}));
    EXPECT_EQ(grid().Row(1), (GridRow{9, 14, 19, 1, 1}));
    EXPECT_EQ(shell->session().model().teach(1, 2), 19); // the model follows

    // Set over columns 5 and 6 (the colour column): only column 5 changes,
    // to the entry's leading integer.
    grid().clearSelection();
    const std::uint32_t colour = grid().RowColour(2);
    Select(2, 4, 2, 5);
    dialogs.promptAnswers.push_back(QStringLiteral("777abc"));
    page().SetSelectionTo();
    EXPECT_EQ(grid().Row(2), (GridRow{1, 1, 1, 1, 777}));
    EXPECT_EQ(grid().RowColour(2), colour);

    // An unreadable entry, a value no cell holds, or a cancel changes
    // nothing; only the value out of a cell's range says why.
    struct Refused {
        std::optional<QString> answer;
        QString told;
    };
    for (const Refused& r :
         {Refused{QStringLiteral("abc"), {}},
          Refused{QStringLiteral("70000"),
                  QStringLiteral("ATTENTION!|70000 cannot be set: a cell holds a value from 0 to "
                                 "65535. \nThe selection was not changed.")},
          Refused{QStringLiteral("-5"), QStringLiteral("ATTENTION!|-5 cannot be set: a cell "
                                                       "holds a value from 0 to 65535. \nThe "
                                                       "selection was not changed.")},
          Refused{std::nullopt, {}}}) {
        dialogs.promptAnswers.push_back(r.answer);
        const auto before = dialogs.popups.size();
        page().SetSelectionTo();
        EXPECT_EQ(grid().Word(2, 4), 777);
        ASSERT_EQ(dialogs.popups.size(), before + 1 + (r.told.isEmpty() ? 0 : 1));
        if (!r.told.isEmpty()) {
            EXPECT_EQ(dialogs.popups.back().title + QLatin1Char('|') + dialogs.popups.back().text,
                      r.told);
        }
    }

    // Increment starting on the colour column does nothing, not even ask.
    grid().clearSelection();
    Select(3, 5, 3, 5);
    const auto asked = dialogs.popups.size();
    page().IncrementSelectionWith();
    EXPECT_EQ(dialogs.popups.size(), asked);

    grid().clearSelection();
    Select(0, 0, 1, 5);
    page().ResetSelection();
    EXPECT_EQ(grid().Row(0), (GridRow{1, 1, 1, 1, 1}));
    EXPECT_EQ(grid().Row(1), (GridRow{1, 1, 1, 1, 1}));

    grid().clearSelection();
    panels().SetCell(5, 0, 42);
    page().ResetSelection(); // no selection: nothing
    EXPECT_EQ(grid().Word(5, 0), 42);
}

TEST_F(TeachPageTest, ResetTeachGridAsksThenClearsTheGridButNotTheModel) {
    ShowFrame(1000, 2000, 3000);
    page().rowField().setValue(7);
    TeachDataTo();
    ASSERT_EQ(shell->session().model().teach(7, 0), 1000);

    dialogs.confirmAnswers.push_back(0);
    QTest::mouseClick(page().controls().resetTable, Qt::LeftButton);
    EXPECT_EQ(dialogs.popups.back().text, QStringLiteral("Do you really want to reset the table?"));
    EXPECT_EQ(grid().Word(7, 0), 1000);
    EXPECT_EQ(page().TeachRowNumber(), 7);

    const std::uint32_t colour = grid().RowColour(7);
    QTest::mouseClick(page().controls().resetTable, Qt::LeftButton);
    EXPECT_EQ(page().TeachRowNumber(), 0);
    for (int r = 0; r < config::kTeachRows; ++r)
        EXPECT_EQ(grid().Row(r), (GridRow{1, 1, 1, 1, 1})) << r;
    EXPECT_EQ(grid().RowColour(7), colour);
    EXPECT_EQ(shell->session().model().teach(7, 0),
              1000); // the model follows at the next controls to model
    // Until then the intensity band and the history's band follow the grid's
    // row (INT 1, ITO 1), not the model's (3000, 100).
    page().rowField().setValue(7);
    const auto band = shell->page<measure::DataPanelController>().view2D().bandRect();
    ASSERT_TRUE(band);
    EXPECT_EQ(band->left(), 0.0);
    EXPECT_EQ(band->right(), 2.0);
    ShowFrame(1000, 2000, 3000);
    const auto& history = shell->session().history().IntHistory;
    EXPECT_EQ(history[298], 2.0);
    EXPECT_EQ(history[299], 0.0);

    shell->session().ControlsToModel();
    EXPECT_EQ(shell->session().model().teach(7, 0), 1);
}

TEST_F(TeachPageTest, AutomaticColourModeRecoloursTheTaughtRow) {
    page().rowField().setValue(2);
    ShowFrame(10, 20, 30, 0x0FF0, 0x0800, 0x0010); // CurrentColour 0xFF8001
    TeachDataTo();                                 // manual mode at start: the colour stays
    EXPECT_EQ(grid().RowColour(2), config::DefaultRowColours[2]);
    // The colour mode switch of the table attributes, set to automatic.
    QComboBox* mode = shell->page<teach::TableAttributesController>().controls().colourMode;
    mode->setCurrentIndex(1);
    Q_EMIT mode->activated(1); // as the operator's pick does
    ASSERT_TRUE(shell->page<teach::TableAttributesController>().automatic());
    TeachDataTo();
    EXPECT_EQ(grid().RowColour(2), 0xFF8001u);
    EXPECT_EQ(shell->session().settings().rows.RowColours[2], 0xFF8001u);
}

} // namespace
