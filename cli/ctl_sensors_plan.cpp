/*
 * Splits a command line meant for many sensors into a FanOutPlan, and turns that plan into one
 * command line for each sensor. PlanFanOut walks the arguments once, takes out the fan-out's own
 * options and leaves the first usage error in plan.error, which has to be looked at before the
 * plan is used. SensorArguments then builds a sensor's line from the unchanged plan: it fills in
 * {name}, adds the output path and connection options, and puts the tail last.
 */
#include "cli/ctl_sensors_plan.h"

#include "link/decimal_text.h"

#include <QDir>

#include <optional>

namespace cli {

namespace {

const QString kNamePlaceholder = QStringLiteral("{name}");

// The commands whose --out names one file per sensor, with that file's
// ending: the parameter file of get, the hardware-information file of hwinfo,
// the record file of record.
QString OutSuffix(const QString& command) {
    if (command == QLatin1String("get") || command == QLatin1String("hwinfo"))
        return QStringLiteral(".ini");
    if (command == QLatin1String("record"))
        return QStringLiteral(".txt");
    // An empty ending tells PlanFanOut not to treat --out as its own: the option then stays among
    // the ordinary arguments and is not required.
    return {};
}

// Whether the arguments hold the option --NAME (alone or as --NAME=VALUE).
bool HasOption(const QStringList& arguments, const QString& name) {
    const QString option = QStringLiteral("--") + name;
    for (const QString& argument : arguments) {
        // The '=' belongs to the test so that a longer option is not taken for this one: --mqtt
        // and --mqtt=x match mqtt, --mqtt-x does not.
        if (argument == option || argument.startsWith(option + QLatin1Char('=')))
            return true;
    }
    return false;
}

// The arguments with {name} replaced by the sensor's name.
QStringList Named(const QStringList& arguments, const QString& name) {
    // Gives one entry for each argument, in the same order; OwnClientIds relies on the indices of
    // the two lists matching. Each argument is copied first because replace() changes the string
    // in place.
    QStringList named;
    for (const QString& argument : arguments)
        named << QString(argument).replace(kNamePlaceholder, name);
    return named;
}

} // namespace

const QStringList& ManySensorCommands() {
    // Serves both the check and the text of the usage error. A command added here may also need an
    // ending in OutSuffix and a place in StreamsFrames.
    static const QStringList commands{QStringLiteral("info"),   QStringLiteral("get"),
                                      QStringLiteral("send"),   QStringLiteral("verify"),
                                      QStringLiteral("hwinfo"), QStringLiteral("measure"),
                                      QStringLiteral("record"), QStringLiteral("guard")};
    return commands;
}

bool RunsOnManySensors(const QString& command) {
    return ManySensorCommands().contains(command);
}

bool StreamsFrames(const QString& command) {
    return command == QLatin1String("measure") || command == QLatin1String("record") ||
           command == QLatin1String("guard");
}

FanOutPlan PlanFanOut(const QString& command, const QStringList& arguments) {
    FanOutPlan plan;
    plan.command = command;
    plan.outSuffix = OutSuffix(command);
    // Set before the arguments are read, so that a --sensor-timeout among them still gives a
    // streaming command a limit.
    if (StreamsFrames(command))
        plan.limitMs = 0;
    // Keeps the first error: reading goes on after it, but later calls do not replace the message.
    auto fail = [&plan](const QString& why) {
        if (plan.error.isEmpty())
            plan.error = why;
    };
    // Returns before the other checks, so help can be had without a sensors file or with a command
    // that does not run on many sensors.
    if (arguments.contains(QStringLiteral("-h")) || arguments.contains(QStringLiteral("--help"))) {
        plan.help = true;
        return plan;
    }
    if (!RunsOnManySensors(command))
        fail(QStringLiteral("--sensors works with %1, not with %2.")
                 .arg(ManySensorCommands().join(QStringLiteral(", ")), command));
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            // The tail keeps the "--" itself, and nothing after it is read as an option of the
            // fan-out.
            plan.tail = arguments.mid(i);
            break;
        }
        // The value of --NAME VALUE or --NAME=VALUE when the argument is that option.
        auto value = [&](const char* name) -> std::optional<QString> {
            // In the two-argument form this moves i on, so the loop does not meet the value again.
            // A missing value gives an empty string instead of nullopt: the option still counts as
            // recognised and does not fall through to the sensor's arguments.
            const QString option = QStringLiteral("--") + QLatin1String(name);
            if (argument.startsWith(option + QLatin1Char('=')))
                return argument.mid(option.size() + 1);
            if (argument != option)
                return std::nullopt;
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("%1 needs a value.").arg(option));
                return QString();
            }
            return arguments[++i];
        };
        if (argument == QLatin1String("--json")) {
            plan.json = true;
        } else if (const auto file = value("sensors")) {
            plan.sensorsFile = *file;
        } else if (const auto limit = value("sensor-timeout")) {
            // Text that gives no number becomes 0 and is refused with zero itself. Otherwise 2.5
            // becomes 2500 ms, and a result under 100 ms is raised to 100, which also keeps a tiny
            // value from turning into 0, no limit.
            const double seconds = com232::DecimalValue(*limit, 3600).value_or(0);
            if (seconds <= 0)
                fail(QStringLiteral("--sensor-timeout takes seconds from 0.1 to 3600."));
            else
                plan.limitMs = qMax(100, static_cast<int>(seconds * 1000));
        } else if (const auto out = plan.outSuffix.isEmpty() ? std::nullopt : value("out")) {
            plan.out = *out;
        } else if (argument.startsWith(QLatin1String("--tcp")) ||
                   argument.startsWith(QLatin1String("--serial")) ||
                   argument.startsWith(QLatin1String("--baud"))) {
            // The message shows the part before '=', so --tcp=VALUE is reported as --tcp.
            fail(QStringLiteral("With --sensors the sensors file names each sensor's "
                                "connection: leave out %1.")
                     .arg(argument.section(QLatin1Char('='), 0, 0)));
        } else {
            plan.arguments << argument;
        }
    }
    // Tests the value, not the option's presence, so an empty --sensors= is refused too.
    if (plan.sensorsFile.isEmpty())
        fail(QStringLiteral("--sensors needs a sensors file."));
    if (!plan.outSuffix.isEmpty() && plan.out.isEmpty())
        fail(QStringLiteral("%1 --sensors needs --out FOLDER (each sensor's file is "
                            "FOLDER/NAME%2) or --out PATH with {name} in it.")
                 .arg(command, plan.outSuffix));
    return plan;
}

