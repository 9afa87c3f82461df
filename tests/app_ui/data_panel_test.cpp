// The data panel in the shell: the labels by calculation mode, the big
// displays and the signal graph panel opened by double clicks, the status box
// emptied from the status field, and the colour view in front at the start.
#include "shell_fixture.h"

#include "measure/ui/big_display.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

TEST_F(ShellTest, DataPanelLabelsAndDoubleClicks) {
    StartShell();
    auto& panel = shell->page<measure::DataPanelController>().view();
    panel.ApplySignalLabels(1);
    EXPECT_EQ(panel.xLabel->text() + panel.yLabel->text() + panel.intLabel->text(),
              QStringLiteral("siM"));
    EXPECT_TRUE(panel.y->styleSheet().contains(QStringLiteral("#ffff00")));
    panel.ApplySignalLabels(2);
    EXPECT_EQ(panel.xLabel->text() + panel.yLabel->text() + panel.intLabel->text(),
              QStringLiteral("XYINT"));

    QTest::mouseDClick(panel.colour, Qt::LeftButton);
    EXPECT_TRUE(shell->page<measure::DataPanelController>().colourBig().isVisible());
    QTest::mouseClick(&shell->page<measure::DataPanelController>().colourBig(), Qt::RightButton);
    EXPECT_FALSE(shell->page<measure::DataPanelController>().colourBig().isVisible());

    shell->session().statusLog().Append(QStringLiteral("old text"));
    QTest::mouseDClick(panel.statusField, Qt::RightButton);
    EXPECT_TRUE(
        shell->page<app::CommunicationController>().view().statusBox->toPlainText().isEmpty());

    QTest::mouseClick(panel.showGraph, Qt::LeftButton);
    EXPECT_TRUE(shell->pages().ChildPanel(pages::ChildPanel::SignalGraph).isVisible());
    EXPECT_FALSE(panel.isVisible());
}

// The first page in front is the colour view the calculation mode shows (2D
// by default): never a hidden page under a tab bar with no tab selected.
TEST_F(ShellTest, DataPanelStartsOnTheColourViewTheModeShows) {
    StartShell();
    const QTabWidget& tabs = *shell->page<measure::DataPanelController>().view().tabs;
    EXPECT_TRUE(tabs.isTabVisible(tabs.currentIndex()));
    EXPECT_EQ(tabs.currentIndex(), measure::DataPage::View2D);
}
