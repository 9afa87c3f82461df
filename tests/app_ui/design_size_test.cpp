// The main panel at the design size (790 x 548) and larger: every main tab
// stays in the bar once OFFSET is unlocked; the status text after a connect,
// the record time and the record path are shown whole; the 3D view before
// the first frame is scaled to the taught ellipses; the teach grid shows
// every column and widens with the window.
#include "shell_fixture.h"

#include "app/ui/main_panel.h"
#include "app/ui/password_panel.h"
#include "config/ui/page_controllers.h"
#include "config/ui/parameter_page.h"
#include "measure/ui/colour_view_2d.h"
#include "measure/ui/colour_view_3d.h"
#include "record/ui/recorder_page.h"
#include "record/ui/recorder_page_controller.h"
#include "service/ui/calibration_page_controller.h"
#include "service/ui/offset_page_controller.h"
#include "sim/sim_defaults.h"
#include "teach/ui/teach_grid.h"
#include "teach/ui/teach_page_controller.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QToolButton>

namespace {

const QSize kDesignSize(app::kDefaultWidth, app::kDefaultHeight);

// The width a line edit has for its text: its contents rectangle without
// the text margins and the edit's own two pixels on either side.
int TextRoom(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    return contents.marginsRemoved(edit.textMargins()).width() - 4;
}

void ExpectTextFits(const QLineEdit& edit, const QString& what) {
    EXPECT_LE(edit.fontMetrics().horizontalAdvance(edit.text()), TextRoom(edit))
        << what.toStdString() << ": \"" << edit.text().toStdString() << "\"";
}

} // namespace

// Unlocked the operator's way; then, at the design size, enlarged and back,
// every tab lies whole inside the bar, which lies inside the tab control,
// and no scroll arrow is shown.
TEST_F(ShellTest, EveryMainTabStaysInTheBarOnceOffsetIsUnlocked) {
    StartShell();
    app::MainPanel& main = shell->mainPanel();
    main.resize(kDesignSize);
    QTest::mouseDClick(&shell->page<service::CalibrationPageController>().decoration(),
                       Qt::RightButton);
    shell->passwordPanel().field->setText(QStringLiteral("tavrik"));
    QTest::keyClick(shell->passwordPanel().field, Qt::Key_Return);
    ASSERT_TRUE(main.tabs->isTabVisible(shell->TabOf<service::OffsetPageController>()));
    QTabBar& bar = *main.tabs->tabBar();
    for (const QSize size : {kDesignSize, QSize(1300, 850), kDesignSize}) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        main.resize(size);
        QCoreApplication::processEvents();
        EXPECT_TRUE(main.tabs->rect().contains(bar.geometry()));
        for (int i = 0; i < bar.count(); ++i) {
            if (!bar.isTabVisible(i))
                continue;
            const QRect tab = bar.tabRect(i);
            EXPECT_TRUE(bar.rect().contains(tab)) << bar.tabText(i).toStdString();
            // The style draws the text in the tab less the room around it.
            const int room =
                tab.height() - bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
            EXPECT_GE(room, bar.fontMetrics().horizontalAdvance(bar.tabText(i)))
                << "the whole text of " << bar.tabText(i).toStdString();
        }
        for (const QToolButton* arrow : bar.findChildren<QToolButton*>())
            EXPECT_FALSE(arrow->isVisible()) << "a scroll arrow";
    }
}

// The simulator's firmware text in the status field, the record time of a
// few counted series and the record path, each whole at the design size.
TEST_F(ShellTest, StatusRecordTimeAndRecordPathAreShownWholeAtTheDesignSize) {
    StartShell();
    app::MainPanel& main = shell->mainPanel();
    main.resize(kDesignSize);
    auto& panel = shell->page<measure::DataPanelController>().view();
    panel.ShowStatus(QString::fromLatin1(sim::kDefaultFirmware));
    QCoreApplication::processEvents();
    ExpectTextFits(*panel.statusField, QStringLiteral("status"));

    auto& recorder = shell->page<record::RecorderPageController>();
    main.tabs->setCurrentIndex(shell->TabOf<record::RecorderPageController>());
    record::RecorderPage& page = recorder.view();
    struct Case {
        double interval;
        int values;
        const char* shown; // days h min s
    };
    for (const Case c :
         {Case{0.4, 100, "0 0 0 40.00"}, Case{0.25, 239, "0 0 0 59.75"},
          Case{86399.99, 1, "0 23 59 59.99"}, Case{86400, 65535, "65535 0 0 0.00"}}) {
        SCOPED_TRACE(c.shown);
        page.values->setValue(c.values);
        page.interval->setValue(c.interval);
        QCoreApplication::processEvents();
        EXPECT_EQ(QStringList({page.days->text(), page.hours->text(), page.minutes->text(),
                               page.seconds->text()})
                      .join(QLatin1Char(' ')),
                  QString::fromLatin1(c.shown));
        for (const QLineEdit* display : {page.days, page.hours, page.minutes, page.seconds})
            ExpectTextFits(*display, QStringLiteral("record time"));
    }

    // A path too long for the display keeps its start and its file name.
    const QString path = dir.path() + QStringLiteral("/measurements/line 3/shift B/RecordFile.dat");
    recorder.SetRecordFile(path);
    QCoreApplication::processEvents();
    const QString shown = page.recordFile->shownText();
    EXPECT_EQ(page.recordFile->text(), path);
    EXPECT_EQ(page.recordFile->toolTip(), path);
    EXPECT_TRUE(shown.startsWith(path.left(5))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("RecordFile.dat"))) << shown.toStdString();
    EXPECT_LE(page.recordFile->fontMetrics().horizontalAdvance(shown), TextRoom(*page.recordFile));
}

