// The calibration page in the shell: live raw and calibrated values, SEND CF
// and GET CF, the PC calculation that ends in GO (but not after a stop
// signal), and the self-calibration.
#include "service_shell.h"

#include "app/ui/main_panel.h"
#include "app/ui/state_indicator.h"
#include "config/ui/page_controllers.h"
#include "config/ui/parameter_page.h"
#include "service/service_texts.h"
#include "support/window_close.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTimer>

using servicetest::MeasurementData;
using servicetest::Words;

namespace {

// Frames taken while the pages lie behind their tabs show when a page is shown.
TEST_F(ServiceShellTest, EveryFrameShowsRawDeltaCalibratedAndTemperature) {
    measure::MeasurementFrame frame;
    frame.red = 1100;
    frame.green = 1200;
    frame.blue = 1300;
    frame.rawRed = 100;
    frame.rawGreen = 300;
    frame.rawBlue = 200;
    frame.temp = 351;
    Q_EMIT shell->session().frameTaken(frame);
    const auto& c = calibration().controls();
    QTabWidget& tabs = *shell->mainPanel().tabs;
    tabs.setCurrentIndex(shell->TabOf<service::CalibrationPageController>());
    EXPECT_EQ(c.rawDelta->text(), QStringLiteral("200"));
    EXPECT_EQ(c.raw[1]->text(), QStringLiteral("300"));
    EXPECT_EQ(c.rawBars[2]->value(), 200);
    EXPECT_EQ(c.calibrated[0]->text(), QStringLiteral("1100"));
    EXPECT_EQ(c.calibratedBars[2]->value(), 1300);
    tabs.setCurrentIndex(shell->TabOf<service::ServicePageController>());
    EXPECT_EQ(servicePage().controls().temperature->text(), QStringLiteral("351"));
    // While a page is shown, every frame reaches it at once.
    frame.temp = 352;
    Q_EMIT shell->session().frameTaken(frame);
    EXPECT_EQ(servicePage().controls().temperature->text(), QStringLiteral("352"));
}

// The bars span the signals' 0..4096: a white target's 2593 fills well over
// half its bar, and a value beyond the range shows a full bar, never the
// previous frame's.
TEST_F(ServiceShellTest, BarsSpanTheSignalRange) {
    measure::MeasurementFrame frame;
    frame.rawRed = 2593;
    frame.rawGreen = 1000;
    frame.rawBlue = 1000;
    frame.red = 1000;
    const auto& c = calibration().controls();
    QTabWidget& tabs = *shell->mainPanel().tabs;
    tabs.setCurrentIndex(shell->TabOf<service::CalibrationPageController>());
    Q_EMIT shell->session().frameTaken(frame);
    const auto fill = [](const QProgressBar* bar) {
        return double(bar->value() - bar->minimum()) / double(bar->maximum() - bar->minimum());
    };
    EXPECT_NEAR(fill(c.rawBars[0]), 2593.0 / 4096.0, 1e-9);
    frame.rawRed = 60000;
    frame.red = 5000;
    Q_EMIT shell->session().frameTaken(frame);
    EXPECT_EQ(c.raw[0]->text(), QStringLiteral("60000"));
    EXPECT_EQ(fill(c.rawBars[0]), 1.0);
    EXPECT_EQ(fill(c.calibratedBars[0]), 1.0);
    const auto* scale = tabs.currentWidget()->findChild<QLabel*>(QStringLiteral("barScale"));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->text(), QStringLiteral("bars 0 to 4096"));

    // One scale, one length: raw and calibrated bars start and end alike.
    shell->mainPanel().resize(790, 548);
    shell->mainPanel().show();
    QCoreApplication::processEvents();
    for (std::size_t k = 0; k < 3; ++k) {
        const QWidget* window = c.rawBars[k]->window();
        const QRect raw(c.rawBars[k]->mapTo(window, QPoint()), c.rawBars[k]->size());
        const QRect calibrated(c.calibratedBars[k]->mapTo(window, QPoint()),
                               c.calibratedBars[k]->size());
        EXPECT_EQ(raw.left(), calibrated.left()) << k;
        EXPECT_EQ(raw.width(), calibrated.width()) << k;
        EXPECT_GT(raw.width(), 50) << k;
    }
}

