// kalvoro3ctl teach against the simulator: the means, distances and row of a
// known frame sequence, the orders it sends (only the teach table written,
// order 3 only with --eeprom), every other word of both sets kept, a link
// fault that writes nothing, and the usage errors.
//
// The frame sequence is known from a twin simulator: a fresh simulator with
// the same seed and options measures the same frames, which kalvoro3ctl
// measure prints.
#include "config/parameter_transfer.h"
#include "support/ctl_rig.h"
#include "support/sim_process.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using testsupport::RunProgram;
using testsupport::SimProcess;

namespace {

using Words = std::array<int, 5>;

// Means and largest distances of frames, worked out here from the printed
// frames; in 3D the colour distance includes the intensity.
struct Expected {
    std::array<int, 6> means{}; // RED GREEN BLUE X Y INT
    int distance = 0, intensityDistance = 0;
};

Expected FromFrames(const std::vector<std::array<int, 6>>& frames, bool threeD) {
    Expected e;
    for (std::size_t c = 0; c < 6; ++c) {
        long sum = 0;
        for (const auto& f : frames)
            sum += f[c];
        e.means[c] = static_cast<int>(sum / static_cast<long>(frames.size()));
    }
    for (const auto& f : frames) {
        const int dx = f[3] - e.means[3], dy = f[4] - e.means[4], di = std::abs(f[5] - e.means[5]);
        const int square = dx * dx + dy * dy + (threeD ? di * di : 0);
        e.distance = std::max(e.distance, static_cast<int>(std::sqrt(double(square))));
        e.intensityDistance = std::max(e.intensityDistance, di);
    }
    return e;
}

// The simulator's set: BEST HIT, X Y INT 2D, STAT: default tolerances 200 and 200.
// Rows 0 to 4 are taught with CTO 80 and ITO 400; the others hold 1.
struct TeachCase {
    const char* name;
    QStringList options;
    int row, frames, set;
    QStringList orders;
    Words (*taught)(const Expected&, const config::TeachVector& before);
};

class TeachRig : public testsupport::CtlRig {
protected:
    // An in-process connection to the simulator.
    void Connect(com232::Com232& link) {
        com232::ComSettings settings;
        settings.protocol = com232::TcpIp;
        settings.server = QStringLiteral("127.0.0.1");
        settings.portText = QString::number(sim->tcpPort());
        link.TryToConnect(settings);
        link.flags().LinkOk = true;
    }

    // Both parameter sets of the simulator's RAM, read in-process.
    std::array<config::ConfigurationModel, 2> ReadBothSets() {
        com232::SharedFlags flags;
        com232::Com232 link(flags);
        Connect(link);
        std::array<config::ConfigurationModel, 2> sets;
        for (int set = 0; set < 2; ++set)
            EXPECT_EQ(config::Get(link, sets[static_cast<std::size_t>(set)], config::Memory::Ram,
                                  set, {}),
                      1);
        NewOrders(); // the test's own reads
        return sets;
    }
};

class CtlTeach : public TeachRig {
protected:
    // A new target colour every second frame: captures that span targets
    // give large distances, in colour and in intensity.
    QStringList SimOptions() const override {
        return {QStringLiteral("--hold-frames"), QStringLiteral("2")};
    }
    void SetUp() override {
        TeachRig::SetUp();
        twin = std::make_unique<SimProcess>(SimOptions());
        ASSERT_TRUE(twin->ok()) << twin->errorOutput().toStdString();
    }

    // The next count frames of the sequence, as the twin measures them.
    std::vector<std::array<int, 6>> NextFrames(int count) {
        const auto run =
            RunProgram(QStringLiteral("kalvoro3ctl"),
                       {QStringLiteral("measure"), QStringLiteral("--count"),
                        QString::number(count), QStringLiteral("--tcp"), twin->tcpTarget()});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        std::vector<std::array<int, 6>> frames;
        for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList words = line.split(QLatin1Char('\t'));
            std::array<int, 6> f{};
            for (std::size_t c = 0; c < 6; ++c)
                f[c] = words.value(static_cast<qsizetype>(c)).toInt();
            frames.push_back(f);
        }
        EXPECT_EQ(frames.size(), static_cast<std::size_t>(count));
        return frames;
    }

