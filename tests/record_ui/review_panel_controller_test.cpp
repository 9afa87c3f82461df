// The review panel on a session with scripted popups, offscreen: the summary,
// the colour plane and the traces of a record file, their export, an
// unreadable file told in a popup; and the panel following a recording's
// series as it grows, with colours the file had not.
#include "record/ui/review_panel_controller.h"

#include "config/parameter_file.h"
#include "measure/ui/graph_export.h"
#include "record/ui/review_colour_view.h"
#include "record/ui/review_lines_model.h"
#include "record/ui/review_panel.h"
#include "record/ui/review_traces.h"
#include "support/report_fixture.h"
#include "support/review_fixture.h"
#include "support/session_context.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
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

// EXPORT REPORT: the shift report of the file against the teach grid, its
// SHA-256 that of the parameter file the grid saves as; a failed write is
// told and leaves the old report. A recording's frames make no report.
TEST_F(ReviewPanelControllerTest, ExportReportWritesTheTeachGridsReport) {
    QPushButton* button = panel().reportButton();
    EXPECT_EQ(button->text(), QStringLiteral("EXPORT REPORT"));
    EXPECT_FALSE(button->isEnabled());
    session.model() = testsupport::ReviewFixtureTeach();
    session.ModelToControls();
    ASSERT_TRUE(session.OpenReview(path));
    ASSERT_TRUE(button->isEnabled());

    const QString saved = dir.filePath(QStringLiteral("Saved.ini"));
    ASSERT_TRUE(config::SaveParameterFile(saved, session.model()));
    QFile savedFile(saved);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    const QString sha = QString::fromLatin1(
        QCryptographicHash::hash(savedFile.readAll(), QCryptographicHash::Sha256).toHex());

    const auto messages = [this] {
        std::vector<testsupport::Popup> told;
        for (const testsupport::Popup& p : dialogs.popups)
            if (p.kind == QLatin1String("message"))
                told.push_back(p);
        return told;
    };
    const QString pdf = dir.filePath(QStringLiteral("shift"));
    dialogs.fileAnswers.push_back({2, pdf});
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_FALSE(dialogs.popups.empty());
    EXPECT_EQ(dialogs.popups[0].kind, QStringLiteral("file"));
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("EXPORT REPORT"));
    EXPECT_TRUE(messages().empty()) << messages().front().text.toStdString();
    ASSERT_TRUE(QFile::exists(pdf + QStringLiteral(".pdf"))) << "the suffix is added";
    const QString text = testsupport::PdfText(pdf + QStringLiteral(".pdf"));
    EXPECT_TRUE(text.contains(sha)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("the teach grid, sensor set 0")));
    EXPECT_TRUE(text.contains(QStringLiteral("the parameter file this set is saved as")));
    EXPECT_TRUE(text.contains(testsupport::kReviewFixturePanelId));
    EXPECT_TRUE(testsupport::HasRow(text, {"2", "1015", "2020", "30", "515", "40", "1", "10"}));
    EXPECT_TRUE(testsupport::HasRow(text, {"2", "4", QString::number(4 / 7.0, 'f', 4)}));
    const int pages = testsupport::PdfPages(pdf + QStringLiteral(".pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages))) << pages;

    // A span chosen on the traces is each colour's baseline: series lines 0
    // to 2 are file lines 5 to 7, three lines of COLOR 2.
    session.SetReviewSpan(record::LineRange{0, 3});
    dialogs.fileAnswers.push_back({2, pdf + QStringLiteral(".pdf")});
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(testsupport::PdfText(pdf + QStringLiteral(".pdf"))
                    .contains(QStringLiteral("the lines of each colour in file lines 5 to 7")));

    // A file in the folder's place: told with the path.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString unwritable = blocker + QStringLiteral("/shift.pdf");
    dialogs.fileAnswers.push_back({2, unwritable});
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("ATTENTION!"));
    EXPECT_TRUE(messages()[0].text.startsWith(
        QStringLiteral("The report could not be written to %1.\n").arg(unwritable)))
        << messages()[0].text.toStdString();

    // No file chosen: nothing happens.
    dialogs.fileAnswers.push_back({0, QString()});
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(messages().size(), 1u);

    session.StartRecordSeries();
    EXPECT_FALSE(button->isEnabled());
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

// The colour plane fits the file's points when no row is taught (a review
// without a sensor), and holds the taught area as well when one is.
TEST_F(ReviewPanelControllerTest, TheColourPlaneFitsThePointsAndWhatIsTaught) {
    ASSERT_TRUE(session.OpenReview(path));
    const auto* view = panel().colourView();
    const QCPRange bare = view->xAxis->range();
    // The points' X run from 100 to 3000.
    EXPECT_GE(bare.lower, 0.0);
    EXPECT_LE(bare.lower, 100.0);
    EXPECT_GE(bare.upper, 3000.0);
    EXPECT_LT(bare.upper, 3200.0) << "not the 0 to 10000 of an empty teach table";

    session.model().table[0] = {5000, 3000, 1500, 100, 100};
    session.ModelChanged(); // as after a GET
    const QCPRange withRow = view->xAxis->range();
    EXPECT_LE(withRow.lower, 100.0);
    EXPECT_GE(withRow.upper, 5100.0);
}