TEST_F(ServiceShellTest, SendAndGetCalibrationFactors) {
    const auto& c = calibration().controls();
    const auto footLine = [this] {
        return shell->mainPanel()
            .findChild<app::StateIndicator*>(QStringLiteral("stateIndicator"))
            ->plainText();
    };
    EXPECT_EQ(BoxValues(c.factors), (service::Triple{1024, 1024, 1024}));
    EXPECT_EQ(c.factors[0]->maximum(), 4096);
    script->Reply(com232::Order::ReadCalibration, Words({900, 1000, 1100, 4, 5, 6}));
    Click(c.getCf);
    EXPECT_EQ(BoxValues(c.factors), (service::Triple{900, 1000, 1100}));
    EXPECT_EQ(BoxValues(offset().controls().edits), (service::Triple{4, 5, 6}));
    EXPECT_EQ(offset().detectedOffsets(), (service::Triple{0, 0, 0})) << "a get leaves them";
    EXPECT_TRUE(footLine().contains(QStringLiteral("CF AND OFFSETS READ FROM SENSOR")))
        << footLine().toStdString();

    c.factors[2]->setValue(2048);
    script->Reply(com232::Order::WriteCalibration, {});
    Click(c.sendCf);
    EXPECT_EQ(script->Orders(), (QStringList{"102 0 0", "101 0 6"}));
    EXPECT_EQ(script->LastData(com232::Order::WriteCalibration), Words({900, 1000, 2048}));
    EXPECT_TRUE(c.sendCf->isEnabled()) << "released after the exchange";
    EXPECT_TRUE(footLine().contains(QStringLiteral("CF SENT TO EEPROM")))
        << footLine().toStdString();

    // A plausibility notice goes through the link report to the status box.
    script->Reply(com232::Order::WriteCalibration, {}, 1);
    Click(c.sendCf);
    EXPECT_TRUE(StatusBox().contains(QStringLiteral("INFO!\n1 PARAMETER IN RAM DID NOT PASS")));
    EXPECT_FALSE(footLine().contains(QStringLiteral("SENT"))) << "a notice is no success";
}

// Order 8 answers raw 2000, 1000, 500; GO after the calculation ends at the
// third frame beyond the hundred.
class Calculation : public ServiceShellTest {
protected:
    void SetUp() override {
        ServiceShellTest::SetUp();
        script->Reply(com232::Order::WriteCalibration, {});
        script->replies[com232::Order::Measure] = [this](const QByteArray&) {
            if (Count("8 0 0") == 50)
                lineDuringCalculation = FootLine();
            if (Count("8 0 0") == 102) {
                // GO after the calculation: still busy, SEND and GET dimmed.
                goSendEnabled = shell->mainPanel().send->isEnabled();
                goGetEnabled = shell->mainPanel().get->isEnabled();
                lineDuringGo = FootLine();
            }
            if (Count("8 0 0") == 103)
                shell->session().flags().GoRunning = false; // STOP
            return testsupport::Frame(com232::Order::Measure, 0,
                                      MeasurementData(1, 2, 3, 2000, 1000, 500));
        };
        calibration().controls().setValue->setValue(1000);
        calibration().controls().maxDelta->setValue(1500);
    }
    std::optional<bool> goSendEnabled, goGetEnabled;
    QString lineDuringCalculation, lineDuringGo;
    QString FootLine() const {
        return shell->mainPanel()
            .findChild<app::StateIndicator*>(QStringLiteral("stateIndicator"))
            ->plainText();
    }
    // The click on the calibration page; GO follows inside it.
    void Calculate() {
        shell->mainPanel().tabs->setCurrentIndex(
            shell->TabOf<service::CalibrationPageController>());
        Click(calibration().controls().calcCf);
        QCoreApplication::processEvents();
    }
};

