// The table attributes area in the shell: on the service page, set row
// colour painting the four tables and the figures, the colour mode with the
// data panel's swatch, reset and save, a load painting every row, the
// descriptions kept over a close and a restart, the "Info" help, the row
// labels of the active rows.
#include "app_ui/shell_fixture.h"

#include "app/ui/main_panel.h"
#include "config/ui/group_page.h"
#include "measure/ui/colour_view_2d.h"
#include "service/ui/service_page_controller.h"
#include "support/window_close.h"
#include "teach/ui/row_description_table.h"
#include "teach/ui/table_attributes_controller.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"
#include "toolkit/word_table.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Works the area through its widgets, as the operator does, and reads the results back from the
// tables, the figures and the session's settings. The helpers reach into the running shell, so a
// test calls StartShell() before it uses them.
class TableAttributesTest : public ShellTest {
protected:
    // Looked up anew on each call, so after a restart it gives the area of the new shell. A
    // reference kept from before shell.reset() would dangle.
    teach::TableAttributesController& area() {
        return shell->page<teach::TableAttributesController>();
    }
    const teach::TableAttributesController::Controls& controls() { return area().controls(); }
    // The row's colour in the teach grid, the group table, the hold table
    // (one row lower) and the row description table.
    std::array<std::uint32_t, 4> TableColours(int row) {
        return {shell->page<teach::TeachPageController>().grid().RowColour(row),
                shell->page<config::GroupPageController>().view().groupTable->RowColour(row),
                shell->page<config::GroupPageController>().view().holdTable->RowColour(row + 1),
                area().table().RowColour(row)};
    }
    // The expected value for TableColours() when all four tables agree; the arrays are compared as
    // a whole.
    static std::array<std::uint32_t, 4> Four(std::uint32_t colour) {
        return {colour, colour, colour, colour};
    }
    // Sets the row before the colour, so a colour that the choice of a row brings into the field
    // is overwritten. The click works only in manual mode, as automatic mode disables the button.
    void SetRowColour(int row, std::uint32_t colour) {
        controls().row->setValue(row);
        controls().colour->setValue(static_cast<int>(colour));
        QTest::mouseClick(controls().setRowColour, Qt::LeftButton);
    }
    // The operator types a description into the table.
    void Describe(int row, const QString& text) {
        // Changing the item's text makes the table report a changed item, so the text takes the
        // way to the row attributes without an open editor.
        area().table().item(row, teach::RowDescriptionTable::kTextColumn)->setText(text);
    }
    // Opened without text translation, so the \r\n line ends stay visible to the caller. A file
    // that cannot be opened gives an empty array, which fails a contains() check.
    QByteArray FileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(TableAttributesTest, SitsOnTheServicePage) {
    StartShell();
    // Compares addresses: the area has to be the very widget that the service page holds, not a
    // second one like it.
    EXPECT_EQ(&area().page(), &shell->page<service::ServicePageController>().attributesArea());
    EXPECT_TRUE(shell->mainPanel()
                    .tabs->widget(shell->TabOf<service::ServicePageController>())
                    ->isAncestorOf(&area().table()));
}

TEST_F(TableAttributesTest, SetRowColourPaintsTheFourTablesAndTheFigures) {
    StartShell();
    SetRowColour(7, 0x123456);
    EXPECT_EQ(TableColours(7), Four(0x123456));
    // The neighbour keeps its default, which catches a row offset by one, above all in the hold
    // table with its shifted lines.
    EXPECT_EQ(TableColours(6), Four(config::DefaultRowColours[6]));
    EXPECT_EQ(shell->session().settings().rows.RowColours[7], 0x123456u);
    const measure::ColourView2D& view = shell->page<measure::DataPanelController>().view2D();
    // Stops the test here if the count is wrong, before figures are read by row number.
    ASSERT_EQ(view.figureCount(), teach::kTeachRowCount);
    EXPECT_EQ(view.figureColour(7), 0x123456u);
    EXPECT_EQ(view.figureColour(6), config::DefaultRowColours[6]);
}

TEST_F(TableAttributesTest, ThePickedColourGoesToTheColourField) {
    StartShell();
    // The answers are used in order: the first click picks a colour, the second gets std::nullopt,
    // which stands for a cancelled dialog.
    dialogs.colourAnswers = {0x00AA55, std::nullopt};
    QTest::mouseClick(controls().pickColour, Qt::LeftButton);
    EXPECT_EQ(controls().colour->value(), 0x00AA55);
    QTest::mouseClick(controls().pickColour, Qt::LeftButton); // cancelled: kept
    EXPECT_EQ(controls().colour->value(), 0x00AA55);
}

// The colour field shows six hex digits, as colours are written everywhere,
// and reads what the operator types in that form.
TEST_F(TableAttributesTest, TheColourFieldShowsSixHexDigits) {
    StartShell();
    QSpinBox& field = *controls().colour;
    // Small values prove the padding: 0 has to show as 0x000000 and not as 0x0.
    for (const auto& [value, text] : {std::pair{0x00C0FF, "0x00C0FF"}, std::pair{0, "0x000000"},
                                      std::pair{0xFFFFFF, "0xFFFFFF"}}) {
        field.setValue(value);
        EXPECT_EQ(field.text(), QLatin1String(text));
    }
    field.selectAll();
    QTest::keyClicks(&field, QStringLiteral("0a0b0c"));
    // Return makes the spin box read the typed text and write it back in its own form: 0a0b0c
    // turns into 0x0A0B0C.
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.value(), 0x0A0B0C);
    EXPECT_EQ(field.text(), QStringLiteral("0x0A0B0C"));

