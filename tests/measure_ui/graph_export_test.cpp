// Graph export: the save button in a plot's corner (and Ctrl+S over the plot)
// writes the plot as PNG or its data as CSV through the popups interface;
// cancel writes nothing, a failed write is reported, the button keeps clear
// of the axis labels.
#include "measure/ui/graph_export.h"
#include "measure/ui/live_plot.h"
#include "measure/ui/repaint_throttle.h"
#include "measure/ui/signal_graph_panel.h"
#include "measure/ui/strip_chart.h"
#include "support/full_disk.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace measure {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Hover(QWidget& widget, bool over) {
    if (over) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

struct ExportFixture : ::testing::Test {
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    RepaintThrottle throttle;
    QWidget window;
    StripChart* chart = MakeRgbChart(&throttle, window);
    GraphExport& exporter = AttachGraphExport(*chart, dialogs, QStringLiteral("rgb-chart"),
                                              [this] { return chart->table(); });

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        chart->setGeometry(0, 0, 400, 250);
        window.resize(400, 250);
        window.show();
        // History value k at index k: trace t of sample i holds 3 i + t, halved
        // so that the CSV shows its decimal point.
        std::array<double, kHistoryLength> history{};
        for (std::size_t k = 0; k < kHistoryLength; ++k)
            history[k] = static_cast<double>(k) / 2;
        chart->SetHistory(history);
        // The last half of the samples have frames, one a second.
        std::array<std::int64_t, kHistorySamples> times{};
        for (std::size_t i = kHistorySamples / 2; i < kHistorySamples; ++i)
            times[i] = 1800000000 + static_cast<std::int64_t>(i);
        chart->SetTimes(times);
    }
    void Answer(const QString& name) {
        dialogs.fileAnswers.push_back({2, QDir::toNativeSeparators(dir.filePath(name))});
    }
    // The mouse comes over the plot, which shows the button, and clicks it.
    void ClickSave() {
        Hover(*chart, true);
        ASSERT_TRUE(exporter.button()->isVisible());
        QTest::mouseClick(exporter.button(), Qt::LeftButton);
    }
};

TEST_F(ExportFixture, ButtonWritesThePlotAsPng) {
    Answer(QStringLiteral("chart.png"));
    ClickSave();
    ASSERT_EQ(dialogs.popups.size(), 2u);
    EXPECT_EQ(dialogs.popups[0].kind, QStringLiteral("file"));
    EXPECT_TRUE(dialogs.popups[0].text.contains(QStringLiteral("rgb-chart.png")));
    EXPECT_TRUE(dialogs.popups[0].text.contains(QStringLiteral("*.csv")));
    // The message names the file written on its second line.
    EXPECT_EQ(dialogs.popups[1].kind, QStringLiteral("message"));
    EXPECT_EQ(dialogs.popups[1].title, QStringLiteral("INFO!"));
    EXPECT_EQ(dialogs.popups[1].text,
              QStringLiteral("File has been saved!\n") +
                  QDir::toNativeSeparators(dir.filePath(QStringLiteral("chart.png"))));
    QImage image;
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(image.load(dir.filePath(QStringLiteral("chart.png"))));
    // The plot under a caption band that names the graph and the time taken;
    // the same two are in the PNG's texts.
    EXPECT_EQ(image.width(), chart->width());
    EXPECT_GT(image.height(), chart->height());
    EXPECT_EQ(image.text(QStringLiteral("Title")), QStringLiteral("RGB CHART"));
    const QDateTime taken =
        QDateTime::fromString(image.text(QStringLiteral("Creation Time")), Qt::ISODate);
    ASSERT_TRUE(taken.isValid()) << image.text(QStringLiteral("Creation Time")).toStdString();
    EXPECT_LE(std::abs(taken.secsTo(before)), 60);
    const int band = image.height() - chart->height();
    int inked = 0; // dark pixels of the caption's text
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(inked, 20);
}

// The button is there while the mouse is over the plot only: otherwise it
// would be painted again with every live frame of the plot under it.
TEST_F(ExportFixture, ButtonShowsWhileTheMouseIsOverThePlot) {
    EXPECT_FALSE(exporter.button()->isVisible());
    Hover(*chart, true);
    EXPECT_TRUE(exporter.button()->isVisible());
    Hover(*chart, false);
    EXPECT_FALSE(exporter.button()->isVisible());
}

TEST_F(ExportFixture, NameWithoutEndingGetsPng) {
    Answer(QStringLiteral("chart"));
    ClickSave();
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("chart.png"))).isNull());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("chart"))));
}

TEST_F(ExportFixture, CsvHoldsHeaderAndOneLinePerSample) {
    Answer(QStringLiteral("chart.csv"));
    ClickSave();
    const QList<QByteArray> lines = ReadAll(dir.filePath(QStringLiteral("chart.csv"))).split('\n');
    ASSERT_EQ(lines.size(), 1 + 100 + 1); // header, 100 samples, empty after the last '\n'
    EXPECT_EQ(lines[0], "sample,time,RED,GREEN,BLUE");
    EXPECT_EQ(lines[1], "0,,0,0.5,1"); // no frame yet: no time
    EXPECT_EQ(lines[2], "1,,1.5,2,2.5");
    EXPECT_EQ(lines[51], "50,1800000050,75,75.5,76");
    EXPECT_EQ(lines[100], "99,1800000099,148.5,149,149.5");
    EXPECT_EQ(lines[101], "");
}

