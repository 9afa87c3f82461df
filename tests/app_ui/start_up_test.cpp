// Start-up from a settings file: the rows' colours reach every table that
// shows rows, and a baud-rate index outside the list opens at 115200.
#include "shell_fixture.h"

#include "app/settings_location.h"
#include "config/ui/group_page.h"
#include "sensor/sensor_facts.h"
#include "session/panel_settings.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// A failed ASSERT_TRUE leaves only this helper: the calling test is marked as failed but still
// runs on. The ASSERT macros also require the function to return void.
void WriteSettings(const QString& dir, const session::PanelSettings& settings) {
    ASSERT_TRUE(session::WritePanelSettings(app::PanelSettingsPath(dir), settings));
}

} // namespace

TEST_F(ShellTest, RowColoursFromTheSettingsFilePaintAllThreeTables) {
    session::PanelSettings settings;
    // Three different colours on rows far apart, so a table that mixes up its rows or paints them
    // all alike fails.
    const std::pair<int, std::uint32_t> rows[] = {{0, 0x123456}, {15, 0xFFEE00}, {30, 0x00FF7F}};
    for (auto [row, colour] : rows)
        settings.rows.RowColours[static_cast<std::size_t>(row)] = colour;
    // The file has to be in place before StartShell(), because the colours are expected in the
    // tables with no further step.
    WriteSettings(dir.path(), settings);
    StartShell();

    const toolkit::WordTable& grid = shell->page<teach::TeachPageController>().grid();
    const toolkit::WordTable& groups =
        *shell->page<config::GroupPageController>().view().groupTable;
    const toolkit::WordTable& holds = *shell->page<config::GroupPageController>().view().holdTable;
    for (auto [row, colour] : rows) {
        EXPECT_EQ(grid.CellBackground(row, grid.ColourColumn()), colour) << "row " << row;
        EXPECT_EQ(groups.CellBackground(row, groups.ColourColumn()), colour) << "row " << row;
        EXPECT_EQ(holds.CellBackground(row + 1, holds.ColourColumn()), colour) << "row " << row;
    }
}

TEST_F(ShellTest, BaudRateIndexOutsideTheListOpensAt115200) {
    // Pairs of stored and opened index. -1 and 5 lie directly outside the list 0 to 4 and -100 far
    // outside; all three open as 4, the entry for 115200. 0, 2 and 4 are kept as stored.
    const std::pair<int, int> cases[] = {{-1, 4}, {5, 4}, {-100, 4}, {0, 0}, {2, 2}, {4, 4}};
    for (auto [stored, opened] : cases) {
        session::PanelSettings settings;
        settings.com.baudIndex = stored;
        WriteSettings(dir.path(), settings);
        StartShell();
        // Read back from the controls and not from the settings, so the check covers what the
        // operator sees selected.
        const com232::ComSettings com =
            shell->page<app::CommunicationController>().view().ComSettingsFromControls();
        EXPECT_EQ(com.baudIndex, opened) << "BAUDRATE = " << stored;
        // The rate lookup has to apply the same fallback to the raw index: for a stored -100 it
        // gives the rate of index 4.
        EXPECT_EQ(sensor::BaudRateOfIndex(com.baudIndex), sensor::BaudRateOfIndex(stored))
            << "BAUDRATE = " << stored;
        // The old shell is gone before the next round writes its file, so nothing it does while
        // ending can replace the next stored index.
        shell->Shutdown();
        shell.reset();
    }
}

// At the design size the group and hold tables show every column: values and
// row colours are not hidden behind the table's edge.
TEST_F(ShellTest, GroupPageShowsEveryColumnAtTheDesignSize) {
    StartShell();
    shell->mainPanel().resize(app::kDefaultWidth, app::kDefaultHeight);
    // The page has to be the current tab: the pages of the other tabs are hidden, and isVisible()
    // below would be false.
    shell->mainPanel().tabs->setCurrentIndex(shell->TabOf<config::GroupPageController>());
    // Lets the pending resize and layout events run, otherwise the widths below could be those
    // from before the resize.
    QCoreApplication::processEvents();
    for (const toolkit::WordTable* table :
         {shell->page<config::GroupPageController>().view().groupTable,
          shell->page<config::GroupPageController>().view().holdTable}) {
        int columns = 0;
        for (int c = 0; c < table->columnCount(); ++c)
            columns += table->columnWidth(c);
        // The viewport is the area left for cells, without frame, row header and scroll bar. If
        // the columns add up to more than that, the last ones are cut off.
        EXPECT_GE(table->viewport()->width(), columns)
            << table->horizontalHeaderItem(0)->text().toStdString();
        // Measured with the header's own font, which may differ from the font of the cells.
        const QFontMetrics header(table->horizontalHeader()->font());
        EXPECT_GE(table->columnWidth(0),
                  header.horizontalAdvance(table->horizontalHeaderItem(0)->text()));
        EXPECT_TRUE(table->isVisible());
    }
}