    // Runs one teach and checks its output, its orders and both sets after it.
    void Check(const TeachCase& c, bool threeD) {
        SCOPED_TRACE(c.name);
        const auto before = ReadBothSets();
        const Expected e = FromFrames(NextFrames(c.frames), threeD);

        const auto run = Ctl(QStringList{QStringLiteral("teach")} << c.options);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(NewOrders(), c.orders);

        const config::TeachVector& old =
            before[static_cast<std::size_t>(c.set)].table[static_cast<std::size_t>(c.row)];
        const Words taught = c.taught(e, old);
        EXPECT_EQ(run.out, QStringLiteral("means %1 %2 %3 %4 %5 %6\ndistances %7 %8\n")
                                   .arg(e.means[0])
                                   .arg(e.means[1])
                                   .arg(e.means[2])
                                   .arg(e.means[3])
                                   .arg(e.means[4])
                                   .arg(e.means[5])
                                   .arg(e.distance)
                                   .arg(e.intensityDistance) +
                               QStringLiteral("row %1 %2 %3 %4 %5 %6\n")
                                   .arg(c.row)
                                   .arg(taught[0])
                                   .arg(taught[1])
                                   .arg(taught[2])
                                   .arg(taught[3])
                                   .arg(taught[4]));

        // Row N's words 0 to 4 changed; every other word of both sets, the
        // spare words included, is as it was.
        auto expected = before;
        auto& vector =
            expected[static_cast<std::size_t>(c.set)].table[static_cast<std::size_t>(c.row)];
        for (std::size_t w = 0; w < 5; ++w)
            vector[w] = static_cast<std::uint16_t>(taught[w]);
        const auto after = ReadBothSets();
        EXPECT_EQ(after[0], expected[0]);
        EXPECT_EQ(after[1], expected[1]);
        EXPECT_EQ(after[0].teach(12, config::TeachWord::Spare), 0x7000 + 12);
    }

    std::unique_ptr<SimProcess> twin;
};

// clang-format off
const TeachCase kCases[] = {
    {"default tolerances", {"--row", "7", "--frames", "3"}, 7, 3, 0,
     {"2 0 0", "2 2 0", "8 0 0", "8 0 0", "8 0 0", "1 2 496", "2 0 0", "2 2 0"},
     [](const Expected& e, const config::TeachVector&) {
         return Words{e.means[3], e.means[4], 200, e.means[5], 200};
     }},
    {"tolerance off, set 1, EEPROM",
     {"--row", "2", "--set", "1", "--eeprom", "--tolerance-off"}, 2, 1, 1,
     {"2 1 0", "2 3 0", "8 0 0", "1 3 496", "2 1 0", "2 3 0", "3 0 0", "4 0 0", "2 1 0", "2 3 0"},
     [](const Expected& e, const config::TeachVector& b) {
         return Words{e.means[3], e.means[4], b[2], e.means[5], b[4]};
     }},
    {"colour sum, intensity distance",
     {"--row", "30", "--frames", "5", "--cto-with", "sum", "--cto", "30", "--ito-with",
      "distance"},
     30, 5, 0, {"2 0 0", "2 2 0", "8 0 0", "8 0 0", "8 0 0", "8 0 0", "8 0 0", "1 2 496", "2 0 0", "2 2 0"},
     [](const Expected& e, const config::TeachVector&) {
         return Words{e.means[3], e.means[4], 30 + e.distance, e.means[5], e.intensityDistance};
     }},
    {"intensity ring alone keeps the colour tolerance",
     {"--row", "0", "--frames", "2", "--ito-with", "value", "--ito", "123"}, 0, 2, 0,
     {"2 0 0", "2 2 0", "8 0 0", "8 0 0", "1 2 496", "2 0 0", "2 2 0"},
     [](const Expected& e, const config::TeachVector& b) {
         return Words{e.means[3], e.means[4], b[2], e.means[5], 123};
     }},
    {"colour ring alone keeps the intensity tolerance",
     {"--row", "1", "--frames", "2", "--cto-with", "distance"}, 1, 2, 0,
     {"2 0 0", "2 2 0", "8 0 0", "8 0 0", "1 2 496", "2 0 0", "2 2 0"},
     [](const Expected& e, const config::TeachVector& b) {
         return Words{e.means[3], e.means[4], e.distance, e.means[5], b[4]};
     }},
};
// clang-format on