TEST_F(Calculation, PassedSendsTheNewFactorsAndStartsGo) {
    // GO after the calculation leaves the model as it is.
    const std::uint16_t average = shell->session().model().word(config::Word::Average);
    shell->session().panels().SetWord(config::Word::Average,
                                      static_cast<std::uint16_t>(average + 1));
    Calculate();
    EXPECT_EQ(shell->session().model().word(config::Word::Average), average);
    const auto& c = calibration().controls();
    EXPECT_EQ(BoxValues(c.factors), (service::Triple{512, 1024, 2048}));
    const QStringList orders = script->Orders();
    ASSERT_GE(orders.size(), 101);
    EXPECT_EQ(orders[100], QStringLiteral("101 0 6"));
    EXPECT_EQ(script->LastData(com232::Order::WriteCalibration), Words({512, 1024, 2048}));
    EXPECT_EQ(Count("8 0 0"), 103) << "GO ran after the send";
    EXPECT_EQ(goSendEnabled, false);
    EXPECT_EQ(goGetEnabled, false);
    // The foot line names each part, and not as the plain GO it is not.
    EXPECT_TRUE(lineDuringCalculation.endsWith(QStringLiteral("\u25B6 CALIBRATION")))
        << lineDuringCalculation.toStdString();
    // The send that came before GO is told beside it.
    EXPECT_TRUE(lineDuringGo.endsWith(
        QStringLiteral("\u25B6 GO AFTER CALIBRATION  \u2714 CF SENT TO EEPROM")))
        << lineDuringGo.toStdString();
    EXPECT_FALSE(FootLine().contains(QStringLiteral("\u25B6")));
    ASSERT_EQ(dialogs.popups.size(), 3u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("SEND POWER"));
    EXPECT_EQ(dialogs.popups[1].title, QStringLiteral("CONFIRM CALCULATION!"));
    EXPECT_EQ(dialogs.popups[2].title, QStringLiteral("CALIBRATION PASSED!"));
    EXPECT_EQ(c.raw[0]->text(), QStringLiteral("2000"));
    EXPECT_EQ(c.rawDelta->text(), QStringLiteral("1500"));
    EXPECT_TRUE(c.calcCf->styleSheet().contains(QStringLiteral("e0e0e0"))) << "ends light grey";
    EXPECT_TRUE(c.calcCf->isEnabled());
}

TEST_F(Calculation, DeclinedConfirmationStillSendsAndStartsGo) {
    dialogs.confirmAnswers = {1, 0};
    calibration().controls().factors[0]->setValue(1111);
    Calculate();
    EXPECT_EQ(script->Orders().first(), QStringLiteral("101 0 6"));
    EXPECT_EQ(script->LastData(com232::Order::WriteCalibration), Words({1111, 1024, 1024}));
    EXPECT_EQ(Count("8 0 0"), 103) << "GO ran";
    EXPECT_EQ(dialogs.popups.back().text, QString::fromLatin1(service::Text::CalculateAgain));
}

TEST_F(Calculation, OutOfRangeKeepsTheBoxesSendsThemAndStartsGo) {
    calibration().controls().setValue->setValue(60000); // 60000 x 1024 / 500 > 4096
    Calculate();
    EXPECT_EQ(BoxValues(calibration().controls().factors), (service::Triple{1024, 1024, 1024}));
    EXPECT_EQ(dialogs.popups.back().text, QString::fromLatin1(service::Text::FactorOutOfRange));
    EXPECT_EQ(script->LastData(com232::Order::WriteCalibration), Words({1024, 1024, 1024}));
    EXPECT_EQ(Count("8 0 0"), 103);
}

TEST_F(Calculation, NoWhiteTargetNothingHappens) {
    dialogs.confirmAnswers = {0};
    Calculate();
    EXPECT_TRUE(script->Orders().isEmpty());
    EXPECT_EQ(dialogs.popups.size(), 1u);
}

