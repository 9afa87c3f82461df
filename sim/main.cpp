// kalvoro3-sim: a simulated KALVORO3 colour sensor for demos and tests.
#include "sim/eeprom_file.h"
#include "sim/exit_watch.h"
#include "sim/options.h"
#include "sim/pty_port.h"
#include "sim/tcp_listener.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

// Options come first, then the EEPROM contents, the order handler and the context that both ports
// share. The ports open last, so no request can arrive before the handler, fault plan and log are
// ready. A setup failure returns 1; a stop during option parsing returns the code ParseOptions
// chose.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    int exitCode = 0;
    QString message;
    const auto options = sim::ParseOptions(app.arguments(), &message, &exitCode);
    if (!options) {
        // Help and version text carry exit code 0 and go to stdout; error text goes to stderr.
        std::fprintf(exitCode == 0 ? stdout : stderr, "%s\n", qPrintable(message));
        return exitCode;
    }
    auto fail = [](const QString& text) {
        std::fprintf(stderr, "kalvoro3-sim: %s\n", qPrintable(text));
        return 1;
    };

    sim::SensorMemory eeprom = sim::FactoryMemory();
    QString error;
    if (!options->eepromPath.isEmpty() &&
        !sim::LoadOrCreateEeprom(options->eepromPath, eeprom, &error))
        return fail(QStringLiteral("EEPROM file %1: %2").arg(options->eepromPath, error));

    sim::OrderHandler handler(
        {options->firmware.toStdString(), options->accessValue, options->seed}, eeprom,
        sim::Scenario(options->seed, options->holdFrames, options->colourChanges));
    // Set before a port opens, because the hardware record reports the rate from this index.
    handler.State().baudIndex = options->baudIndex;
    handler.SetStoreChangesWord(options->storeChangesWord);
    if (!options->eepromPath.isEmpty()) {
        // The path is copied into the writer. A failed save is reported on stderr, but the order
        // that caused it still succeeds.
        handler.SetEepromWriter([path = options->eepromPath](const sim::SensorMemory& memory) {
            QString writeError;
            if (!sim::SaveEeprom(path, memory, &writeError))
                std::fprintf(stderr, "kalvoro3-sim: cannot write EEPROM file: %s\n",
                             qPrintable(writeError));
        });
    }
    sim::FaultInjector faults(options->fault);
    sim::OrderLog log;
    log.SetVerbose(options->verbose);
    if (!log.Open(options->orderLogPath))
        return fail(QStringLiteral("cannot open order log %1").arg(options->orderLogPath));

    sim::ExitWatch exitWatch(options->exitOnStdinEof);
    std::unique_ptr<sim::PtyPort> pty;
    std::unique_ptr<sim::TcpListener> tcp;
    sim::SensorContext context{handler, faults, log, options->triggerRateHz, {}};
    // pty and tcp are still null here. Captured by reference, they are seen once created below,
    // and the tests skip a port that is not served.
    context.changeBaud = [&handler, &pty, &tcp, paced = options->paceTcp](int index) {
        handler.State().baudIndex = index;
        if (pty)
            pty->ApplyBaud(index);
        if (tcp && paced)
            tcp->PaceAtBaud(index);
    };

    if (options->tcp) {
        tcp = std::make_unique<sim::TcpListener>(context);
        if (options->paceTcp)
            tcp->PaceAtBaud(options->baudIndex);
        if (!tcp->Listen(options->port, &error))
            return fail(
                QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(options->port).arg(error));
        std::printf("tcp 127.0.0.1:%u\n", static_cast<unsigned>(tcp->Port()));
    }
    if (options->pty) {
        pty = std::make_unique<sim::PtyPort>(context);
        if (!pty->Open(options->baudIndex, &error))
            return fail(QStringLiteral("cannot create pty: %1").arg(error));
        std::printf("pty %s\n", qPrintable(pty->SlavePath()));
    }
    std::printf("ready\n");
    // stdout is block-buffered on a pipe, so without the flush a program waiting for "ready" would
    // see nothing while the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
