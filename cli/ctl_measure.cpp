// kalvoro3ctl info and measure.
#include "cli/ctl_commands.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace cli {

namespace {

constexpr int kUsageError = 2;
constexpr int kFrameWords = 14;
constexpr qint64 kFlushEveryMs = 20;

// Sleeps in an event loop so that the link's notifications are still served.
void PauseKeepingEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int RunInfo(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Connect and print the firmware version."));
    ConnectionChoice choice;
    if (!ParseOrComplain(parser, arguments, choice))
        return kUsageError;
    CtlSession session(parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return 1;
    std::printf("%s\n", session.link().FirmwareVersion.constData());
    return 0;
}

int RunMeasure(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print measurement frames, one line a frame: RED GREEN BLUE X/s Y/i "
                       "INT/M deltaC COLOR GROUP TRIGGER TEMP rawRED rawGREEN rawBLUE."));
    parser.addOption({QStringLiteral("count"),
                      QStringLiteral("Number of frames; 0 (default) runs until interrupted."),
                      QStringLiteral("N"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("interval"),
                      QStringLiteral("Pause between two frames in milliseconds (default 0: as "
                                     "fast as the sensor answers)."),
                      QStringLiteral("MS"), QStringLiteral("0")});
    ConnectionChoice choice;
    if (!ParseOrComplain(parser, arguments, choice))
        return kUsageError;
    bool intervalOk = false;
    const int intervalMs = parser.value(QStringLiteral("interval")).toInt(&intervalOk);
    if (!intervalOk || intervalMs < 0) {
        std::fprintf(stderr, "--interval takes a whole number of milliseconds.\n");
        return kUsageError;
    }
    bool ok = false;
    const long long count = parser.value(QStringLiteral("count")).toLongLong(&ok);
    if (!ok || count < 0) {
        std::fprintf(stderr, "--count takes a whole number of frames.\n");
        return kUsageError;
    }

    InstallStopHandler();
    CtlSession session(parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return 1;
    auto& link = session.link();
    auto& flags = session.flags();
    flags.GoRunning = true;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    for (long long n = 0; (count == 0 || n < count) && !StopRequested(); ++n) {
        if (link.Exchange(link.BuildRequest(com232::Order::Measure, 0, 0)) != 1)
            return 1;
        com232::CopyToFrameWords(link.buffers);
        const auto& w = link.buffers.FrameWords;
        char line[160];
        int used = 0;
        for (int i = 0; i < kFrameWords; ++i) {
            // delta C (word 6) is signed on the wire.
            const int value = i == 6 ? static_cast<int>(static_cast<std::int16_t>(w[i])) : w[i];
            used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used),
                                  i + 1 < kFrameWords ? "%d\t" : "%d\n", value);
        }
        std::fwrite(line, 1, static_cast<std::size_t>(used), stdout);
        // Readers downstream see the frames at least every 20 ms without a
        // system call per frame at full speed.
        if (intervalMs > 0 || sinceFlush.elapsed() >= kFlushEveryMs) {
            std::fflush(stdout);
            sinceFlush.restart();
        }
        if (intervalMs > 0)
            PauseKeepingEvents(intervalMs);
    }
    flags.GoRunning = false;
    std::fflush(stdout);
    return 0;
}

} // namespace cli