// A stop signal during the hundred frames: they run to their end (they do not
// look at GoRunning), the result is sent, but no GO follows and the program
// ends.
TEST_F(Calculation, AStopSignalLetsTheHundredFramesEndButStartsNoGo) {
    const auto frame = script->replies[com232::Order::Measure];
    script->replies[com232::Order::Measure] = [this, frame](const QByteArray& request) {
        if (Count("8 0 0") == 50) // arrives in the wait of the next exchange
            QTimer::singleShot(0, shell.get(), [this] { shell->EndOnStopSignal(); });
        return frame(request);
    };
    QTimer::singleShot(0, shell.get(), [this] { Calculate(); });
    EXPECT_EQ(testsupport::RunEventLoopUntilItEnds(), 0);
    QCoreApplication::processEvents(); // what was queued behind the calculation
    EXPECT_EQ(Count("8 0 0"), 100) << "no GO after the calculation";
    EXPECT_EQ(Count("101 0 6"), 1);
    EXPECT_TRUE(QFileInfo::exists(shell->panelSettingsPath()));
    EXPECT_FALSE(shell->mainPanel().isVisible());
}

// The operator's STOP during the hundred frames: they run to their end and
// the factors are sent, but the GO after them does not begin.
TEST_F(Calculation, AStopDuringTheHundredFramesSendsButStartsNoGo) {
    const auto frame = script->replies[com232::Order::Measure];
    script->replies[com232::Order::Measure] = [this, frame](const QByteArray& request) {
        if (Count("8 0 0") == 50) // arrives in the wait of the next exchange
            QTimer::singleShot(0, shell.get(), [this] { shell->commands().CBF_ButtonStop(); });
        return frame(request);
    };
    Calculate();
    EXPECT_EQ(Count("8 0 0"), 100) << "no GO after the calculation";
    EXPECT_EQ(Count("101 0 6"), 1);
    EXPECT_FALSE(shell->busy().busy());
    EXPECT_TRUE(shell->mainPanel().go->isEnabled());
}

TEST_F(Calculation, FailedFrameAbandonsWithoutSendOrGo) {
    script->replies[com232::Order::Measure] = [this](const QByteArray&) {
        // The 11th frame is refused by the sensor.
        return Count("8 0 0") == 11 ? testsupport::Frame(0, com232::ErrorCode::InvalidOrder)
                                    : testsupport::Frame(com232::Order::Measure, 0,
                                                         MeasurementData(1, 2, 3, 2000, 1000, 500));
    };
    Calculate();
    EXPECT_EQ(Count("8 0 0"), 11);
    EXPECT_EQ(Count("101 0 6"), 0);
    // The frames measured stay the frame held, as a manual record takes it.
    EXPECT_EQ(shell->session().frame().rawRed, 2000);
    EXPECT_EQ(script->reports.size(), 1);
    EXPECT_EQ(shell->mainPanel().tabs->currentIndex(),
              shell->TabOf<app::CommunicationController>());
}

TEST_F(ServiceShellTest, SelfCalibrationFillsTheBoxesAndAsksForSendCf) {
    script->Reply(com232::Order::SelfCalibration, Words({800, 900, 1000, 2000, 123}));
    const auto& c = calibration().controls();
    Click(c.selfCalibration);
    EXPECT_EQ(script->Orders(), QStringList{"103 0 0"});
    EXPECT_EQ(BoxValues(c.factors), (service::Triple{800, 900, 1000}));
    EXPECT_EQ(c.setValue->value(), 2000);
    EXPECT_EQ(c.maxDelta->value(), 123);
    ASSERT_EQ(dialogs.popups.size(), 2u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("SEND POWER"));
    EXPECT_EQ(dialogs.popups[1].title, QStringLiteral("ATTENTION!"));
    EXPECT_EQ(dialogs.popups[1].text, QStringLiteral("Confirm calibration factors with SEND CF."));

    dialogs.confirmAnswers = {0};
    Click(c.selfCalibration);
    EXPECT_EQ(script->Orders().size(), 1) << "declined: nothing sent";
}

} // namespace
