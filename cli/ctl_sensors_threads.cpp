#include "cli/ctl_sensors_threads.h"

#include "link/stop_signals.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <exception>

namespace cli {

namespace {

struct SensorThread {
    std::unique_ptr<OutputChannel> out;
    std::unique_ptr<OutputChannel> err;
    std::unique_ptr<CommandContext> context;
    std::unique_ptr<QThread> thread;
    QTimer limit;
    QElapsedTimer clock;
    // Written by the thread, read once it has finished.
    int exitCode = -1;
    QString crash;
    // Decided on the main thread: how the run ended when it did not end by itself.
    SensorRun::End stoppedAs = SensorRun::End::Exited;
    qint64 stoppedAtMs = 0;
    qint64 endedAtMs = 0;
    bool done = false;
};

std::unique_ptr<OutputChannel> ChannelOf(const SensorThreadOptions& options, std::size_t sensor,
                                         bool errors) {
    std::unique_ptr<OutputChannel> channel;
    if (options.channel)
        channel = options.channel(sensor, errors);
    if (!channel)
        channel = std::make_unique<DiscardChannel>();
    return channel;
}

} // namespace

void SensorContexts::RequestStop() {
    for (CommandContext* context : contexts)
        context->stop().Request();
}

std::vector<SensorRun>
RunOnThreads(const std::vector<QStringList>& argumentLists, const SensorThreadOptions& options,
             SensorContexts& contexts,
             const std::function<int(CommandContext&, const QStringList&)>& runCommand) {
    QEventLoop loop;
    std::vector<std::unique_ptr<SensorThread>> sensors;
    int running = 0;
    // A sensor that has not ended by itself: its row says how it was stopped;
    // its command is asked to end (to finish its file first, when it has one).
    auto stop = [&options](SensorThread& sensor, SensorRun::End why, bool gently) {
        if (sensor.done || sensor.stoppedAs != SensorRun::End::Exited)
            return;
        sensor.limit.stop();
        sensor.stoppedAs = why;
        sensor.stoppedAtMs = sensor.clock.elapsed();
        if (gently && options.finishOnStop)
            sensor.context->stop().Request();
        else
            sensor.context->stop().Abandon();
    };
    for (std::size_t i = 0; i < argumentLists.size(); ++i) {
        auto sensor = std::make_unique<SensorThread>();
        SensorThread& s = *sensor;
        s.out = ChannelOf(options, i, false);
        s.err = ChannelOf(options, i, true);
        s.context = std::make_unique<CommandContext>(*s.out, *s.err);
        s.context->setLimitMs(options.limitMs);
        contexts.contexts.push_back(s.context.get());
        s.thread.reset(QThread::create([&s, arguments = argumentLists[i], &runCommand] {
            try {
                s.exitCode = runCommand(*s.context, arguments);
            } catch (const std::exception& e) {
                s.crash = QString::fromLocal8Bit(e.what());
            }
        }));
        // Named for ps -L and top -H: "sensor 0" is the file's first sensor.
        s.thread->setObjectName(QStringLiteral("sensor %1").arg(i));
        QObject::connect(s.thread.get(), &QThread::finished, &loop, [&s, &loop, &running] {
            s.done = true;
            s.endedAtMs = s.clock.elapsed();
            s.limit.stop();
            if (--running == 0)
                loop.quit();
        });
        s.limit.setSingleShot(true);
        s.limit.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
        QObject::connect(&s.limit, &QTimer::timeout, &loop, [&s, &loop, &options, stop] {
            stop(s, SensorRun::End::TimedOut, true);
            // One that finishes its file gets the grace, then its link is cut.
            if (options.finishOnStop)
                QTimer::singleShot(kStopGraceMs, &loop, [&s] { s.context->stop().Abandon(); });
        });
        sensors.push_back(std::move(sensor));
        ++running;
    }
    // The links of the commands still finishing their files after a stop
    // signal are cut after the grace, or at a second signal.
    QTimer grace;
    grace.setSingleShot(true);
    auto cutAll = [&sensors, stop] {
        for (const auto& sensor : sensors) {
            stop(*sensor, SensorRun::End::Stopped, false);
            sensor->context->stop().Abandon();
        }
    };
    QObject::connect(&grace, &QTimer::timeout, &loop, cutAll);
    bool signalled = false;
    com232::OnStopSignals(loop, [&] {
        if (!options.finishOnStop || std::exchange(signalled, true)) {
            cutAll();
            return;
        }
        // The first: every sensor finishes its file and its row tells how
        // its command ended.
        contexts.RequestStop();
        grace.start(kStopGraceMs);
    });
    for (const auto& sensor : sensors) {
        sensor->clock.start();
        if (options.limitMs > 0)
            sensor->limit.start(options.limitMs);
        sensor->thread->start();
    }
    if (running > 0)
        loop.exec();

    std::vector<SensorRun> runs;
    for (const auto& sensor : sensors) {
        sensor->thread->wait();
        SensorRun run;
        run.elapsedMs = sensor->endedAtMs;
        run.report = sensor->context->report();
        run.end = sensor->stoppedAs;
        if (run.end != SensorRun::End::Exited) {
            run.elapsedMs = sensor->stoppedAtMs;
        } else if (!sensor->crash.isEmpty()) {
            run.end = SensorRun::End::Crashed;
            run.report.lastMessage = sensor->crash;
        } else {
            run.exitCode = sensor->exitCode;
        }
        runs.push_back(std::move(run));
    }
    // The contexts end with their threads' records here.
    contexts.contexts.clear();
    return runs;
}

} // namespace cli