TEST_F(ExportFixture, CancelWritesNothing) {
    ClickSave(); // the script has no answer: nothing chosen
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ExportFixture, FailedWriteIsReported) {
    for (const char* name : {"missing/chart.png", "missing/chart.csv"}) {
        dialogs.popups.clear();
        Answer(QString::fromLatin1(name));
        ClickSave();
        ASSERT_EQ(dialogs.popups.size(), 2u) << name;
        EXPECT_EQ(dialogs.popups[1].kind, QStringLiteral("message"));
        EXPECT_TRUE(dialogs.popups[1].text.contains(QStringLiteral("chart"))) << name;
        EXPECT_FALSE(dialogs.popups[1].text.contains(QStringLiteral("saved"))) << name;
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A full disk keeps the PNG and CSV that were there, byte for byte, and the
// message gives the reason; a device node in their place is written into and
// stays a device.
TEST_F(ExportFixture, AFullDiskKeepsTheOldFileAndADeviceStaysADevice) {
    testsupport::TinyFileSystem disk("64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    for (const char* name : {"chart.png", "chart.csv"}) {
        const QString path = disk.filePath(QString::fromLatin1(name));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the export before\n");
        old.close();
    }
    ASSERT_TRUE(disk.FillLeaving(disk.filePath(QStringLiteral("filler")), 0));
    const QString node = dir.filePath(QStringLiteral("null.png"));
    ASSERT_EQ(::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const struct {
        QString path;
        const char* reason; // in the message, or nullptr: written
    } cases[] = {
        {disk.filePath(QStringLiteral("chart.png")), "No space left on device"},
        {disk.filePath(QStringLiteral("chart.csv")), "No space left on device"},
        {node, nullptr},
    };
    for (const auto& c : cases) {
        dialogs.popups.clear();
        dialogs.fileAnswers.push_back({2, c.path});
        ClickSave();
        if (c.reason) {
            ASSERT_EQ(dialogs.popups.size(), 2u) << c.path.toStdString();
            EXPECT_TRUE(dialogs.popups[1].text.contains(QLatin1String(c.reason)))
                << dialogs.popups[1].text.toStdString();
            EXPECT_EQ(ReadAll(c.path), QByteArray("the export before\n"));
        } else {
            // The file choice, then the saved file named.
            ASSERT_EQ(dialogs.popups.size(), 2u) << c.path.toStdString();
            EXPECT_TRUE(dialogs.popups[1].text.endsWith(c.path))
                << dialogs.popups[1].text.toStdString();
            struct stat status {};
            ASSERT_EQ(::stat(QFile::encodeName(node).constData(), &status), 0);
            EXPECT_TRUE(S_ISCHR(status.st_mode)) << "the device was replaced";
        }
    }
}

TEST_F(ExportFixture, CtrlSOverThePlotSaves) {
    QTest::mouseMove(chart, QPoint(200, 120));
    QCoreApplication::processEvents();
    if (!chart->underMouse())
        GTEST_SKIP() << "the platform does not track the mouse";
    Answer(QStringLiteral("keys.png"));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("keys.png"))).isNull());
}

TEST(GraphExport, WithoutTableOnlyPngIsOffered) {
    testsupport::ScriptedDialogs dialogs;
    LivePlot plot(nullptr);
    GraphExport& exporter = AttachGraphExport(plot, dialogs, QStringLiteral("view"));
    exporter.Export();
    ASSERT_EQ(dialogs.popups.size(), 1u);
    EXPECT_FALSE(dialogs.popups[0].text.contains(QStringLiteral("csv")));
}

TEST(GraphExport, SignalGraphCsvHasOneLinePerSample) {
    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    RepaintThrottle throttle;
    record::RecordedSeries series;
    SignalGraphPanel panel(series, &throttle);
    MeasurementFrame frame;
    panel.ResetSignalGraphs(frame);
    for (std::uint16_t red : {100, 250, 40}) {
        frame.red = red;
        series.Append(frame, 0);
        panel.UpdateSignalGraphs(frame);
    }
    GraphExport& exporter = AttachGraphExport(*panel.graph(0), dialogs, QStringLiteral("signal"),
                                              [&panel] { return panel.table(0); });
    ASSERT_TRUE(exporter.SaveCsv(dir.filePath(QStringLiteral("red.csv"))));
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("red.csv"))),
              QByteArray("sample,RED\n0,100\n1,250\n2,40\n"));
}

// The button sits in the top right corner, clear of the tick labels of the
// left and bottom axes, at small and large sizes.
TEST(GraphExport, ButtonKeepsClearOfTheAxisLabels) {
    testsupport::ScriptedDialogs dialogs;
    RepaintThrottle throttle;
    for (const QSize size : {QSize(260, 160), QSize(400, 250), QSize(1200, 700)}) {
        QWidget window;
        StripChart* chart = MakeRgbChart(&throttle, window);
        GraphExport& exporter = AttachGraphExport(*chart, dialogs, QStringLiteral("c"));
        chart->setGeometry(QRect(QPoint(0, 0), size));
        window.resize(size);
        window.show();
        chart->replot();
        Hover(*chart, true);
        const QRect button = exporter.button()->geometry();
        const QRect area = chart->axisRect()->rect();
        EXPECT_TRUE(chart->rect().contains(button)) << size.width();
        EXPECT_GE(button.left(), area.left()) << "over the Y labels at " << size.width();
        EXPECT_LE(button.bottom(), area.bottom()) << "over the X labels at " << size.width();
        EXPECT_LT(button.top(), area.top() + button.height()) << size.width();
    }
}

} // namespace
} // namespace measure