// Calculation mode 3 D and two taught rows, no frame yet: the three graphs
// hold the taught area with its margin, not the 0 to 10000 of no taught row
// nor the frame held at (0, 0, 0).
TEST_F(ShellTest, TheThreeDViewBeforeTheFirstFrameIsScaledToTheTaughtEllipses) {
    StartShell();
    shell->mainPanel().resize(kDesignSize);
    QComboBox& mode = *shell->page<config::ParameterPageController>().view().calculationMode;
    mode.setCurrentIndex(mode.findData(config::CalculationMode::XyInt3D));
    Q_EMIT mode.activated(mode.currentIndex());
    session::PanelConfiguration& panels = shell->session().panels();
    panels.SetRow(0, {2000, 3000, 1500, 100, 1}); // X Y INT TOL
    panels.SetRow(1, {2600, 3400, 1900, 100, 1});
    panels.EditCells({}); // as a cell edit ends
    auto& data = shell->page<measure::DataPanelController>();
    data.FlushPainting();
    const measure::ColourView3D& view = data.view3D();
    ASSERT_TRUE(view.isVisible());
    // Extents X 1900..2700, Y 2900..3500, INT 1400..2000 (spans 800, 600,
    // 600); each graph the larger span of its two axes / 2 + 25 around the
    // centres 2300, 3200 and 1700.
    using G = measure::GraphRanges;
    EXPECT_EQ(view.axisRanges(measure::ColourView3D::kXY), (G{{1875, 2725}, {2775, 3625}}));
    EXPECT_EQ(view.axisRanges(measure::ColourView3D::kXInt), (G{{1875, 2725}, {1275, 2125}}));
    EXPECT_EQ(view.axisRanges(measure::ColourView3D::kYInt), (G{{2875, 3525}, {1375, 2025}}));
    for (int g = 0; g < measure::ColourView3D::kGraphs; ++g) {
        const auto graph = static_cast<measure::ColourView3D::Graph>(g);
        const G ranges = view.axisRanges(graph);
        for (int row : {0, 1}) {
            const measure::EllipseRect e = view.figureRect(graph, row);
            EXPECT_GE(e.x1, ranges.x.min) << g << " " << row;
            EXPECT_LE(e.x2, ranges.x.max) << g << " " << row;
            EXPECT_GE(e.y1, ranges.y.min) << g << " " << row;
            EXPECT_LE(e.y2, ranges.y.max) << g << " " << row;
        }
    }
}

// The 2D view names its axes as the calculation mode does: s, i and M in
// the s i M mode, X, Y and INT in the X Y INT mode.
TEST_F(ShellTest, TheTwoDViewNamesItsAxesByTheCalculationMode) {
    StartShell();
    QComboBox& mode = *shell->page<config::ParameterPageController>().view().calculationMode;
    auto& data = shell->page<measure::DataPanelController>();
    struct Row {
        std::uint16_t mode;
        const char* titles;
    };
    for (const Row row : {Row{config::CalculationMode::SiM2D, "s|i|M"},
                          Row{config::CalculationMode::XyInt2D, "X|Y|INT"}}) {
        mode.setCurrentIndex(mode.findData(row.mode));
        Q_EMIT mode.activated(mode.currentIndex());
        EXPECT_EQ(data.view2D().axisTitles(), QString::fromLatin1(row.titles)) << row.mode;
    }
}

// The teach grid at the design size shows its five value columns, wide
// enough for the sensor's full scale 4095, and the colour column without a
// scroll bar; larger, the value columns share the added width and hold 65535.
TEST_F(ShellTest, TheTeachGridShowsEveryColumnAndWidensWithTheWindow) {
    StartShell();
    app::MainPanel& main = shell->mainPanel();
    main.tabs->setCurrentIndex(shell->TabOf<teach::TeachPageController>());
    teach::TeachGrid& grid = shell->page<teach::TeachPageController>().grid();
    // The text with the item's margins on either side.
    const auto room = [&grid](const char* text) {
        return grid.fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + 6;
    };
    int designWidth = 0;
    for (const QSize size : {kDesignSize, QSize(1300, 850)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        main.resize(size);
        QCoreApplication::processEvents();
        QHeaderView& header = *grid.horizontalHeader();
        const int viewport = grid.viewport()->width();
        for (int c = 0; c <= grid.ColourColumn(); ++c) {
            EXPECT_LE(header.sectionViewportPosition(c) + header.sectionSize(c), viewport)
                << "column " << c << " whole";
            if (c < grid.ColourColumn())
                EXPECT_GE(header.sectionSize(c), room(designWidth == 0 ? "4095" : "65535"))
                    << "column " << c;
        }
        EXPECT_EQ(header.sectionSize(grid.ColourColumn()), teach::TeachGrid::kColourColumnWidth);
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
        EXPECT_GE(header.length(), viewport - 1) << "the columns fill the grid";
        if (designWidth == 0)
            designWidth = header.sectionSize(0);
        else
            EXPECT_GT(header.sectionSize(0), designWidth + 20) << "wider when enlarged";
    }
}
