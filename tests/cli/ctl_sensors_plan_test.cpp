// kalvoro3ctl COMMAND --sensors: the fan-out's own options taken out, the
// refusals, and the command line each sensor's process gets.
#include "cli/ctl_sensors_plan.h"

#include <gtest/gtest.h>

namespace {

// The two sensors differ in connection type and in the number of options, so a command line built
// with a fixed count of connection arguments would fail for one of them. The values fill name,
// connection, connectionOptions and line in that order.
const cli::SensorEntry kLeft{QStringLiteral("left"),
                             QStringLiteral("tcp 10.0.0.5:4001"),
                             {QStringLiteral("--tcp"), QStringLiteral("10.0.0.5:4001")},
                             1};
const cli::SensorEntry kBench{QStringLiteral("bench"),
                              QStringLiteral("serial /dev/ttyUSB0 2"),
                              {QStringLiteral("--serial"), QStringLiteral("/dev/ttyUSB0"),
                               QStringLiteral("--baud"), QStringLiteral("2")},
                              2};

TEST(SensorsPlan, GivesEachSensorTheCommandItsArgumentsItsFileAndItsConnection) {
    struct Case {
        const char* command;
        QStringList arguments;
        // The plan takes the user's --json out of the arguments; it comes back, after the
        // connection, only when this flag is passed to SensorArguments.
        bool childJson;
        QStringList left;  // the command line of sensor "left"
        QStringList bench; // and of sensor "bench"
    };
    // An --out without {name} is a folder and gets NAME.ini, or NAME.txt for record; with {name}
    // it is the path itself. {name} is also replaced in file arguments, even after "--". The
    // connection has to go in before a "--", since whatever follows it is no longer read as an
    // option. --sensor-name is added for send, guard and runs with --mqtt, but a --sensor-name
    // given by the user takes its place.
    const Case cases[] = {
        {"info",
         {"--sensors", "s.txt"},
         false,
         {"info", "--tcp", "10.0.0.5:4001"},
         {"info", "--serial", "/dev/ttyUSB0", "--baud", "2"}},
        {"info",
         {"-v", "--sensors=s.txt", "--json"},
         true,
         {"info", "-v", "--tcp", "10.0.0.5:4001", "--json"},
         {"info", "-v", "--serial", "/dev/ttyUSB0", "--baud", "2", "--json"}},
        {"get",
         {"--sensors", "s.txt", "--out", "sets", "--eeprom"},
         false,
         {"get", "--eeprom", "--out", "sets/left.ini", "--tcp", "10.0.0.5:4001"},
         {"get", "--eeprom", "--out", "sets/bench.ini", "--serial", "/dev/ttyUSB0", "--baud", "2"}},
        {"hwinfo",
         {"--out=hw/{name}-hw.ini", "--sensors", "s.txt", "--sensor-timeout", "5"},
         false,
         {"hwinfo", "--out", "hw/left-hw.ini", "--tcp", "10.0.0.5:4001"},
         {"hwinfo", "--out", "hw/bench-hw.ini", "--serial", "/dev/ttyUSB0", "--baud", "2"}},
        {"send",
         {"params/{name}.ini", "--set", "1", "--sensors", "s.txt"},
         false,
         // send names each sensor's folder in the history.
         {"send", "params/left.ini", "--set", "1", "--tcp", "10.0.0.5:4001", "--sensor-name",
          "left"},
         {"send", "params/bench.ini", "--set", "1", "--serial", "/dev/ttyUSB0", "--baud", "2",
          "--sensor-name", "bench"}},
        {"guard",
         {"sets/{name}.ini", "--sensors", "s.txt", "--once"},
         false,
         {"guard", "sets/left.ini", "--once", "--tcp", "10.0.0.5:4001", "--sensor-name", "left"},
         {"guard", "sets/bench.ini", "--once", "--serial", "/dev/ttyUSB0", "--baud", "2",
          "--sensor-name", "bench"}},
        {"verify",
         {"--sensors", "s.txt", "--", "-odd-{name}.ini"},
         false,
         {"verify", "--tcp", "10.0.0.5:4001", "--", "-odd-left.ini"},
         {"verify", "--serial", "/dev/ttyUSB0", "--baud", "2", "--", "-odd-bench.ini"}},
        // With --mqtt each sensor publishes under its own name.
        {"measure",
         {"--sensors", "s.txt", "--count", "5", "--mqtt", "broker", "--json"},
         true,
         {"measure", "--count", "5", "--mqtt", "broker", "--tcp", "10.0.0.5:4001", "--json",
          "--sensor-name", "left"},
         {"measure", "--count", "5", "--mqtt", "broker", "--serial", "/dev/ttyUSB0", "--baud", "2",
          "--json", "--sensor-name", "bench"}},
        {"record",
         {"--sensors", "s.txt", "--out", "rec", "--mqtt=broker", "--sensor-name=st-{name}"},
         false,
         {"record", "--mqtt=broker", "--sensor-name=st-left", "--out", "rec/left.txt", "--tcp",
          "10.0.0.5:4001"},
         {"record", "--mqtt=broker", "--sensor-name=st-bench", "--out", "rec/bench.txt", "--serial",
          "/dev/ttyUSB0", "--baud", "2"}},
        // Each its own client id: the name appended, or put where {name} stands.
        {"measure",
         {"--sensors", "s.txt", "--mqtt", "broker", "--client-id", "line4"},
         false,
         {"measure", "--mqtt", "broker", "--client-id", "line4-left", "--tcp", "10.0.0.5:4001",
          "--sensor-name", "left"},
         {"measure", "--mqtt", "broker", "--client-id", "line4-bench", "--serial", "/dev/ttyUSB0",
          "--baud", "2", "--sensor-name", "bench"}},
        {"measure",
         {"--sensors", "s.txt", "--mqtt", "broker", "--client-id=st-{name}-a"},
         false,
         {"measure", "--mqtt", "broker", "--client-id=st-left-a", "--tcp", "10.0.0.5:4001",
          "--sensor-name", "left"},
         {"measure", "--mqtt", "broker", "--client-id=st-bench-a", "--serial", "/dev/ttyUSB0",
          "--baud", "2", "--sensor-name", "bench"}},
        {"record",
         {"--sensors", "s.txt", "--out", "r", "--mqtt", "b", "--client-id=x", "--client-id",
          "{name}"},
         false,
         {"record", "--mqtt", "b", "--client-id=x-left", "--client-id", "left", "--out",
          "r/left.txt", "--tcp", "10.0.0.5:4001", "--sensor-name", "left"},
         {"record", "--mqtt", "b", "--client-id=x-bench", "--client-id", "bench", "--out",
          "r/bench.txt", "--serial", "/dev/ttyUSB0", "--baud", "2", "--sensor-name", "bench"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const cli::FanOutPlan plan = cli::PlanFanOut(QLatin1String(c.command), c.arguments);
        // Fatal, because a refused plan has no command lines worth comparing.
        ASSERT_TRUE(plan.error.isEmpty()) << plan.error.toStdString();
        EXPECT_EQ(plan.sensorsFile, QLatin1String("s.txt"));
        // Both sensors are expanded from the same const plan, so filling {name} for left must
        // leave the placeholder in place for bench.
        EXPECT_EQ(cli::SensorArguments(plan, kLeft, c.childJson), c.left);
        EXPECT_EQ(cli::SensorArguments(plan, kBench, c.childJson), c.bench);
    }
}

// The limit is given in seconds and kept in milliseconds, where 0 means that no limit applies.
TEST(SensorsPlan, ReadsTheTimeLimitAndTheJsonSwitch) {
    // Without --sensor-timeout a command such as info gets the default, converted from seconds.
    EXPECT_EQ(cli::PlanFanOut(QStringLiteral("info"), {"--sensors", "s"}).limitMs,
              cli::kDefaultSensorLimitSeconds * 1000);
    // Uses the "=" spelling with a fraction, which must survive the conversion: 2.5 seconds are
    // 2500 ms and not 2000.
    const cli::FanOutPlan plan = cli::PlanFanOut(
        QStringLiteral("info"), {"--sensors", "s", "--sensor-timeout=2.5", "--json"});
    EXPECT_EQ(plan.limitMs, 2500);
    EXPECT_TRUE(plan.json);
    // measure and record run until their count or a stop signal.
    EXPECT_EQ(cli::PlanFanOut(QStringLiteral("measure"), {"--sensors", "s"}).limitMs, 0);
    // --help is seen even where the file name of --sensors should stand, so the user gets the help
    // and not a complaint about a missing value.
    EXPECT_TRUE(cli::PlanFanOut(QStringLiteral("info"), {"--sensors", "--help"}).help);
}

// The refusal comes from the planning step, which takes only the command and its arguments, so it
// is known before a command line is built for any sensor.
TEST(SensorsPlan, RefusesWhatCannotGoToManySensors) {
    // Each entry holds the command, its arguments and the exact message. The connection options
    // are refused in both spellings, "--tcp h:1" and "--serial=/dev/ttyS0", since they would
    // compete with the sensors file. A command that writes a file for each sensor needs --out, and
    // its message names the ending it uses: .txt for record, .ini for get and hwinfo. A timeout of
    // 0 lies below the range and "soon" is no number; both get the same answer.
    const std::tuple<const char*, QStringList, QString> cases[] = {
        {"teach",
         {"--sensors", "s"},
         "--sensors works with info, get, send, verify, hwinfo, measure, record, guard, not with "
         "teach."},
        {"record",
         {"--sensors", "s", "--count", "3"},
         "record --sensors needs --out FOLDER (each sensor's file is FOLDER/NAME.txt) or --out "
         "PATH with {name} in it."},
        {"info",
         {"--sensors", "s", "--tcp", "h:1"},
         "With --sensors the sensors file names each sensor's connection: leave out --tcp."},
        {"info",
         {"--sensors", "s", "--serial=/dev/ttyS0"},
         "With --sensors the sensors file names each sensor's connection: leave out --serial."},
        {"info",
         {"--sensors", "s", "--baud", "2"},
         "With --sensors the sensors file names each sensor's connection: leave out --baud."},
        {"info", {"--sensors"}, "--sensors needs a value."},
        {"info",
         {"--sensors", "s", "--sensor-timeout", "0"},
         "--sensor-timeout takes seconds from 0.1 to 3600."},
        {"info",
         {"--sensors", "s", "--sensor-timeout", "soon"},
         "--sensor-timeout takes seconds from 0.1 to 3600."},
        {"get",
         {"--sensors", "s"},
         "get --sensors needs --out FOLDER (each sensor's file is FOLDER/NAME.ini) or --out "
         "PATH with {name} in it."},
        {"hwinfo",
         {"--sensors", "s", "--set", "1"},
         "hwinfo --sensors needs --out FOLDER (each sensor's file is FOLDER/NAME.ini) or --out "
         "PATH with {name} in it."},
    };
    for (const auto& [command, arguments, why] : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        // The message is compared whole, so a change of its wording in the planner has to be made
        // here as well.
        EXPECT_EQ(cli::PlanFanOut(QLatin1String(command), arguments).error, why);
    }
}

// The path is the folder, one separator, the sensor's name and the ending.
TEST(SensorsPlan, EachSensorsFileStaysInTheOutFolder) {
    // The folder is given with a slash at its end, which must not be doubled in the result.
    const cli::FanOutPlan plan =
        cli::PlanFanOut(QStringLiteral("get"), {"--sensors", "s", "--out", "/data/sets/"});
    EXPECT_EQ(cli::SensorOutPath(plan, QStringLiteral("left")),
              QLatin1String("/data/sets/left.ini"));
    // Two dots inside a name are no step to the parent folder, because no separator stands beside
    // them; the name is used unchanged.
    EXPECT_EQ(cli::SensorOutPath(plan, QStringLiteral("a..b")),
              QLatin1String("/data/sets/a..b.ini"));
}

} // namespace