    // Typed in the shown form, prefix and mixed case included: the colour as
    // written, behind the shown prefix or in place of it.
    for (const bool wholeText : {false, true}) {
        if (wholeText)
            field.selectAll();
        else
            field.findChild<QLineEdit*>()->setSelection(2, 6); // the digits only
        // With only the digits selected, the shown 0x stays in front of the typed one, so the
        // field has to cope with 0x0xABcd12 and still read 0xABCD12.
        QTest::keyClicks(&field, QStringLiteral("0xABcd12"));
        QTest::keyClick(&field, Qt::Key_Return);
        EXPECT_EQ(field.value(), 0xABCD12) << wholeText;
        EXPECT_EQ(field.text(), QStringLiteral("0xABCD12")) << wholeText;
        // Clears the value, so the second round cannot pass on what the first one left.
        field.setValue(0);
    }
}

TEST_F(TableAttributesTest, AutomaticModeDimsTheRowControlsAndShowsTheSwatch) {
    StartShell();
    QWidget* swatch = shell->page<measure::DataPanelController>().view().swatch;
    const std::vector<QWidget*> rowControls{controls().row, controls().colour,
                                            controls().pickColour, controls().setRowColour};
    // isHidden() tells the widget's own state, whatever its parents are doing; isVisible() would
    // also be false when just a parent is not shown.
    EXPECT_TRUE(swatch->isHidden()); // manual at start
    // Created after the start and before the key, so the count of one below belongs to this change
    // alone.
    QSignalSpy modes(&area(), &teach::TableAttributesController::colourModeChanged);

    // The key moves the combo box to its next entry, so the test relies on AUTOMATICALLY following
    // MANUALLY in the list.
    QTest::keyClick(controls().colourMode, Qt::Key_Down); // AUTOMATICALLY
    ASSERT_EQ(modes.count(), 1);
    EXPECT_TRUE(modes.at(0).at(0).toBool());
    EXPECT_FALSE(swatch->isHidden());
    for (QWidget* control : rowControls)
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();

    QTest::keyClick(controls().colourMode, Qt::Key_Up); // MANUALLY
    EXPECT_FALSE(modes.last().at(0).toBool());
    EXPECT_TRUE(swatch->isHidden());
    for (QWidget* control : rowControls)
        EXPECT_TRUE(control->isEnabled());
}

