// The review panel on a session with scripted popups, offscreen: the summary,
// the colour plane and the traces of a record file, their export, an
// unreadable file told in a popup; and the panel following a recording's
// series as it grows, with colours the file had not.
#include "record/ui/review_panel_controller.h"

#include "measure/ui/graph_export.h"
#include "record/ui/review_colour_view.h"
#include "record/ui/review_lines_model.h"
#include "record/ui/review_panel.h"
#include "record/ui/review_traces.h"
#include "support/review_fixture.h"
#include "support/session_context.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class ReviewPanelControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath(QStringLiteral("Line3.dat"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::ReviewFixtureBytes());
        panelWidget.resize(560, 480);
        panelWidget.show();
        QObject::connect(&review, &pages::PageController::childPanelWanted, &panelWidget,
                         [this](pages::ChildPanel wanted) { shown = wanted; });
    }
    record::ReviewPanel& panel() { return review.view(); }
    bool ReviewShown() const { return shown == pages::ChildPanel::Review; }

    testsupport::SessionContext<> env;
    session::Session& session = env.session;
    testsupport::ScriptedDialogs& dialogs = env.dialogs;
    QWidget panelWidget;
    record::ReviewPanelController review{env.context, panelWidget};
    std::optional<pages::ChildPanel> shown;
    QTemporaryDir dir;
    QString path;
};

TEST_F(ReviewPanelControllerTest, SummaryColourPlaneAndTracesShowTheFile) {
    ASSERT_TRUE(session.OpenReview(path));
    ASSERT_TRUE(ReviewShown());
    QTableWidget* summary = panel().summary();
    ASSERT_EQ(summary->rowCount(), 3);
    EXPECT_EQ(summary->item(0, 0)->text(), QStringLiteral("2"));
    EXPECT_EQ(summary->item(0, 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(summary->item(0, 3)->text(), QStringLiteral("1015.00"));
    EXPECT_EQ(summary->item(2, 0)->text(), QStringLiteral("255 NONE"));
    // COLOR 7 has one line: its standard deviations are undefined.
    EXPECT_EQ(summary->item(1, 0)->text(), QStringLiteral("7"));
    for (int sd : {6, 10, 14}) {
        EXPECT_EQ(summary->item(1, sd)->text(), QStringLiteral("-")) << sd;
        EXPECT_NE(summary->item(0, sd)->text(), QStringLiteral("-")) << sd;
    }
    // The COLOR cell and the points take the colour of their teach row.
    const std::uint32_t row2 = session.settings().rows.RowColours[2];
    EXPECT_EQ(summary->item(0, 0)->background().color().rgb() & 0xFFFFFFu, row2);
    QCPGraph* points = panel().colourView()->points(2);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->scatterStyle().pen().color().rgb() & 0xFFFFFFu, row2);
    panel().colourView()->replot();
    EXPECT_EQ(points->dataCount(), 4);
    EXPECT_EQ(panel().colourView()->figureCount(), 31);
    // Every line is on the traces when the whole file is shown, and the
    // pause of 16 s before the second recording breaks them (a NaN point).
    panel().traces()->replot();
    QCPGraph* x = panel().traces()->trace(record::Trace::X);
    ASSERT_EQ(x->dataCount(), 8);
    EXPECT_TRUE(std::isnan(x->data()->at(5)->value));
    EXPECT_EQ(x->data()->at(6)->value, 1030);
    EXPECT_EQ(
        panel()
            .linesModel()
            ->data(panel().linesModel()->index(3, record::ReviewLinesModel::Color), Qt::DisplayRole)
            .toString(),
        QStringLiteral("255"));
}

// The digits on a COLOR cell: black or white by the background's
// luminance, in the table and in the summary.
TEST_F(ReviewPanelControllerTest, ColourCellsTakeTheDigitsThatStandOut) {
    struct Case {
        QRgb background;
        Qt::GlobalColor digits;
    };
    for (const Case& c :
         {Case{0xFF0000, Qt::black}, Case{0x80FF00, Qt::black}, Case{0xFFFF00, Qt::black},
          Case{0xFF00FF, Qt::black}, Case{0x80FFFF, Qt::black}, Case{0x0000FF, Qt::white},
          Case{0x400080, Qt::white}, Case{0x008000, Qt::white}, Case{0x000000, Qt::white},
          Case{0x800000, Qt::white}})
        EXPECT_EQ(record::TextColourOn(QColor(c.background)), QColor(c.digits))
            << std::hex << c.background;

    // Row 2 pure blue: white digits on its cells (black ones before).
    session.settings().rows.RowColours[2] = 0x0000FF;
    ASSERT_TRUE(session.OpenReview(path));
    session.SetCalculationMode(session.calculationMode()); // the views take the colours anew
    const QModelIndex cell = panel().linesModel()->index(0, record::ReviewLinesModel::Color);
    ASSERT_EQ(cell.data(Qt::DisplayRole).toString(), QStringLiteral("2"));
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    ASSERT_EQ(panel().summary()->item(0, 0)->text(), QStringLiteral("2"));
    EXPECT_EQ(panel().summary()->item(0, 0)->foreground().color(), QColor(Qt::white));
}

// The save button of the traces: the view as PNG, the summary as CSV.
TEST_F(ReviewPanelControllerTest, TracesExportThePictureAndTheSummary) {
    ASSERT_TRUE(session.OpenReview(path));
    auto* save = panel().traces()->findChild<measure::GraphExport*>();
    ASSERT_NE(save, nullptr);
    const QString csv = dir.filePath(QStringLiteral("summary.csv"));
    dialogs.fileAnswers.push_back({2, csv});
    EXPECT_EQ(save->Export(), csv);
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("COLOR,COUNT,SHARE,X MEAN,X MIN,X MAX,X SD,"))
        << lines[0].constData();
    EXPECT_TRUE(lines[1].startsWith("2,4,")) << lines[1].constData();
    // The undefined standard deviations of COLOR 7 are empty fields.
    const QList<QByteArray> one = lines[2].split(',');
    ASSERT_EQ(one.size(), 15) << lines[2].constData();
    EXPECT_EQ(one[0], "7");
    for (int sd : {6, 10, 14})
        EXPECT_TRUE(one[sd].isEmpty()) << sd;
    EXPECT_EQ(one[7], "1500");
    EXPECT_TRUE(lines[3].startsWith("255,2,")) << lines[3].constData();

    const QString png = dir.filePath(QStringLiteral("review.png"));
    dialogs.fileAnswers.push_back({2, png});
    EXPECT_EQ(save->Export(), png);
    QImage picture(png);
    EXPECT_FALSE(picture.isNull());
    // The caption names the file and its time span; the message the path.
    EXPECT_EQ(picture.text(QStringLiteral("Title")),
              QStringLiteral("REVIEW   Line3.dat   07-14-2021 14:02:31 TO 14:02:51"));
    EXPECT_EQ(dialogs.popups.back().text,
              QStringLiteral("File has been saved!\n") + QDir::toNativeSeparators(png));
}

