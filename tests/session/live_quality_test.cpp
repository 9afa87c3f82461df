// The session's live statistics: the frames it takes go to their colour's
// window against the colour's first frames, a run of frames beyond the limits
// sets the alarm, a new run starts everything anew with the panel settings
// and the model's calculation mode, and switched off nothing is kept.
#include "sensor/parameter_codes.h"
#include "session/live_quality.h"
#include "session/session.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

namespace B = quality::Broken;

measure::MeasurementFrame Frame(int colour, int x, int y, int intensity) {
    measure::MeasurementFrame f;
    f.color = static_cast<std::uint16_t>(colour);
    f.x = static_cast<std::uint16_t>(x);
    f.y = static_cast<std::uint16_t>(y);
    f.intensity = static_cast<std::uint16_t>(intensity);
    return f;
}

// Colour 2's baseline: X, Y and INT each step by 2 around 1000, 2000, 500.
void TakeBaseline(session::Session& s, int frames) {
    for (int i = 0; i < frames; ++i) {
        const int d = (i % 2) ? 1 : -1;
        s.TakeFrame(Frame(2, 1000 + d, 2000 - d * ((i / 2) % 2 ? 1 : -1), 500 + d));
    }
}

TEST(LiveQuality, FramesReachTheirColourAndARunBeyondSetsTheAlarm) {
    session::Session s;
    session::LiveQuality& live = s.liveQuality();
    QSignalSpy changes(&live, &session::LiveQuality::alarmChanged);
    s.settings().live = {50, 20, 3};
    // Off: frames leave nothing behind and RunStarting does not start.
    live.RunStarting();
    s.TakeFrame(Frame(2, 1000, 2000, 500));
    EXPECT_EQ(live.statistics(), nullptr);
    EXPECT_EQ(live.frames(), 0);

    live.SetOn(true);
    live.RunStarting();
    ASSERT_NE(live.statistics(), nullptr);
    TakeBaseline(s, 60);
    s.TakeFrame(Frame(255, 0, 0, 0));
    const quality::QualityFigures figures = live.statistics()->Figures();
    EXPECT_EQ(live.frames(), 61);
    EXPECT_EQ(figures.uncolouredLines, 1);
    ASSERT_EQ(figures.colours.size(), 1u);
    EXPECT_EQ(figures.colours[0].colour, 2);
    EXPECT_EQ(figures.colours[0].lines, 50) << "the window";
    EXPECT_EQ(figures.colours[0].baselineLines, 20);
    EXPECT_EQ(changes.count(), 0);

    // Two frames beyond X: no alarm yet; the third of the run sets it.
    for (int i = 0; i < 3; ++i)
        s.TakeFrame(Frame(2, 1040, 2000, 500));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].value<quality::AlarmChange>(),
              (quality::AlarmChange{2, 0, B::X | B::T2}));
    EXPECT_EQ(live.alarm().Active(2), B::X | B::T2);
    EXPECT_EQ(live.alarm().framesInARow(), 3);

    // A new run: no alarm, no figures, the settings of now.
    QSignalSpy restarted(&live, &session::LiveQuality::restarted);
    s.settings().live = {10, 5, 1};
    live.RunStarting();
    EXPECT_EQ(restarted.count(), 1);
    EXPECT_FALSE(live.alarm().any());
    EXPECT_EQ(live.alarm().framesInARow(), 1);
    EXPECT_TRUE(live.statistics()->Figures().colours.empty());
    EXPECT_STREQ(live.axisNames().first, "X");

    live.SetOn(false);
    EXPECT_EQ(live.statistics(), nullptr);
    EXPECT_EQ(restarted.count(), 2);
}

// A kept baseline judges the following runs: frames steady at another level
// are beyond it at once; forgotten, each run's first frames are the baseline
// again and the same frames are steady.
TEST(LiveQuality, AKeptBaselineJudgesTheFollowingRuns) {
    session::Session s;
    session::LiveQuality& live = s.liveQuality();
    QSignalSpy kept(&live, &session::LiveQuality::baselinesChanged);
    s.settings().live = {50, 20, 3};
    live.SetOn(true);
    live.RunStarting();
    TakeBaseline(s, 10); // not yet complete: nothing to keep
    live.KeepBaselines();
    EXPECT_TRUE(live.keptBaselines().empty());
    TakeBaseline(s, 30);
    live.KeepBaselines();
    EXPECT_EQ(live.keptBaselines(), std::vector<int>{2});
    EXPECT_EQ(kept.count(), 2);

    const auto run = [&] {
        live.RunStarting();
        for (int i = 0; i < 30; ++i) {
            const int d = (i % 2) ? 1 : -1;
            s.TakeFrame(Frame(2, 1040 + d, 2000 + ((i / 2) % 2 ? d : -d), 500 + d));
        }
        return live.alarm().Active(2);
    };
    EXPECT_EQ(run(), B::X | B::T2) << "against the kept baseline";
    live.ForgetBaselines();
    EXPECT_TRUE(live.keptBaselines().empty());
    EXPECT_EQ(run(), 0) << "against its own first frames";
}

// The axes take the names of the run's calculation mode.
TEST(LiveQuality, TheAxesAreNamedByTheRunsCalculationMode) {
    session::Session s;
    session::LiveQuality& live = s.liveQuality();
    live.SetOn(true);
    s.model().block[config::Word::CalculationMode] = config::CalculationMode::SiM2D;
    live.RunStarting();
    EXPECT_STREQ(live.axisNames().first, "s");
    EXPECT_STREQ(live.axisNames().third, "M");
    s.model().block[config::Word::CalculationMode] = config::CalculationMode::XyInt3D;
    live.RunStarting();
    EXPECT_STREQ(live.axisNames().second, "Y");
}

} // namespace
