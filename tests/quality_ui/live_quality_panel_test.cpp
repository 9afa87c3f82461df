// The QUALITY child panel offscreen on figures made here: a row per colour
// with its figures, Cpk coloured against 1.33 and 1.00, the alarm's cell and
// line, and the settings' spin boxes telling their edits.
#include "quality/ui/live_quality_panel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using quality::LiveQualityPanel;

// Checks what the panel shows by reading its table, labels and spin boxes. Figures reach it
// through a source callback that returns a LiveQualityView, read when the panel repaints; settings
// go in through ShowSettings and edits come back as the settingsEdited signal. Colours are
// compared with what CpkColour itself returns, so the tests fix which values share a colour, not
// the shades.
TEST(LiveQualityPanel, CpkIsColouredAgainstItsTwoBounds) {
    const QColor capable = LiveQualityPanel::CpkColour(1.33);
    const QColor marginal = LiveQualityPanel::CpkColour(1.0);
    const QColor incapable = LiveQualityPanel::CpkColour(0.999);
    EXPECT_NE(capable, marginal);
    EXPECT_NE(marginal, incapable);
    EXPECT_NE(capable, incapable);
    // Each bound belongs to the better class: 1.33 is capable but 1.3299 marginal, 1.0 is marginal
    // but 0.9999 incapable.
    const struct {
        double cpk;
        QColor colour;
    } cases[] = {{2.5, capable},  {1.33, capable},     {1.3299, marginal},
                 {1.0, marginal}, {0.9999, incapable}, {-0.5, incapable}};
    for (const auto& c : cases)
        EXPECT_EQ(LiveQualityPanel::CpkColour(c.cpk), c.colour) << c.cpk;
}

TEST(LiveQualityPanel, ShowsEachColoursFiguresAndItsAlarm) {
    LiveQualityPanel panel(nullptr);
    quality::QualityFigures figures;
    figures.uncolouredLines = 7;
    quality::ColourFigures f;
    f.colour = 3;
    f.lines = 400;
    f.inToleranceShare = 0.9875;
    f.fractionP95 = 0.456;
    f.axes[0].mean = 1000.25;
    f.axes[0].cpk = 1.5;
    f.axes[1].cpk = 1.1;
    f.axes[2].cpk = 0.5;
    f.axes[0].rules.beyond = 4;
    f.axes[2].rules.beyond = 1;
    f.beyondT2 = 2;
    figures.colours.push_back(f);
    // Five frames in a row set the alarm, so the loop below sets it on its last pass.
    quality::DriftAlarm alarm(5);
    for (int i = 0; i < 5; ++i)
        alarm.Take(3, quality::Broken::X | quality::Broken::T2);
    // The lambda captures by reference, so later changes to the alarm reach the panel at its next
    // repaint without a new source.
    panel.SetSource([&] {
        quality::LiveQualityView view;
        view.figures = figures;
        view.alarm = &alarm;
        view.frames = 1234;
        return view;
    });
    panel.show();
    panel.RepaintNow();

    ASSERT_EQ(panel.table->rowCount(), 1);
    const auto text = [&](int column) { return panel.table->item(0, column)->text(); };
    EXPECT_EQ(text(quality::ColColour), QStringLiteral("3"));
    EXPECT_EQ(text(quality::ColFrames), QStringLiteral("400"));
    // 0.9875 is 98.75 %, shown with one decimal as 98.8; likewise the mean 1000.25 becomes 1000.3.
    EXPECT_EQ(text(quality::ColInTolerance), QStringLiteral("98.8%"));
    EXPECT_EQ(text(quality::ColFractionP95), QStringLiteral("0.46"));
    EXPECT_EQ(text(quality::ColMeanX), QStringLiteral("1000.3"));
    EXPECT_EQ(text(quality::ColCpkInt), QStringLiteral("0.50"));
    // The counts stand in the order X / Y / INT; Y was never set and shows 0.
    EXPECT_EQ(text(quality::ColBeyond), QStringLiteral("4 / 0 / 1"));
    EXPECT_EQ(text(quality::ColBeyondT2), QStringLiteral("2"));
    EXPECT_EQ(text(quality::ColAlarm), QStringLiteral("X, T2"));
    EXPECT_EQ(panel.table->item(0, quality::ColCpkX)->background().color(),
              LiveQualityPanel::CpkColour(1.5));
    EXPECT_EQ(panel.table->item(0, quality::ColCpkY)->background().color(),
              LiveQualityPanel::CpkColour(1.1));
    EXPECT_EQ(panel.alarmLabel->text(), QStringLiteral("DRIFT ALARM: colour 3 X, T2"));
    EXPECT_EQ(panel.framesLabel->text(),
              QStringLiteral("1234 frames in the run, 7 without a colour"));

    // The alarm ends: the cell and the line say so at the next repaint.
    for (int i = 0; i < 5; ++i)
        alarm.Take(3, 0);
    panel.RepaintNow();
    EXPECT_EQ(text(quality::ColAlarm), QString());
    EXPECT_EQ(panel.alarmLabel->text(), QStringLiteral("No drift alarm"));
}

TEST(LiveQualityPanel, SpinBoxesTellTheirEditsButNotWhatIsShown) {
    LiveQualityPanel panel(nullptr);
    QSignalSpy edited(&panel, &LiveQualityPanel::settingsEdited);
    panel.ShowSettings({2000, 150, 7});
    // A QSpinBox also emits valueChanged when code sets its value, so the panel must keep shown
    // settings from coming back as edits. The spy is attached before ShowSettings to catch that.
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(panel.windowFrames->value(), 2000);
    panel.alarmFrames->setValue(9);
    ASSERT_EQ(edited.count(), 1);
    // One edit sends the whole choice: the 2000 and 150 shown before come along with the new 9.
    EXPECT_EQ(edited[0][0].value<session::LiveStatisticsChoice>(),
              (session::LiveStatisticsChoice{2000, 150, 9}));
    panel.windowFrames->setValue(5); // below its range: held at 10
    EXPECT_EQ(panel.windowFrames->value(), session::LiveStatisticsChoice::kMinWindow);
}

} // namespace
