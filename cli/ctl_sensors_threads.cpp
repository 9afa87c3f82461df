#include "cli/ctl_sensors_threads.h"

#include "cli/ctl_output.h"
#include "link/stop_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace cli {

namespace {

// What a sensor's thread leaves behind; shared with the thread, which may
// outlive the run when it was left running.
struct ThreadOutcome {
    CapturedOutput output;
    std::atomic<int> exitCode = -1;
};

struct SensorThread {
    std::shared_ptr<ThreadOutcome> outcome = std::make_shared<ThreadOutcome>();
    std::unique_ptr<QThread> thread;
    QTimer limit;
    QElapsedTimer clock;
    SensorRun run;
    bool done = false;
};

} // namespace

FanOutRuns RunOnThreads(const std::vector<QStringList>& argumentLists, int limitMs,
                        const std::function<int(const QStringList&)>& runCommand) {
    static int argc = 1;
    static char name[] = "kalvoro3ctl";
    static char* argv[] = {name, nullptr};
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    QEventLoop loop;
    std::vector<std::unique_ptr<SensorThread>> sensors;
    int running = 0;
    // The end of a sensor's run: by itself (end already Exited), at its limit
    // or by a stop signal.
    auto finish = [&loop, &running](SensorThread& sensor, SensorRun::End end) {
        if (std::exchange(sensor.done, true))
            return;
        sensor.limit.stop();
        sensor.run.end = end;
        sensor.run.elapsedMs = sensor.clock.elapsed();
        sensor.run.exitCode = sensor.outcome->exitCode;
        sensor.run.out = sensor.outcome->output.out();
        sensor.run.err = sensor.outcome->output.err();
        if (--running == 0)
            loop.quit();
    };
    for (const QStringList& arguments : argumentLists) {
        auto sensor = std::make_unique<SensorThread>();
        SensorThread& s = *sensor;
        s.thread.reset(QThread::create([outcome = s.outcome, arguments, runCommand] {
            CaptureOutputOfThisThread(&outcome->output);
            outcome->exitCode = runCommand(arguments);
            CaptureOutputOfThisThread(nullptr);
        }));
        // Named for ps -L and top -H: "sensor 0" is the file's first sensor.
        s.thread->setObjectName(QStringLiteral("sensor %1").arg(sensors.size()));
        QObject::connect(s.thread.get(), &QThread::finished, &loop,
                         [&s, finish] { finish(s, SensorRun::End::Exited); });
        s.limit.setSingleShot(true);
        s.limit.setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
        QObject::connect(&s.limit, &QTimer::timeout, &loop,
                         [&s, finish] { finish(s, SensorRun::End::TimedOut); });
        sensors.push_back(std::move(sensor));
        ++running;
    }
    for (const auto& sensor : sensors) {
        sensor->clock.start();
        if (limitMs > 0)
            sensor->limit.start(limitMs);
        sensor->thread->start();
    }
    // Ctrl-C or SIGTERM ends the run at once; the rows of the sensors still
    // at work say they were stopped.
    com232::OnStopSignals(loop, [&sensors, finish] {
        for (const auto& sensor : sensors)
            finish(*sensor, SensorRun::End::Stopped);
    });
    if (running > 0)
        loop.exec();

    FanOutRuns result;
    for (const auto& sensor : sensors) {
        result.runs.push_back(sensor->run);
        if (sensor->thread->isFinished()) {
            sensor->thread->wait();
            continue;
        }
        // Still at work: the thread object and the application stay as they
        // are until the process ends (the thread holds its outcome itself).
        result.threadsLeftRunning = true;
        (void)sensor->thread.release();
    }
    if (result.threadsLeftRunning)
        (void)application.release();
    return result;
}

} // namespace cli