TEST_F(CtlTeach, TeachesTheMeansIntoOneRowAndWritesOnlyTheTable) {
    for (const TeachCase& c : kCases)
        Check(c, false);
}

// Set 1 in X Y INT 3D and MIN DIST (the frames follow set 0, so the twin
// still measures the same): the colour tolerance is 40 whatever is chosen,
// the 3D distance, and column 5 gets 1 from the default teach and is left
// alone by the mean-value teach.
// clang-format off
const TeachCase k3DCases[] = {
    {"3D defaults", {"--row", "6", "--set", "1", "--frames", "3"}, 6, 3, 1,
     {"2 1 0", "2 3 0", "8 0 0", "8 0 0", "8 0 0", "1 3 496", "2 1 0", "2 3 0"},
     [](const Expected& e, const config::TeachVector&) {
         return Words{e.means[3], e.means[4], e.means[5], 40, 1};
     }},
    {"3D mean teach", {"--row", "3", "--set", "1", "--frames", "4", "--cto-with", "distance"},
     3, 4, 1, {"2 1 0", "2 3 0", "8 0 0", "8 0 0", "8 0 0", "8 0 0", "1 3 496", "2 1 0", "2 3 0"},
     [](const Expected& e, const config::TeachVector& b) {
         return Words{e.means[3], e.means[4], e.means[5], 40, b[4]};
     }},
};
// clang-format on

TEST_F(CtlTeach, ThreeDimensionalMinDistSet) {
    {
        auto sets = ReadBothSets();
        sets[1].word(config::Word::CalculationMode) = config::CalculationMode::XyInt3D;
        sets[1].word(config::Word::EvaluationMode) = config::EvaluationMode::MinDist;
        com232::SharedFlags flags;
        com232::Com232 link(flags);
        Connect(link);
        ASSERT_EQ(config::Send(link, sets[1], config::Memory::Ram, 1, {}), 1);
        NewOrders();
    }
    for (const TeachCase& c : k3DCases)
        Check(c, true);
}

class CtlTeachFault : public TeachRig {
protected:
    QStringList SimOptions() const override {
        return {QStringLiteral("--fault"),       QStringLiteral("data-crc"),
                QStringLiteral("--fault-order"), QStringLiteral("8"),
                QStringLiteral("--fault-after"), QStringLiteral("1")};
    }
};

TEST_F(CtlTeachFault, LinkFaultWhileCapturingWritesNothing) {
    const auto before = ReadBothSets();
    const auto run = Ctl({QStringLiteral("teach"), QStringLiteral("--row"), QStringLiteral("3"),
                          QStringLiteral("--frames"), QStringLiteral("3")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_EQ(NewOrders(), (QStringList{"2 0 0", "2 2 0", "8 0 0", "8 0 0"}));
    EXPECT_EQ(ReadBothSets(), before);
}

using CtlTeachUsage = TeachRig;

TEST_F(CtlTeachUsage, UsageErrorsSendNothing) {
    const QStringList cases[] = {
        {},
        {"--row", "31"},
        {"--row", "-1"},
        {"--row", "x"},
        {"--row", "1", "--frames", "0"},
        {"--row", "1", "--frames", "101"},
        {"--row", "1", "--set", "2"},
        {"--row", "1", "--cto-with", "median"},
        {"--row", "1", "--cto-with", "value", "--cto", "65536"},
        {"--row", "1", "--ito-with", "sum", "--ito", "-1"},
        {"--row", "1", "--cto-with", "value"},
        {"--row", "1", "--cto", "5"},
        {"--row", "1", "--ito-with", "distance", "--ito", "5"},
        {"--row", "1", "--cto-with", "keep", "--tolerance-off"},
        {"--row", "1", "extra"},
    };
    for (const QStringList& options : cases) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const auto run = Ctl(QStringList{QStringLiteral("teach")} << options);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_TRUE(testsupport::ReadAll(logPath).isEmpty()); // not even a connect
}

} // namespace
