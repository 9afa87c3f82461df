// The QUALITY tab of the review panel in the shell, offscreen, on a record
// file written here and a teach table edited into the grid: the table's
// figures and colours, the charts' points and flagged lines, SET SPAN making
// the span the baseline, and TEACH SPAN writing the No. row (grid, model and
// unsent-changes mark) with its overlap question and its messages.
#include "app_ui/shell_fixture.h"

#include "app/ui/main_panel.h"

#include "quality/span_teach.h"
#include "quality/ui/quality_view.h"
#include "quality/ui/review_quality_controller.h"
#include "record/record_file.h"
#include "record/ui/review_panel.h"
#include "record/ui/review_panel_controller.h"
#include "record/ui/review_traces.h"
#include "sensor/parameter_codes.h"
#include "teach/ui/teach_grid.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <qcustomplot.h>

#include <cmath>

namespace {

struct Line {
    std::uint16_t colour;
    quality::Point p;
};

// Colour 1 taught at X 100, Y 200, INT 500 with CTO 10 and ITO 20: the first
// four lines X 98/102 (X limits 100 +- 10.64), then X 112 and 89 beyond them;
// seven of its ten lines in tolerance. Colour 2 far away, and a line without
// a colour.
const std::vector<Line> kLines{
    {1, {98, 200, 500}},    {1, {102, 200, 500}},   {1, {98, 200, 500}},  {1, {102, 200, 500}},
    {255, {7, 7, 7}},       {1, {112, 200, 500}},   {1, {100, 206, 500}}, {1, {100, 200, 525}},
    {1, {89, 200, 500}},    {2, {3000, 900, 1500}}, {1, {106, 208, 500}}, {1, {100, 200, 515}},
    {2, {3010, 905, 1490}}, {2, {2990, 898, 1510}},
};

class ReviewQuality : public ShellTest {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("Shift.dat"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes = record::HeaderBlock(QString());
        const QDateTime start(QDate(2027, 1, 4), QTime(6, 0));
        for (std::size_t i = 0; i < kLines.size(); ++i) {
            measure::MeasurementFrame f;
            f.x = std::uint16_t(kLines[i].p[0]);
            f.y = std::uint16_t(kLines[i].p[1]);
            f.intensity = std::uint16_t(kLines[i].p[2]);
            f.color = kLines[i].colour;
            bytes += record::DataLine(f, start.addSecs(qint64(i)));
        }
        file.write(bytes);
        file.close();
        StartShell();
        // The rows as the operator types them into the grid; rows 0 to 4 in use.
        auto& panels = shell->session().panels();
        panels.EditWord(config::Word::MaxVecNo, 5);
        panels.EditCells({{1, 0, 100},
                          {1, 1, 200},
                          {1, 2, 10},
                          {1, 3, 500},
                          {1, 4, 20},
                          {2, 0, 3000},
                          {2, 1, 900},
                          {2, 2, 40},
                          {2, 3, 1500},
                          {2, 4, 30}});
        ASSERT_EQ(shell->session().model().teach(1, 2), 10);
        ASSERT_TRUE(shell->session().OpenReview(path));
        record::ReviewPanel& panel = shell->page<record::ReviewPanelController>().view();
        panel.tabs()->setCurrentWidget(panel.qualityArea());
        QCoreApplication::processEvents();
    }
    quality::ReviewQualityController& controller() {
        return shell->page<quality::ReviewQualityController>();
    }
    quality::QualityView& view() { return controller().view(); }
    record::ReviewPanel& panel() { return shell->page<record::ReviewPanelController>().view(); }
    QString Cell(int row, const QString& column) {
        const int c = int(quality::QualityTableColumns().indexOf(column));
        EXPECT_GE(c, 0) << column.toStdString();
        return view().table()->item(row, c)->text();
    }
    void ChooseColour(int colour) {
        view().colourBox()->setCurrentIndex(view().colourBox()->findData(colour));
        Q_EMIT view().colourBox()->activated(view().colourBox()->currentIndex());
    }
    // The span: the traces show lines `first` to `last`, then SET SPAN.
    void SetSpan(std::size_t first, std::size_t last) {
        const auto& keys = shell->session().series().keys();
        panel().traces()->SetView(keys[first] - 0.01, keys[last] + 0.01);
        QTest::mouseClick(panel().spanButton(), Qt::LeftButton);
    }
    QString path;
};

TEST_F(ReviewQuality, TableAndChartsOfTheFile) {
    ASSERT_TRUE(view().isVisible());
    ASSERT_TRUE(controller().figures());
    EXPECT_EQ(controller().figures()->colours[0].baselineLines, 10); // all, below 100
    // A baseline of the first four lines of each colour.
    view().baselineLines()->setValue(4);
    Q_EMIT view().baselineLines()->editingFinished();
    // The figures follow when the refresh timer fires.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller().figures()->colours[0].baselineLines == 4; }, 20000));
    QTableWidget& table = *view().table();
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(Cell(0, QStringLiteral("COLOR")), QStringLiteral("1"));
    EXPECT_EQ(Cell(0, QStringLiteral("LINES")), QStringLiteral("10"));
    EXPECT_EQ(Cell(0, QStringLiteral("IN TOL %")), QStringLiteral("70.0"));
    EXPECT_EQ(Cell(1, QStringLiteral("IN TOL %")), QStringLiteral("100.0"));
    // X 112 and 89 beyond the X limits, Y 206 and 208 beyond Y's (its
    // baseline does not vary), INT 525 and 515 beyond INT's.
    EXPECT_EQ(Cell(0, QStringLiteral("OUT LIM")), QStringLiteral("6"));
    EXPECT_EQ(Cell(0, QStringLiteral("BASE")), QStringLiteral("4"));
    // Capability colours: the cell's colour is the one of its index.
    const quality::ColourFigures& c = controller().figures()->colours[0];
    const int cpkX = int(quality::QualityTableColumns().indexOf(QStringLiteral("CPK X")));
    EXPECT_EQ(table.item(0, cpkX)->background().color(), quality::CapabilityColour(c.axes[0].cpk));
    EXPECT_EQ(Cell(0, QStringLiteral("CPK X")), QString::number(*c.axes[0].cpk, 'f', 2));

    // The I chart of colour 1's X: ten points, two of them marked beyond.
    ChooseColour(1);
    QCustomPlot& chart = *view().individuals();
    ASSERT_GE(chart.graphCount(), 2);
    EXPECT_EQ(chart.graph(0)->data()->size(), 10);
    const QCPGraph* beyond = chart.graph(chart.graphCount() - 1);
    ASSERT_EQ(beyond->data()->size(), 2);
    EXPECT_DOUBLE_EQ(beyond->data()->at(0)->key, 5); // the 5th line of colour 1
    EXPECT_DOUBLE_EQ(beyond->data()->at(0)->value, 112);
    // The histogram holds every line of the colour.
    double bars = 0;
    for (QCPAbstractPlottable* p : view().histogram()->findChildren<QCPAbstractPlottable*>())
        if (auto* b = qobject_cast<QCPBars*>(p))
            for (auto it = b->data()->constBegin(); it != b->data()->constEnd(); ++it)
                bars += it->value;
    EXPECT_DOUBLE_EQ(bars, 10);
}

TEST_F(ReviewQuality, SpanBecomesTheBaseline) {
    EXPECT_TRUE(view().baselineLabel()->text().contains(QStringLiteral("first 100")));
    // Lines 5 to 10 of the series: five lines of colour 1 (112 ... 106).
    SetSpan(5, 10);
    ASSERT_TRUE(shell->session().reviewSpan());
    EXPECT_EQ(shell->session().reviewSpan()->begin, 5u);
    EXPECT_EQ(shell->session().reviewSpan()->end, 11u);
    // The figures follow when the refresh timer fires.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller().figures()->colours[0].baselineLines == 5; }, 20000));
    EXPECT_TRUE(view().baselineLabel()->text().contains(QStringLiteral("span")));
    EXPECT_TRUE(panel().traces()->spanShade(0)->visible());
    QTest::mouseClick(panel().clearSpanButton(), Qt::LeftButton);
    EXPECT_FALSE(shell->session().reviewSpan());
    EXPECT_FALSE(panel().traces()->spanShade(0)->visible());
}

TEST_F(ReviewQuality, TeachSpanWritesTheNoRowAndAsksWhenRowsOverlap) {
    auto& panels = shell->session().panels();
    // Without a span: a message, nothing taught.
    QTest::mouseClick(view().teachSpanButton(), Qt::LeftButton);
    ASSERT_FALSE(dialogs.popups.empty());
    EXPECT_EQ(dialogs.popups.back().title, QStringLiteral("TEACH SPAN"));
    EXPECT_TRUE(dialogs.popups.back().text.startsWith(QStringLiteral("No span is chosen.")));

    // Every line; colour 1 into its own row 1: no other row in use overlaps.
    SetSpan(0, kLines.size() - 1);
    ChooseColour(1);
    panels.SetTeachRow(1);
    // As after a SEND: the sensor holds what the panels hold.
    shell->session().SetSensorConfiguration(shell->session().model());
    shell->session().ComparePanels();
    ASSERT_FALSE(shell->session().unsentChanges());
    const std::size_t popups = dialogs.popups.size();
    QTest::mouseClick(view().teachSpanButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.popups.size(), popups);
    // The mean of colour 1's ten lines and the largest distances (99.7 % of
    // ten lines: the tenth), worked out here.
    double sum[3] = {};
    int n = 0;
    for (const Line& l : kLines)
        if (l.colour == 1) {
            ++n;
            for (int a = 0; a < 3; ++a)
                sum[a] += l.p[std::size_t(a)];
        }
    const int mean[3] = {int(std::lround(sum[0] / n)), int(std::lround(sum[1] / n)),
                         int(std::lround(sum[2] / n))};
    double cto = 0, ito = 0;
    for (const Line& l : kLines)
        if (l.colour == 1) {
            cto = std::max(cto, std::hypot(l.p[0] - mean[0], l.p[1] - mean[1]));
            ito = std::max(ito, std::abs(double(l.p[2] - mean[2])));
        }
    const config::ConfigurationModel& model = shell->session().model();
    EXPECT_EQ(model.teach(1, 0), mean[0]);
    EXPECT_EQ(model.teach(1, 1), mean[1]);
    EXPECT_EQ(model.teach(1, 2), int(std::ceil(cto)));
    EXPECT_EQ(model.teach(1, 3), mean[2]);
    EXPECT_EQ(model.teach(1, 4), int(std::ceil(ito)));
    EXPECT_EQ(shell->page<teach::TeachPageController>().grid().Word(1, 3), mean[2]);
    EXPECT_TRUE(shell->session().unsentChanges());

    // Colour 1 into row 3 lies over row 1: the question; No leaves row 3.
    panels.SetTeachRow(3);
    const auto before = model.table[3];
    dialogs.confirmAnswers.push_back(0);
    QTest::mouseClick(view().teachSpanButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs.popups.size(), popups + 1);
    EXPECT_EQ(dialogs.popups.back().kind, QStringLiteral("confirm"));
    EXPECT_EQ(dialogs.popups.back().title, QStringLiteral("ATTENTION!"));
    EXPECT_EQ(dialogs.popups.back().text, quality::OverlapQuestion(3, {1}));
    EXPECT_EQ(model.table[3], before);
    // Yes teaches it.
    dialogs.confirmAnswers.push_back(1);
    QTest::mouseClick(view().teachSpanButton(), Qt::LeftButton);
    EXPECT_EQ(model.teach(3, 0), mean[0]);
    EXPECT_EQ(model.teach(3, 2), int(std::ceil(cto)));

    // A colour without a line in the span: a message.
    SetSpan(0, 3);
    ChooseColour(2);
    QTest::mouseClick(view().teachSpanButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.popups.back().text, QStringLiteral("No line of COLOR 2 lies in the span."));
}

// At the design size and maximised, no label or button text of the review
// panel's bar and of the QUALITY tab is cut off, and the tabs fit their bar.
TEST_F(ReviewQuality, NothingIsClippedAtTheDesignSize) {
    for (const QSize size : {QSize(app::kDefaultWidth, app::kDefaultHeight), QSize(1280, 900)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        shell->mainPanel().resize(size);
        QCoreApplication::processEvents();
        ASSERT_TRUE(view().isVisible());
        for (const QPushButton* button : panel().findChildren<QPushButton*>()) {
            if (button->isVisible()) {
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()),
                          button->width() - 8)
                    << button->text().toStdString();
            }
        }
        for (const QLabel* label : view().findChildren<QLabel*>()) {
            if (label->isVisible() && !label->wordWrap()) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                          label->contentsRect().width())
                    << label->text().toStdString();
            }
        }
        const QLabel& baseline = *view().baselineLabel();
        EXPECT_LE(baseline.heightForWidth(baseline.width()), baseline.height())
            << baseline.text().toStdString();
        const QTabBar& bar = *panel().tabs()->tabBar();
        for (int i = 0; i < bar.count(); ++i)
            EXPECT_TRUE(bar.rect().contains(bar.tabRect(i))) << bar.tabText(i).toStdString();
        for (QComboBox* box : {view().colourBox(), view().axisBox()})
            EXPECT_GE(box->width(), box->minimumSizeHint().width());
    }
}

TEST(CapabilityColour, ThresholdsAt133And100) {
    struct Case {
        std::optional<double> index;
        QColor colour;
    };
    const QColor green = quality::CapabilityColour(2.0), yellow = quality::CapabilityColour(1.1),
                 red = quality::CapabilityColour(0.5), none = quality::CapabilityColour({});
    EXPECT_NE(green, yellow);
    EXPECT_NE(yellow, red);
    EXPECT_NE(red, none);
    for (const Case& c : {Case{1.33, green}, Case{1.3299, yellow}, Case{1.0, yellow},
                          Case{0.9999, red}, Case{std::nullopt, none}})
        EXPECT_EQ(quality::CapabilityColour(c.index), c.colour);
}

} // namespace
