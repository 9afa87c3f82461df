// The PC calculation on an in-memory line: 100 frames with the blinking
// button, the questions and messages, the factors sent after every outcome,
// and a failed exchange that abandons the calculation.
#include "service/calibration.h"
#include "service/service_texts.h"

#include "service_rig.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <vector>

using namespace service;
using servicetest::MeasurementData;
using servicetest::ServiceRig;

namespace {

// Runs CalculateFactors on an in-memory line whose default reply to a measure request is one fixed
// frame, and watches the outcome through the hooks, the popups and the request log. With the
// defaults the calculation passes, since the set value is 1000 and the spread just meets the
// limit. A test first changes the flags, the limit, the confirm answer or the reply, and then
// calls Run once.
class Calculation : public ::testing::Test {
protected:
    Calculation() {
        // Raw 2000, 1000, 500 with a spread of 1500 in every frame.
        rig.Reply(com232::Order::Measure, MeasurementData(1, 2, 3, 2000, 1000, 500));
        hooks.measure.Blink = [this](std::uint32_t colour) { blinks.push_back(colour); };
        hooks.measure.FrameTaken = [this](const measure::MeasurementFrame&) { ++frames; };
        hooks.SetValue = [] { return std::uint16_t{1000}; };
        // Reads the member at the time of the call, so a test can still change maxDelta before
        // Run.
        hooks.MaxDelta = [this] { return maxDelta; };
        hooks.ShowFactors = [this](const Triple& f) { shown.push_back(f); };
        hooks.SendFactors = [this] { ++sends; };
    }
    CalculationEnd Run() { return CalculateFactors(rig.link, dialogs, hooks); }
    // Counts the requests sent, including one that gets no answer; frames counts only those that
    // brought a frame.
    int Measures() const { return static_cast<int>(rig.Orders().count(QStringLiteral("8 0 0"))); }

    // Must stand before rig, because members are built in order of declaration and rig takes the
    // flags.
    com232::SharedFlags flags;
    ServiceRig rig{flags};
    testsupport::ScriptedDialogs dialogs;
    CalculationHooks hooks;
    std::vector<std::uint32_t> blinks;
    std::vector<Triple> shown;
    // Equal to the spread 2000 - 500, so the check passes with nothing to spare.
    std::uint16_t maxDelta = 1500;
    int frames = 0;
    int sends = 0;
};

TEST_F(Calculation, PassedWritesTheFactorsThenSends) {
    // Set as if a measuring loop were running; the calculation has to leave it cleared.
    flags.GoRunning = true;
    EXPECT_EQ(Run(), CalculationEnd::Sent);
    EXPECT_FALSE(flags.GoRunning);
    EXPECT_EQ(Measures(), 100);
    EXPECT_EQ(frames, 100);
    ASSERT_EQ(shown.size(), 1u);
    // 1000 * 1024 divided by 2000, 1000 and 500 gives 512, 1024 and 2048.
    EXPECT_EQ(shown[0], (Triple{512, 1024, 2048}));
    EXPECT_EQ(sends, 1);
    ASSERT_EQ(dialogs.popups.size(), 2u);
    EXPECT_EQ(dialogs.popups[0].title, QStringLiteral("CONFIRM CALCULATION!"));
    EXPECT_EQ(dialogs.popups[1].title, QStringLiteral("CALIBRATION PASSED!"));
    EXPECT_EQ(dialogs.popups[1].text, QString::fromLatin1(Text::Passed));
}

TEST_F(Calculation, ButtonBlinksTwentyTimesAndEndsGrey) {
    Run();
    ASSERT_EQ(blinks.size(), 20u);
    // Even indexes are red, so the last one, index 19, is grey.
    for (std::size_t i = 0; i < blinks.size(); ++i)
        EXPECT_EQ(blinks[i], i % 2 == 0 ? kBlinkRed : kBlinkGrey) << i;
}

TEST_F(Calculation, FailedCheckKeepsTheBoxesButStillSends) {
    // One below the spread of 1500, the smallest change that fails the check.
    maxDelta = 1499;
    EXPECT_EQ(Run(), CalculationEnd::Sent);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(dialogs.popups.back().title, QStringLiteral("ATTENTION!"));
    EXPECT_EQ(dialogs.popups.back().text, QString::fromLatin1(Text::DeltaTooHigh));
}

TEST_F(Calculation, DeclinedConfirmationStillSends) {
    dialogs.confirmAnswers = {0};
    EXPECT_EQ(Run(), CalculationEnd::Sent);
    EXPECT_EQ(Measures(), 0);
    EXPECT_EQ(sends, 1);
    ASSERT_EQ(dialogs.popups.size(), 2u);
    EXPECT_EQ(dialogs.popups[1].title, QStringLiteral("INFO!"));
    EXPECT_EQ(dialogs.popups[1].text, QString::fromLatin1(Text::CalculateAgain));
}

TEST_F(Calculation, FailedExchangeAbandonsWithTheLinkReport) {
    int answered = 0;
    rig.replies[com232::Order::Measure] = [&](const QByteArray&) {
        // The 31st request goes unanswered: a time-out.
        return ++answered <= 30 ? testsupport::Frame(com232::Order::Measure, 0,
                                                     MeasurementData(1, 2, 3, 2000, 1000, 500))
                                : QByteArray();
    };
    EXPECT_EQ(Run(), CalculationEnd::Abandoned);
    // The unanswered request is logged but not repeated, hence 31 requests for 30 frames.
    EXPECT_EQ(Measures(), 31);
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(rig.reports.size(), 1);
    EXPECT_EQ(sends, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dialogs.popups.size(), 1u) << "no check message after the link report";
}

} // namespace
