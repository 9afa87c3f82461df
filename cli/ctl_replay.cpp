// kalvoro3ctl measure --replay FILE [--speed X]: the frames of a record file
// printed as kalvoro3ctl measure prints live ones (text or --json), played
// through the session as a recording would take them. Needs no sensor.
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"

#include "measure/frame_text.h"
#include "publish/frame_message.h"
#include "session/replay.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace cli {

namespace {

constexpr qint64 kFlushEveryMs = 20;

// Writes the bytes to stdout, flushed when asked; false once the reader went
// away (a closed pipe ends the command quietly) or the write failed (told).
bool WriteFrames(const QByteArray& bytes, bool flush, bool& failed) {
    errno = 0;
    bool written = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout) ==
                   std::size_t(bytes.size());
    if (written && flush)
        written = std::fflush(stdout) == 0;
    if (written && !std::ferror(stdout))
        return true;
    if (errno != EPIPE) {
        PrintErr(QString::asprintf("Cannot write the frames: %s\n", std::strerror(errno)));
        failed = true;
    }
    return false;
}

} // namespace

bool NamesReplay(const QStringList& arguments) {
    for (const QString& argument : arguments)
        if (argument == QLatin1String("--replay") ||
            argument.startsWith(QLatin1String("--replay=")))
            return true;
    return false;
}

int RunReplay(const QStringList& arguments) {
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
    if (!ParseOrComplainWithoutLink(parser, arguments))
        return kUsageError;
    if (!parser.positionalArguments().isEmpty()) {
        PrintErr(QStringLiteral("measure --replay takes no further arguments.\n"));
        return kUsageError;
    }
    bool ok = false;
    const double speed = parser.value(QStringLiteral("speed")).toDouble(&ok);
    if (!ok || !std::isfinite(speed) || speed < 0) {
        PrintErr(QStringLiteral("--speed takes a number, 0 or more.\n"));
        return kUsageError;
    }
    const QString path = parser.value(QStringLiteral("replay"));

    ReportClosedPipeAsWriteError();
    CtlSession session(false);
    session::Replay replay(session.session());
    QString error;
    if (!replay.Open(path, &error)) {
        PrintErr(QStringLiteral("Cannot read %1: %2\n").arg(path, error));
        return kFileUnreadable;
    }
    replay.SetSpeed(speed);
    StopOnSignals(session);

    measure::FrameLineChars room;
    bool open = true;
    bool failed = false;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    session::Session& measurement = session.session();
    QObject::connect(&measurement, &session::Session::frameTaken, &measurement,
                     [&](const measure::MeasurementFrame& frame) {
                         // As measure flushes: a JSON reader gets each object at
                         // once, a text reader the lines at least every 20 ms.
                         const bool flush = JsonOutput() || sinceFlush.elapsed() >= kFlushEveryMs;
                         QByteArray line;
                         if (JsonOutput()) {
                             line = JsonLine(publish::FrameJson(frame));
                         } else {
                             const std::string_view text = measure::FrameLine(frame, room);
                             line = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
                         }
                         open = WriteFrames(line, flush, failed);
                         if (flush)
                             sinceFlush.restart();
                         if (!open || StopRequested())
                             session.flags().GoRunning = false;
                     });
    if (!StopRequested())
        replay.Run();
    if (open)
        WriteFrames({}, true, failed);
    return failed ? kFault : 0;
}

} // namespace cli
