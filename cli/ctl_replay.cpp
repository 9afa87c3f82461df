// kalvoro3ctl measure --replay FILE [--speed X]: the frames of a record file
// printed as kalvoro3ctl measure prints live ones (text or --json), played
// through the session as a recording would take them. Needs no sensor.
#include "cli/ctl_commands.h"
#include "cli/ctl_frame_printer.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"

#include "session/replay.h"

#include <QCommandLineParser>
#include <cmath>

namespace cli {

// Plays a record file through a session and prints its frames as measure prints live ones.
// NamesReplay looks at the raw arguments, so it needs no parser and accepts both the separate and
// the "=" form of the option. RunReplay checks the options, opens the file in a session::Replay
// and runs it. The frames come back through the session's frameTaken signal to a FramePrinter, and
// that handler ends the run by clearing GoRunning.
bool NamesReplay(const QStringList& arguments) {
    for (const QString& argument : arguments)
        if (argument == QLatin1String("--replay") ||
            argument.startsWith(QLatin1String("--replay=")))
            return true;
    return false;
}

int RunReplay(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print the frames of a record file as measure prints live frames (the "
                       "raw words, which a record line does not carry, are 0), without a "
                       "sensor: as fast as possible, or with --speed at the file's own pace "
                       "from its time column times X (1: as recorded, 2: twice as fast)."));
    parser.addOption({QStringLiteral("replay"), QStringLiteral("The record file to play."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("speed"),
                      QStringLiteral("Pace: 0 (default) as fast as possible, X > 0 the file's "
                                     "pace times X."),
                      QStringLiteral("X"), QStringLiteral("0")});
    if (const auto end = ParseOrComplainWithoutLink(context, parser, arguments))
        return *end;
    if (!parser.positionalArguments().isEmpty()) {
        context.PrintErr(QStringLiteral("measure --replay takes no further arguments.\n"));
        return kUsageError;
    }
    bool ok = false;
    const double speed = parser.value(QStringLiteral("speed")).toDouble(&ok);
    if (!ok || !std::isfinite(speed) || speed < 0) {
        context.PrintErr(QStringLiteral("--speed takes a number, 0 or more.\n"));
        return kUsageError;
    }
    const QString path = parser.value(QStringLiteral("replay"));

    ReportClosedPipeAsWriteError();
    CtlSession session(context, false);
    session::Replay replay(session.session());
    QString error;
    if (!replay.Open(path, &error)) {
        context.PrintErr(QStringLiteral("Cannot read %1: %2\n").arg(path, error));
        return kFileUnreadable;
    }
    replay.SetSpeed(speed);
    session.StopOnRequest();

    FramePrinter printer(context, false);
    session::Session& measurement = session.session();
    QObject::connect(&measurement, &session::Session::frameTaken, &measurement,
                     [&](const measure::MeasurementFrame& frame) {
                         // Print stands first in the condition, so a frame that arrives together
                         // with a stop request is still printed before the run ends.
                         if (printer.Print(frame, measurement.frameStamp()) !=
                                 WriteResult::Written ||
                             session.stopRequested())
                             session.flags().GoRunning = false;
                     });
    if (!session.stopRequested())
        replay.Run();
    // Only a failed write becomes kFault. A run ended by a stop request, or by another result than
    // Written or Failed, exits with 0.
    return printer.Finish() == WriteResult::Failed ? kFault : 0;
}

} // namespace cli