QString OutFolder(const FanOutPlan& plan) {
    return plan.out.contains(kNamePlaceholder) ? QString() : plan.out;
}

QString SensorOutPath(const FanOutPlan& plan, const QString& name) {
    if (plan.out.isEmpty())
        return {};
    // An empty folder here means that --out holds {name}. With the name a and the ending .ini,
    // x/{name}.cfg gives x/a.cfg, while the folder x gives x/a.ini.
    if (OutFolder(plan).isEmpty())
        return QString(plan.out).replace(kNamePlaceholder, name);
    return QDir(plan.out).filePath(name + plan.outSuffix);
}

// --client-id without {name}: the sensor's name appended, so that no two
// sensors' connections take each other's place at the broker.
QStringList OwnClientIds(QStringList arguments, const QStringList& given, const QString& name) {
    const QString option = QStringLiteral("--client-id");
    for (qsizetype i = 0; i < given.size(); ++i) {
        // The placeholder is looked for in given, the list before replacement, since it is already
        // gone from arguments. An ID with {name} differs by sensor as it is; a plain gw becomes
        // gw-a for sensor a.
        if (given[i].contains(kNamePlaceholder))
            continue;
        if (given[i] == option && i + 1 < given.size() && !given[i + 1].contains(kNamePlaceholder))
            arguments[i + 1] += QLatin1Char('-') + name;
        else if (given[i].startsWith(option + QLatin1Char('=')))
            arguments[i] += QLatin1Char('-') + name;
    }
    return arguments;
}

QStringList SensorArguments(const FanOutPlan& plan, const SensorEntry& sensor, bool childJson) {
    // Options are appended before the tail, because whatever follows "--" would be read as
    // positional. The tail gets {name} replaced but no client ID changes.
    QStringList arguments =
        QStringList{plan.command} +
        OwnClientIds(Named(plan.arguments, sensor.name), plan.arguments, sensor.name);
    if (!plan.out.isEmpty())
        arguments << QStringLiteral("--out") << SensorOutPath(plan, sensor.name);
    arguments << sensor.connectionOptions;
    if (childJson)
        arguments << QStringLiteral("--json");
    // send and guard keep the set a write replaces in the sensor's history
    // folder, named from the sensor's name.
    const bool namesSensor = HasOption(plan.arguments, QStringLiteral("mqtt")) ||
                             plan.command == QLatin1String("send") ||
                             plan.command == QLatin1String("guard");
    if (namesSensor && !HasOption(plan.arguments, QStringLiteral("sensor-name")))
        arguments << QStringLiteral("--sensor-name") << sensor.name;
    return arguments + Named(plan.tail, sensor.name);
}

} // namespace cli