// The window keeps at least its design size; enlarged, the pages on the left
// get their share of the room and the teach grid shows all its columns.
TEST_F(ShellTest, WindowSizeLimitsAndTheLeftPagesGrow) {
    StartShell();
    app::MainPanel& main = shell->mainPanel();
    // Qt bounds resize() by the window's minimum size, so this request must not get through as it
    // stands.
    main.resize(400, 300);
    EXPECT_GE(main.width(), app::kDefaultWidth);
    EXPECT_GE(main.height(), app::kDefaultHeight);

    main.resize(app::kDefaultWidth, app::kDefaultHeight);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->pages().ChildPanel(pages::ChildPanel::Data).x(), 286);

    main.resize(1280, 900);
    main.tabs->setCurrentIndex(shell->TabOf<teach::TeachPageController>());
    QCoreApplication::processEvents();
    EXPECT_GT(main.tabs->width(), 400);
    // QRect::right() is the last pixel column inside the rectangle, so + 5 leaves four free
    // columns: with tabs ending at 399 the data panel starts at 404.
    EXPECT_EQ(shell->pages().ChildPanel(pages::ChildPanel::Data).geometry().left(),
              main.tabs->geometry().right() + 5);
    const toolkit::WordTable& grid = shell->page<teach::TeachPageController>().grid();
    int columns = 0;
    for (int c = 0; c < grid.columnCount(); ++c)
        columns += grid.columnWidth(c);
    EXPECT_GE(grid.viewport()->width(), columns) << "every column of the teach grid in view";
}

// The foot line tells the link's state and a running loop, and changes
// neither the status field nor the status box.
TEST_F(ShellTest, StateLineShowsTheLinkAndARunningLoop) {
    StartShell();
    // Found by its object name, so the label has to keep the name "stateIndicator".
    const auto* line = shell->mainPanel().findChild<QLabel*>(QStringLiteral("stateIndicator"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().contains(QStringLiteral("NOT CONNECTED")));
    // The busy state alone switches the text; no real loop has to run for this check.
    shell->busy().SetButtonsDimmed(true, true);
    EXPECT_TRUE(line->text().contains(QStringLiteral("GO RUNNING")));
    shell->busy().SetButtonsDimmed(false, false);
    EXPECT_FALSE(line->text().contains(QStringLiteral("RUNNING")));
    // No events are processed before the next check, so the line has to change within this call.
    shell->session().link().ReportLinkError(QStringLiteral("TIMEOUT!"));
    EXPECT_TRUE(line->text().contains(QStringLiteral("LINK FAULT")));
    EXPECT_GE(line->geometry().top(),
              shell->pages().ChildPanel(pages::ChildPanel::Data).geometry().bottom());
}

// At the design size no page of the main panel clips a label or a button's
// text: each fits the width its widget got.
TEST_F(ShellTest, NoPageClipsItsTextsAtTheDesignSize) {
    StartShell();
    app::MainPanel& main = shell->mainPanel();
    main.resize(app::kDefaultWidth, app::kDefaultHeight);
    // Shown explicitly so that this page's texts are measured too; widgets that are not visible
    // are skipped below.
    main.tabs->setTabVisible(shell->TabOf<service::OffsetPageController>(), true);
    for (int page = 0; page < main.tabs->count(); ++page) {
        main.tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (const QLabel* label : main.tabs->widget(page)->findChildren<QLabel*>()) {
            // horizontalAdvance() measures a text as one single line, so a wrapped or multi-line
            // label would seem too wide although it fits.
            if (!label->isVisible() || label->wordWrap() ||
                label->text().contains(QLatin1Char('\n')))
                continue;
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                      label->contentsRect().width())
                << "page " << page << ": \"" << label->text().toStdString() << "\"";
        }
        for (const QPushButton* button : main.tabs->widget(page)->findChildren<QPushButton*>()) {
            if (!button->isVisible())
                continue;
            // Eight pixels of the width are kept free for the button's border: a text 72 pixels
            // wide needs a button of at least 80.
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8)
                << "page " << page << ": \"" << button->text().toStdString() << "\"";
        }
    }
}