TEST_F(ReviewPanelControllerTest, UnreadableFileIsToldAndTheViewStays) {
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    EXPECT_FALSE(session.OpenReview(missing));
    ASSERT_FALSE(dialogs.popups.empty());
    EXPECT_EQ(dialogs.popups.back().title, QStringLiteral("ATTENTION!"));
    EXPECT_TRUE(dialogs.popups.back().text.contains(missing));
    EXPECT_FALSE(ReviewShown());
}

// A recording begins a new series: the panel shows its lines, named as
// recorded frames, as they come, colours the file had not among them.
TEST_F(ReviewPanelControllerTest, ARecordingsSeriesIsFollowedAsItGrows) {
    ASSERT_TRUE(session.OpenReview(path));
    EXPECT_EQ(panel().linesModel()->rowCount(), 7);
    session.StartRecordSeries();
    EXPECT_EQ(panel().linesModel()->rowCount(), 0);
    EXPECT_EQ(panel().fileLabel()->text(), QStringLiteral("RECORDED FRAMES"));
    EXPECT_TRUE(panel().counts()->text().isEmpty());
    for (const auto& line : testsupport::kReviewSecondRun)
        session.ReplayFrame(testsupport::FrameOf(line), 1000 + line.second);
    // Drawn before the panel has taken the new lines: COLOR 7 has no graph yet.
    panel().colourView()->replot();
    EXPECT_EQ(panel().colourView()->points(7), nullptr);
    // The panel takes them at its next refresh (a tenth of a second on).
    for (int turn = 0; turn < 200 && panel().colourView()->points(7) == nullptr; ++turn)
        QTest::qWait(10);
    ASSERT_NE(panel().colourView()->points(7), nullptr);
    EXPECT_EQ(panel().linesModel()->rowCount(), 2);
    panel().colourView()->replot();
    EXPECT_EQ(panel().colourView()->points(7)->dataCount(), 1);
    EXPECT_EQ(panel().linesModel()->Text(1, record::ReviewLinesModel::Red), QStringLiteral("2000"));
    // The view showed the whole series: it follows the new end. The cursor
    // stays on the line the operator put it on.
    panel().SetCursorLine(1);
    const double firstKey = session.series().keys().front();
    session.ReplayFrame(testsupport::FrameOf(testsupport::kReviewFirstRun[0]), 1060);
    EXPECT_EQ(panel().linesModel()->rowCount(), 2); // told at the next refresh
    for (int turn = 0; turn < 200 && panel().linesModel()->rowCount() < 3; ++turn)
        QTest::qWait(10);
    EXPECT_EQ(panel().linesModel()->rowCount(), 3);
    EXPECT_EQ(panel().cursorLine(), 1u);
    EXPECT_EQ(panel().traces()->view().lower, firstKey);
    EXPECT_GE(panel().traces()->view().upper, session.series().keys().back());
}

} // namespace
