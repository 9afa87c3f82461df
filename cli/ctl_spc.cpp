/*
 * Turns the --spc options into live statistics on a running measurement. AddSpcOptions declares
 * the options, SpcFromOptions reads them into an SpcChoice, and StartSpc applies that choice to
 * the session once it is connected. From then on the session's LiveQuality drives the output: its
 * alarmChanged signal runs a handler that prints through the command's context. StartSpc looks at
 * the choice's on but not at its ok, so a caller has to act on a usage error before it gets there.
 */
#include "cli/ctl_spc.h"

#include "cli/ctl_session.h"
#include "config/parameter_transfer.h"
#include "publish/alarm_message.h"
#include "session/live_quality.h"

#include <QDateTime>

namespace cli {

namespace {

const QString kSpc = QStringLiteral("spc");
const QString kBaseline = QStringLiteral("baseline");
const QString kWindow = QStringLiteral("window");
const QString kAlarmFrames = QStringLiteral("alarm-frames");

} // namespace

void AddSpcOptions(QCommandLineParser& parser) {
    using L = session::LiveStatisticsChoice;
    // A default-constructed choice supplies the defaults shown in the help. SpcFromOptions starts
    // from the same member values, so the help and the behaviour stay in step.
    const L defaults;
    parser.addOption({kSpc, QStringLiteral("Live statistics per taught colour with the drift "
                                           "alarm, printed on stderr (and with --json on stdout) "
                                           "as it begins and ends.")});
    parser.addOption({kBaseline,
                      QStringLiteral("--spc: the control limits from each colour's first N "
                                     "frames (%1 to %2, default %3).")
                          .arg(L::kMinBaseline)
                          .arg(L::kMaxBaseline)
                          .arg(defaults.baselineFrames),
                      QStringLiteral("N"), QString::number(defaults.baselineFrames)});
    parser.addOption({kWindow,
                      QStringLiteral("--spc: the figures over each colour's last N frames (%1 to "
                                     "%2, default %3).")
                          .arg(L::kMinWindow)
                          .arg(L::kMaxWindow)
                          .arg(defaults.windowFrames),
                      QStringLiteral("N"), QString::number(defaults.windowFrames)});
    parser.addOption({kAlarmFrames,
                      QStringLiteral("--spc: the alarm after M frames of a colour in a row beyond "
                                     "a limit, ended after M within (%1 to %2, default %3).")
                          .arg(L::kMinAlarm)
                          .arg(L::kMaxAlarm)
                          .arg(defaults.alarmFrames),
                      QStringLiteral("M"), QString::number(defaults.alarmFrames)});
}

SpcChoice SpcFromOptions(CommandContext& context, const QCommandLineParser& parser) {
    using L = session::LiveStatisticsChoice;
    SpcChoice choice;
    choice.on = parser.isSet(kSpc);
    // Leaves value at its default when the option is absent: isSet is false for an option that has
    // only its declared default. ok is cleared here and not set again, so a valid option cannot
    // hide an earlier bad one, and each bad option gets its own message.
    auto number = [&](const QString& name, int minimum, int maximum, int& value) {
        if (!parser.isSet(name))
            return;
        if (!choice.on) {
            context.PrintErr(QStringLiteral("--%1 needs --spc.\n").arg(name));
            choice.ok = false;
            return;
        }
        bool ok = false;
        const int read = parser.value(name).toInt(&ok);
        // Both limits are allowed. Text such as "abc" or "2.5", or a number too large for int,
        // makes toInt return 0 with ok false, so ok is tested as well as the range.
        if (!ok || read < minimum || read > maximum) {
            context.PrintErr(QStringLiteral("--%1 takes a whole number from %2 to %3.\n")
                                 .arg(name)
                                 .arg(minimum)
                                 .arg(maximum));
            choice.ok = false;
            return;
        }
        value = read;
    };
    number(kBaseline, L::kMinBaseline, L::kMaxBaseline, choice.live.baselineFrames);
    number(kWindow, L::kMinWindow, L::kMaxWindow, choice.live.windowFrames);
    number(kAlarmFrames, L::kMinAlarm, L::kMaxAlarm, choice.live.alarmFrames);
    return choice;
}

bool StartSpc(CtlSession& session, const SpcChoice& choice) {
    if (!choice.on)
        return true;
    session::Session& measurement = session.session();
    session.flags().LinkOk = true;
    // Only a result of 1 counts as success. On any other result the function leaves before the
    // settings are touched, so the statistics are not switched on over a model whose read failed.
    if (config::Get(session.link(), measurement.model(), config::Memory::Ram, 0, {}) != 1)
        return false;
    // The frame counts are stored before SetOn, so they are already in place when the statistics
    // start.
    measurement.settings().live = choice.live;
    session::LiveQuality& live = measurement.liveQuality();
    live.SetOn(true);
    CommandContext& context = session.context();
    // live is sender and context object at once: the connection ends with it, and the captured
    // reference to it stays valid in the handler. The context is captured by reference too and
    // must outlive the session.
    QObject::connect(&live, &session::LiveQuality::alarmChanged, &live,
                     [&context, &live](const quality::AlarmChange& change) {
                         const QDateTime now = QDateTime::currentDateTime();
                         if (context.json())
                             context.PrintJson(publish::AlarmChangeJson(change, now));
                         // The row count and the axis names are not part of change; they are read
                         // back from live while the handler runs.
                         context.PrintErr(publish::AlarmChangeText(change,
                                                                   live.alarm().framesInARow(),
                                                                   live.axisNames()) +
                                          QLatin1Char('\n'));
                     });
    return true;
}

} // namespace cli
