// The drift alarm's runs: M frames of a colour in a row beyond a limit set
// the colour's alarm with that signal, later signals join it, M frames in a
// row that break nothing end it; other colours' frames in between count for
// neither.
#include "quality/drift_alarm.h"

#include "quality/colour_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace B = quality::Broken;

struct Step {
    int colour;
    std::uint8_t broken;
};

struct Case {
    const char* name;
    int framesInARow;
    std::vector<Step> steps;
    // The changes the steps give, in order, and the alarms at the end.
    std::vector<quality::AlarmChange> changes;
    std::vector<quality::ColourAlarm> active;
};

std::vector<Step> Repeat(Step step, int times) {
    return std::vector<Step>(static_cast<std::size_t>(times), step);
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(DriftAlarm, RunsSetAndEndTheAlarmPerColourAndSignal) {
    const std::vector<Case> cases{
        {"four beyond of five: no alarm", 5, Repeat({1, B::X}, 4), {}, {}},
        {"the fifth sets it", 5, Repeat({1, B::X}, 5), {{1, 0, B::X}}, {{1, B::X}}},
        {"a frame within breaks the run",
         5,
         Join({Repeat({1, B::X}, 4), {{1, 0}}, Repeat({1, B::X}, 4)}),
         {},
         {}},
        {"other colours in between do not break it",
         3,
         {{2, B::T2}, {0, 0}, {2, B::T2}, {255, 0}, {4, B::X}, {2, B::T2}},
         {{2, 0, B::T2}},
         {{2, B::T2}}},
        {"each signal runs on its own",
         3,
         {{0, B::X | B::T2}, {0, B::X}, {0, B::X | B::T2}, {0, B::T2}, {0, B::T2}},
         {{0, 0, B::X}, {0, B::X, B::X | B::T2}},
         {{0, B::X | B::T2}}},
        {"M within in a row end it",
         3,
         Join({Repeat({3, B::Y}, 3), Repeat({3, 0}, 2), {{3, B::Y}}, Repeat({3, 0}, 3)}),
         {{3, 0, B::Y}, {3, B::Y, 0}},
         {}},
        {"a signal back within stays in the alarm until nothing breaks",
         2,
         {{6, B::X}, {6, B::X}, {6, B::T2}, {6, B::T2}, {6, 0}, {6, 0}},
         {{6, 0, B::X}, {6, B::X, B::X | B::T2}, {6, B::X | B::T2, 0}},
         {}},
        {"one frame in a row when M is 1",
         1,
         {{30, B::Int}, {30, 0}, {7, B::X}},
         {{30, 0, B::Int}, {30, B::Int, 0}, {7, 0, B::X}},
         {{7, B::X}}},
        {"colours beyond the table are not judged",
         1,
         {{31, B::X}, {255, B::X}, {-1, B::X}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quality::DriftAlarm alarm(c.framesInARow);
        std::vector<quality::AlarmChange> changes;
        for (const Step& step : c.steps)
            if (const auto change = alarm.Take(step.colour, step.broken))
                changes.push_back(*change);
        EXPECT_EQ(changes, c.changes);
        EXPECT_EQ(alarm.ActiveAlarms(), c.active);
        EXPECT_EQ(alarm.any(), !c.active.empty());
        alarm.Clear();
        EXPECT_FALSE(alarm.any());
    }
}

TEST(DriftAlarm, SignalNamesFollowTheAxesNamed) {
    auto joined = [](const std::vector<const char*>& names) {
        std::string text;
        for (const char* n : names)
            text += (text.empty() ? "" : ",") + std::string(n);
        return text;
    };
    EXPECT_EQ(joined(quality::SignalNames(B::X | B::Int | B::T2)), "X,INT,T2");
    EXPECT_EQ(joined(quality::SignalNames(B::Y | B::Int, {"s", "i", "M", "T2"})), "i,M");
    EXPECT_EQ(joined(quality::SignalJsonNames(B::X | B::Y | B::Int | B::T2)), "x,y,intensity,t2");
    EXPECT_EQ(joined(quality::SignalNames(0)), "");
}

} // namespace

// What each line broke, as the alarm takes it: nothing while the baseline is
// taken, then rule 1 per axis and the T^2 limit of (X, Y).
TEST(DriftAlarm, LinesTellWhatTheyBroke) {
    quality::ToleranceRegion region;
    region.centre = {100, 200, 500};
    region.colourTolerance = 50;
    region.intensityTolerance = 50;
    quality::ColourStatistics colour(1, region, 8, 100);
    // A baseline with noise on every axis: X and Y move independently.
    const std::vector<quality::Point> baseline{{98, 199, 498},  {102, 201, 502}, {99, 202, 499},
                                               {101, 198, 501}, {98, 201, 500},  {102, 199, 500},
                                               {100, 200, 497}, {100, 200, 503}};
    for (const quality::Point& p : baseline) {
        colour.Add(p);
        EXPECT_EQ(colour.LastBroken(), 0) << "baseline lines are not judged";
    }
    struct Case {
        quality::Point p;
        std::uint8_t broken;
    };
    const Case cases[] = {
        {{100, 200, 500}, 0},
        {{130, 200, 500}, B::X | B::T2},
        {{100, 170, 500}, B::Y | B::T2},
        {{100, 200, 540}, B::Int},
        {{130, 170, 540}, B::X | B::Y | B::Int | B::T2},
        {{101, 199, 501}, 0},
    };
    for (const Case& c : cases) {
        colour.Add(c.p);
        EXPECT_EQ(colour.LastBroken(), c.broken) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    }
}