TEST_F(TableAttributesTest, ResetThenSaveWritesTheDefaults) {
    StartShell();
    SetRowColour(15, 0x010203);
    Describe(15, QStringLiteral("fifteen"));

    // One queued answer for one click. The second click finds the queue empty and gets the test
    // dialogs' usual yes.
    dialogs.confirmAnswers = {0}; // no: nothing changes
    QTest::mouseClick(controls().reset, Qt::LeftButton);
    EXPECT_EQ(TableColours(15), Four(0x010203));
    EXPECT_EQ(area().table().Description(15), QStringLiteral("fifteen"));

    QTest::mouseClick(controls().reset, Qt::LeftButton); // yes
    EXPECT_EQ(dialogs.popups.back().title, QStringLiteral("ATTENTION!"));
    EXPECT_EQ(dialogs.popups.back().text, QStringLiteral("Do you really want to reset the table?"));
    EXPECT_EQ(TableColours(15), Four(0xFF0000));
    // The row field still stands at 15 from SetRowColour(), so the reset has to refresh the colour
    // field as well as the tables.
    EXPECT_EQ(controls().colour->value(), 0xFF0000) << "the field shows ROW 15's new colour";
    EXPECT_EQ(shell->page<measure::DataPanelController>().view2D().figureColour(15), 0xFF0000u);
    EXPECT_TRUE(area().table().Description(15).isEmpty());
    // Compares the complete attributes with freshly constructed ones, so a row not looked at above
    // cannot keep an old value.
    EXPECT_EQ(shell->session().settings().rows, teach::RowAttributes{});

    const QString path = dir.filePath(QStringLiteral("Reset.ini"));
    // The number goes with the kind of file dialog: 2 answers a save here, while the load in the
    // next test is answered with 1.
    dialogs.fileAnswers.push_back({2, path});
    QTest::mouseClick(controls().save, Qt::LeftButton);
    const QByteArray bytes = FileBytes(path);
    // Colours are stored in decimal: 0xFF0000 is 255 * 65536 = 16711680. An empty description is
    // still written, as a pair of quotes, and the lines end in \r\n.
    for (int row : {0, 15, 30})
        EXPECT_TRUE(bytes.contains(QStringLiteral("[TABLE ATTR OF TEACH VECTOR %1]\r\nRow color = "
                                                  "16711680\r\nRow specification = \"\"\r\n")
                                       .arg(row)
                                       .toLatin1()))
            << row;
    EXPECT_EQ(shell->session().settings().tableAttributesFile, path);
}

TEST_F(TableAttributesTest, ALoadPaintsEveryRowAndFillsTheTable) {
    StartShell();
    SetRowColour(2, 0x00FF00);
    Describe(2, QStringLiteral("green cap"));
    const QString path = dir.filePath(QStringLiteral("Saved.ini"));
    dialogs.fileAnswers.push_back({2, path});
    QTest::mouseClick(controls().save, Qt::LeftButton);
    // Puts the defaults back between save and load; without it the checks after the load would
    // pass even if the load did nothing.
    QTest::mouseClick(controls().reset, Qt::LeftButton);
    ASSERT_EQ(TableColours(2), Four(config::DefaultRowColours[2]));

    dialogs.fileAnswers.push_back({1, path});
    QTest::mouseClick(controls().load, Qt::LeftButton);
    EXPECT_EQ(TableColours(2), Four(0x00FF00));
    EXPECT_EQ(shell->page<measure::DataPanelController>().view2D().figureColour(2), 0x00FF00u);
    EXPECT_EQ(area().table().Description(2), QStringLiteral("green cap"));
    // The table and the session's settings are checked separately, as a load has to fill both.
    EXPECT_EQ(shell->session().settings().rows.descriptions[2], QStringLiteral("green cap"));
}

