#include "cli/ctl_session.h"

#include "cli/ctl_json.h"
#include "cli/ctl_output.h"
#include "link/stop_signals.h"

#include <QAbstractEventDispatcher>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <utility>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace cli {

namespace {
// Set in the event loop, never in a signal handler.
bool gStopRequested = false;
} // namespace

void PrintErr(const QString& text) {
    if (JsonOutput()) {
        CollectErrorText(QString::fromLocal8Bit(TerminalSafe(text.toLocal8Bit())));
        return;
    }
    WriteErr(TerminalSafe(text.toLocal8Bit()));
}

QByteArray TerminalSafe(QByteArray text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F)
            c = '?';
    }
    return text;
}

bool IsNonSerialFile(const QString& device) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false; // missing or not allowed: the link's report says so
    const bool terminal = ::isatty(fd) != 0;
    ::close(fd);
    return !terminal;
#else
    Q_UNUSED(device);
    return false;
#endif
}

bool StopRequested() {
    return gStopRequested;
}

void StopOnSignals(CtlSession& session) {
    com232::Com232& link = session.link();
    com232::SharedFlags& flags = session.flags();
    com232::OnStopSignals(link, [&link, &flags] {
        flags.GoRunning = false;
        if (std::exchange(gStopRequested, true))
            return;
        // A loop that starts after the signal (the triggered recording sets
        // GoRunning once the sensor took its start order) is stopped in its
        // first wait: the flag is cleared again whenever a wait goes to sleep.
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &link,
                         [&flags] { flags.GoRunning = false; });
    });
}

void ReportClosedPipeAsWriteError() {
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

CtlSession::CtlSession(bool verbose) {
    com232::Com232& link_ = session_.link();
    // The link is the context: the connections end with it.
    QObject::connect(&link_, &com232::Com232::linkErrorReported, &link_,
                     [this](const QString& message) {
                         ++faults_;
                         PrintErr(message + QStringLiteral("\n"));
                     });
    if (verbose) {
        QObject::connect(&link_, &com232::Com232::statusBoxAppended, &link_,
                         [](const QString& text) { PrintErr(text); });
    }
}

bool CtlSession::Connect(const com232::ComSettings& settings) {
    const int before = faults_;
    com232::Com232& link = session_.link();
    // The link's report names no target: the plain line after it says which
    // one failed and why.
    QString explanation;
    const auto failed =
        QObject::connect(&link, &com232::Com232::connectFailed, &link,
                         [&explanation](const QString& text) { explanation = text; });
    link.TryToConnect(settings);
    QObject::disconnect(failed);
    if (faults_ == before && link.openResult() >= 0)
        return true;
    // A device that is something other than a serial port: the link would
    // only say its baud rate is invalid.
    if (settings.protocol != com232::TcpIp && IsNonSerialFile(settings.serialDevice))
        PrintErr(QStringLiteral("%1 is not a serial port.\n").arg(settings.serialDevice));
    else if (!explanation.isEmpty())
        PrintErr(explanation + QStringLiteral("\n"));
    else // connected, but the read after the connect failed
        PrintErr(com232::ConnectFailureText(settings, com232::ConnectStage::Open) +
                 QStringLiteral("\n"));
    return false;
}

} // namespace cli
