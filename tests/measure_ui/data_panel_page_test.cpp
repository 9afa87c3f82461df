// The data panel on its own page over a measurement session: the displays
// for one frame (signed delta C, the swatch, the output lamps in COL5 only),
// the graph pages' boxes, the status field, the big displays, the greyed
// values after a link fault, and what the link's state shows on the panel.
#include "support/session_context.h"

#include "link/com232.h"
#include "link/link_messages.h"
#include "measure/ui/big_display.h"
#include "measure/ui/data_panel.h"
#include "measure/ui/data_panel_controller.h"
#include "measure/ui/number_display.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

measure::MeasurementFrame Frame(std::uint16_t colour) {
    std::uint16_t words[14] = {4095,   0, 2048, 1000, 1100, 1200, 0xFFFF,
                               colour, 2, 1,    350,  4000, 10,   2000};
    measure::MeasurementFrame frame{};
    measure::TakeMeasurement(words, frame);
    return frame;
}

bool Lit(const QLabel* lamp) {
    return lamp->palette().color(QPalette::Window) == QColor(0x00, 0xC0, 0x00);
}

class DataPanelPage : public ::testing::Test {
protected:
    testsupport::SessionContext<> env{std::chrono::milliseconds(200)};
    QWidget page;
    measure::DataPanelController controller{env.context, page};
};

} // namespace

TEST_F(DataPanelPage, DataPanelShowsOneFrame) {
    auto& panel = controller.view();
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

// The boxes above the RGB, INT and 2D graphs say what they show.
TEST_F(DataPanelPage, GraphPageBoxesAreLabelledAndHelped) {
    const auto& panel = controller.view();
    for (const auto& page : panel.pageRgb) {
        for (std::size_t c = 0; c < 3; ++c) {
            const auto labels = page[c]->parentWidget()->findChildren<QLabel*>();
            const bool labelled = std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) {
                return l->text() == QString(QLatin1Char("RGB"[c]));
            });
            EXPECT_TRUE(labelled) << "box " << c;
            EXPECT_FALSE(env.help.TextOf(page[c]).isEmpty()) << "box " << c;
        }
    }
}

// A long status text shows its start; the whole text is the tooltip.
TEST_F(DataPanelPage, StatusFieldShowsTheStartOfALongText) {
    auto& panel = controller.view();
    const QString firmware =
        QStringLiteral("KALVORO3 SIM V4.0 (simulated RGB colour sensor) with a long tail");
    panel.ShowStatus(firmware);
    EXPECT_EQ(panel.statusField->text(), firmware);
    EXPECT_EQ(panel.statusField->cursorPosition(), 0);
    EXPECT_EQ(panel.statusField->toolTip(), firmware);
}

// The big displays are read from a distance: the number grows with the window.
TEST_F(DataPanelPage, BigDisplayDigitFillsItsWindow) {
    measure::BigDisplay& big = controller.colourBig();
    big.SetValue(255);
    big.show();
    int sizes[2] = {};
    const QSize windows[2] = {QSize(320, 240), QSize(900, 700)};
    for (int i = 0; i < 2; ++i) {
        big.resize(windows[i]);
        QCoreApplication::processEvents();
        const QLabel* value = big.findChildren<QLabel*>().back();
        const QFontMetrics metrics(value->font());
        sizes[i] = metrics.height();
        EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("255")), value->width()) << i;
        EXPECT_GE(metrics.height(), value->height() / 2) << "the digit fills the height " << i;
    }
    EXPECT_GT(sizes[1], 2 * sizes[0]);
}

// The INT page keeps the R, G, B boxes every graph page has and adds what
// its chart draws: INT (M in the s i M modes) and the band, labelled in the
// colours of the chart's traces.
TEST_F(DataPanelPage, IntPageBoxesShowWhatItsChartDraws) {
    auto& panel = controller.view();
    QWidget* intPage = panel.tabs->widget(measure::DataPage::Int);
    const QStringList labels{"INT", "upper", "lower"};
    const char* colours[] = {"#008080", "#ff0000", "#0000ff"};
    for (std::size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(panel.intTraceValues[t]->parentWidget(), intPage);
        EXPECT_EQ(panel.intTraceLabels[t]->text(), labels[static_cast<int>(t)]);
        EXPECT_TRUE(panel.intTraceLabels[t]->styleSheet().contains(QLatin1String(colours[t])));
        EXPECT_FALSE(env.help.TextOf(panel.intTraceValues[t]).isEmpty());
    }
    panel.ShowMeasurement(Frame(5), false, 1400, 1000);
    panel.ApplyPending();
    EXPECT_EQ(panel.pageRgb[1][0]->text(), QStringLiteral("4095"));
    EXPECT_EQ(panel.intTraceValues[0]->text(), QStringLiteral("1200"));
    EXPECT_EQ(panel.intTraceValues[1]->text(), QStringLiteral("1400"));
    EXPECT_EQ(panel.intTraceValues[2]->text(), QStringLiteral("1000"));
    panel.ApplySignalLabels(3);
    EXPECT_EQ(panel.intTraceLabels[0]->text(), QStringLiteral("M"));
}