TEST_F(TableAttributesTest, DescriptionsAndColoursSurviveACloseAndARestart) {
    StartShell();
    // The comma is part of the check: it has to come back from the settings file as typed.
    Describe(4, QStringLiteral("Lid, matt"));
    SetRowColour(4, 0x336699);
    // The timer fires only once the event loop runs, so the window closes from inside the loop and
    // the close can end it.
    QTimer::singleShot(0, [this] { testsupport::CloseLikeWindowManager(shell->mainPanel()); });
    ASSERT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    // The first shell is shut down and destroyed before the second starts on the same directory,
    // so the values below can only come from what was stored.
    shell->Shutdown();
    shell.reset();

    StartShell();
    EXPECT_EQ(area().table().Description(4), QStringLiteral("Lid, matt"));
    EXPECT_EQ(shell->session().settings().rows.descriptions[4], QStringLiteral("Lid, matt"));
    EXPECT_EQ(TableColours(4), Four(0x336699));
}

// A row description is stored one byte per character: the cell's editor
// refuses a character that one byte cannot hold and says which; what the
// operator then commits reaches the row attributes without it.
TEST_F(TableAttributesTest, ADescriptionRefusesWhatOneByteCannotHold) {
    StartShell();
    teach::RowDescriptionTable& table = area().table();
    const QModelIndex index = table.model()->index(4, teach::RowDescriptionTable::kTextColumn);
    table.edit(index);
    // indexWidget() gives the editor that edit() has just opened. The cast yields null if there is
    // none or it is no line edit, and the ASSERT stops before it is used.
    auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(index));
    ASSERT_NE(editor, nullptr);
    // The euro sign is accepted although its code U+20AC is above 255, so the limit is the
    // one-byte character set in use and not the size of the Unicode number.
    Type(*editor, QStringLiteral(u"Gr\u00FCn \u20AC"));
    Type(*editor, QStringLiteral(u"\u03A9"));
    QCoreApplication::processEvents(); // the message follows the refused key
    EXPECT_EQ(editor->text(), QStringLiteral(u"Gr\u00FCn \u20AC"));
    // Nothing reaches the row attributes while the editor is open; that happens with the commit
    // below.
    EXPECT_TRUE(shell->session().settings().rows.descriptions[4].isEmpty());
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("ATTENTION!"));
    EXPECT_TRUE(dialogs.popups[0].text.startsWith(
        QStringLiteral(u"The character \"\u03A9\" (U+03A9) cannot be stored")))
        << dialogs.popups[0].text.toStdString();

    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits after the key
    EXPECT_EQ(table.Description(4), QStringLiteral(u"Gr\u00FCn \u20AC"));
    EXPECT_EQ(shell->session().settings().rows.descriptions[4],
              QStringLiteral(u"Gr\u00FCn \u20AC"));
    // Still the one message from the refused key: the commit itself must not raise another.
    EXPECT_EQ(dialogs.popups.size(), 1u);
}

TEST_F(TableAttributesTest, HelpInInfoPopupsAndRowLabelsLikeTheGrid) {
    StartShell();
    // The right button asks for the help text of a control; only the left one triggers it.
    QTest::mouseClick(controls().setRowColour, Qt::RightButton);
    // back() on an empty vector is undefined, so the test has to stop here if no popup came.
    ASSERT_FALSE(dialogs.popups.empty());
    EXPECT_EQ(dialogs.popups.back().title, QStringLiteral("Info"));
    EXPECT_EQ(dialogs.popups.back().text, QStringLiteral("Assign selected color to row."));

    const teach::TeachGrid& grid = shell->page<teach::TeachPageController>().grid();
    for (int row = 0; row < teach::kTeachRowCount; ++row) {
        // Guards the comparison below, which would also hold if both tables gave 0 for the label.
        EXPECT_NE(area().table().RowLabelColour(row), 0u) << row;
        EXPECT_EQ(area().table().RowLabelColour(row), grid.RowLabelColour(row)) << row;
    }
}

} // namespace
