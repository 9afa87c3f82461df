// The data panel's displays for one frame: signed delta C, the swatch, the
// output lamps in COL5 only, the labels by calculation mode, the big displays.
#include "shell_fixture.h"

#include "measure/ui/big_display.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

measure::MeasurementFrame Frame(std::uint16_t colour) {
    std::uint16_t words[14] = {4095, 0, 2048, 1000, 1100, 1200, 0xFFFF, colour, 2, 1, 350, 4000, 10, 2000};
    measure::MeasurementFrame frame{};
    measure::TakeMeasurement(words, frame);
    return frame;
}

bool Lit(const QLabel* lamp) { return lamp->styleSheet().contains(QStringLiteral("#00C000")); }

} // namespace

TEST_F(ShellTest, DataPanelShowsOneFrame) {
    StartShell();
    auto& panel = shell->data().view();
    panel.ShowMeasurement(Frame(5), true);
    EXPECT_EQ(panel.deltaC->text(), QStringLiteral("0")) << "written at the next repaint only";
    panel.ApplyPending();
    EXPECT_EQ(panel.deltaC->text(), QStringLiteral("-1"));
    EXPECT_EQ(panel.red->text(), QStringLiteral("4095"));
    EXPECT_EQ(panel.pageRgb[2][2]->text(), QStringLiteral("2048"));
    EXPECT_EQ(panel.swatch->palette().color(QPalette::Window), QColor(0xFF, 0x00, 0x80));
    const bool col5Lamps[5] = {true, false, true, false, false}; // OUT0 .. OUT4 for colour 5
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Lit(panel.lamps[static_cast<std::size_t>(i)]), col5Lamps[i]) << "OUT" << i;

    panel.ShowMeasurement(Frame(255), false); // BEST HIT: the lamps stay as they were
    panel.ApplyPending();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Lit(panel.lamps[static_cast<std::size_t>(i)]), col5Lamps[i]) << "OUT" << i;
    panel.ShowMeasurement(Frame(255), true);
    panel.ApplyPending();
    for (QLabel* lamp : panel.lamps)
        EXPECT_TRUE(Lit(lamp));
}

TEST_F(ShellTest, DataPanelLabelsAndDoubleClicks) {
    StartShell();
    auto& panel = shell->data().view();
    panel.ApplySignalLabels(1);
    EXPECT_EQ(panel.xLabel->text() + panel.yLabel->text() + panel.intLabel->text(), QStringLiteral("siM"));
    EXPECT_TRUE(panel.y->styleSheet().contains(QStringLiteral("#ffff00")));
    panel.ApplySignalLabels(2);
    EXPECT_EQ(panel.xLabel->text() + panel.yLabel->text() + panel.intLabel->text(), QStringLiteral("XYINT"));

    QTest::mouseDClick(panel.colour, Qt::LeftButton);
    EXPECT_TRUE(shell->data().colourBig().isVisible());
    QTest::mouseClick(&shell->data().colourBig(), Qt::RightButton);
    EXPECT_FALSE(shell->data().colourBig().isVisible());

    shell->comPage().AppendStatus(QStringLiteral("old text"));
    QTest::mouseDClick(panel.statusField, Qt::RightButton);
    EXPECT_TRUE(shell->comPage().statusBox->toPlainText().isEmpty());

    QTest::mouseClick(panel.showGraph, Qt::LeftButton);
    EXPECT_TRUE(shell->childPanel(2).isVisible());
    EXPECT_FALSE(panel.isVisible());
}