// After a link fault the numbers shown are the last that came: greyed until
// the next frame reaches the displays.
TEST_F(DataPanelPage, AFaultGreysTheLastValuesUntilTheNextFrame) {
    auto& panel = controller.view();
    const std::vector<measure::NumberDisplay*> numbers{panel.red,
                                                       panel.green,
                                                       panel.blue,
                                                       panel.x,
                                                       panel.y,
                                                       panel.intensity,
                                                       panel.colour,
                                                       panel.group,
                                                       panel.deltaC,
                                                       panel.pageRgb[1][2],
                                                       panel.intTraceValues[0],
                                                       panel.intTraceValues[2]};
    const auto allStale = [&](bool stale) {
        return std::all_of(
            numbers.begin(), numbers.end(),
            [stale](const measure::NumberDisplay* d) { return d->stale() == stale; });
    };
    const auto textColour = [&] {
        // The darkest pixel of the red box's digits.
        const QImage image = panel.red->grab().toImage();
        QColor darkest(Qt::white);
        // Inside the sunken frame, where the right-aligned digits are.
        for (int y = 4; y < image.height() - 4; ++y)
            for (int x = image.width() / 2; x < image.width() - 4; ++x)
                if (image.pixelColor(x, y).lightness() < darkest.lightness())
                    darkest = image.pixelColor(x, y);
        return darkest;
    };
    panel.ShowMeasurement(Frame(5), true);
    panel.ApplyPending();
    EXPECT_TRUE(allStale(false));
    const QColor live = textColour();

    panel.ShowMeasurement(Frame(6), true); // taken before the fault, shown after it
    env.session.link().ReportLinkError(QStringLiteral("TIMEOUT!"));
    EXPECT_TRUE(allStale(true));
    panel.ApplyPending();
    EXPECT_TRUE(allStale(true)) << "the frame came before the fault";
    EXPECT_GT(textColour().lightness(), live.lightness() + 60) << "greyed digits";
    EXPECT_FALSE(panel.red->toolTip().isEmpty());

    panel.ShowMeasurement(Frame(7), true);
    panel.ApplyPending();
    EXPECT_TRUE(allStale(false));
    EXPECT_EQ(textColour(), live);
    EXPECT_TRUE(panel.red->toolTip().isEmpty());
}

// The link's state reaches the panel through the session: a connect names
// its target (the COM port or the server), its failure says TIMEOUT! in the
// status field, and a right double click on the field empties the session's
// status log.
TEST_F(DataPanelPage, TheLinksStateShowsInTheStatusFieldAndTheTarget) {
    auto& panel = controller.view();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    com232::ComSettings serial;
    serial.protocol = com232::Rs232;
    serial.serialDevice = QStringLiteral("/dev/kalvoro3-none");
    com232::ComSettings tcp;
    tcp.protocol = com232::TcpIp;
    tcp.server = QStringLiteral("127.0.0.1");
    tcp.portText = QString::number(port);
    const struct {
        const char* name;
        com232::ComSettings settings;
        bool serial;
        QString target;
    } cases[] = {{"serial", serial, true, serial.serialDevice}, {"TCP", tcp, false, tcp.server}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel.ShowStatus(QStringLiteral("KALVORO3 SIM V4.0"));
        env.session.TryToConnect(c.settings);
        EXPECT_FALSE(env.session.linkOk());
        EXPECT_EQ(panel.statusField->text(), QString::fromLatin1(com232::Text::StatusTimeout));
        EXPECT_EQ(panel.comPortDisplay->isVisibleTo(&panel), c.serial);
        EXPECT_EQ(panel.serverDisplay->isVisibleTo(&panel), !c.serial);
        EXPECT_EQ((c.serial ? panel.comPortDisplay : panel.serverDisplay)->text(), c.target);
    }

    ASSERT_FALSE(env.session.statusLog().lines().isEmpty());
    QTest::mouseDClick(panel.statusField, Qt::RightButton);
    EXPECT_TRUE(env.session.statusLog().lines().isEmpty());
}
