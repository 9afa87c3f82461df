// A colour of the scenario that drifts or gets a wider noise, from the
// command line to the frames measured.
#include "sim/options.h"
#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

namespace F = sim::FrameWord;

struct Spread {
    double mean = 0;
    int range = 0; // largest minus smallest
};

// X of the frames of the held colour, in blocks of `block` frames.
std::vector<Spread> XByBlock(sim::Scenario& scenario, int blocks, int block) {
    const sim::SensorMemory ram = sim::FactoryMemory();
    std::vector<Spread> out;
    for (int b = 0; b < blocks; ++b) {
        std::vector<int> xs;
        for (int i = 0; i < block; ++i)
            xs.push_back(scenario.Measure(ram)[F::First]);
        Spread s;
        for (int x : xs)
            s.mean += x;
        s.mean /= block;
        const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
        s.range = *hi - *lo;
        out.push_back(s);
    }
    return out;
}

std::vector<sim::ColourChange> Parsed(const QStringList& options) {
    QString message;
    int exitCode = 0;
    const auto parsed =
        sim::ParseOptions(QStringList{"kalvoro3-sim"} + options, &message, &exitCode);
    EXPECT_TRUE(parsed.has_value()) << message.toStdString();
    return parsed ? parsed->colourChanges : std::vector<sim::ColourChange>{};
}

TEST(ScenarioChanges, OptionsReadColourValueAndStart) {
    const auto changes = Parsed({"--drift", "0:40@2000", "--noise", "2:3.5", "--drift", "4:-10"});
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].colour, 0);
    EXPECT_DOUBLE_EQ(changes[0].driftPerKilo, 40);
    EXPECT_EQ(changes[0].from, 2000u);
    EXPECT_DOUBLE_EQ(changes[0].noiseFactor, 1);
    EXPECT_EQ(changes[1].colour, 4);
    EXPECT_DOUBLE_EQ(changes[1].driftPerKilo, -10);
    EXPECT_EQ(changes[2].colour, 2);
    EXPECT_DOUBLE_EQ(changes[2].noiseFactor, 3.5);
    EXPECT_DOUBLE_EQ(changes[2].driftPerKilo, 0);
    EXPECT_EQ(changes[2].from, 0u);
}

TEST(ScenarioChanges, BadValuesAreUsageErrors) {
    for (const QStringList& bad : std::vector<QStringList>{{"--drift", "6:10"},
                                                           {"--drift", "0"},
                                                           {"--drift", "x:1"},
                                                           {"--drift", "0:1@-5"},
                                                           {"--noise", "1:-2"},
                                                           {"--noise", "1:nan"}}) {
        QString message;
        int exitCode = 0;
        EXPECT_FALSE(sim::ParseOptions(QStringList{"kalvoro3-sim"} + bad, &message, &exitCode))
            << bad.join(' ').toStdString();
        EXPECT_EQ(exitCode, 2);
        EXPECT_TRUE(message.startsWith("invalid value for " + bad[0])) << message.toStdString();
    }
}

// Colour 0 held for the whole run: a steady one keeps its mean, a drifting
// one moves after its start frame, a wider noise widens the spread there.
TEST(ScenarioChanges, DriftMovesTheMeanAndNoiseWidensTheSpread) {
    constexpr int kBlock = 1000;
    sim::Scenario steady(7, 1000000);
    sim::Scenario drifting(7, 1000000, {{0, 20.0, 1.0, 1000}});
    sim::Scenario noisy(7, 1000000, {{0, 0.0, 4.0, 1000}});
    const auto s = XByBlock(steady, 3, kBlock);
    const auto d = XByBlock(drifting, 3, kBlock);
    const auto n = XByBlock(noisy, 3, kBlock);

    // Before the start all three measure the same frames.
    EXPECT_DOUBLE_EQ(d[0].mean, s[0].mean);
    EXPECT_DOUBLE_EQ(n[0].mean, s[0].mean);
    EXPECT_EQ(n[0].range, s[0].range);
    // Steady: the means of the blocks stay within the noise's reach.
    EXPECT_LT(std::abs(s[2].mean - s[0].mean), 2.0);
    // Drifting: +20 per mille of red every 1000 frames moves X up, block by block.
    EXPECT_GT(d[1].mean, s[1].mean + 5);
    EXPECT_GT(d[2].mean, d[1].mean + 10);
    // Noisy: same mean, a spread about four times as wide.
    EXPECT_LT(std::abs(n[2].mean - s[2].mean), 2.0);
    EXPECT_GE(n[1].range, 3 * s[1].range);
}

} // namespace
