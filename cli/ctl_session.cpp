#include "cli/ctl_session.h"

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

void CtlSession::StopOnRequest() {
    if (stopWatch_)
        return;
    context_.ListenForStopSignals();
    com232::Com232& link = session_.link();
    com232::SharedFlags& flags = session_.flags();
    stopWatch_ = context_.stop().OnRequest(link, [&link, &flags] {
        flags.GoRunning = false;
        // A loop that starts after the stop (the triggered recording sets
        // GoRunning once the sensor took its start order) is stopped in its
        // first wait: the flag is cleared again whenever a wait goes to sleep.
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &link,
                         [&flags] { flags.GoRunning = false; });
    });
}

bool CtlSession::StoppedBeforeStep(const QString& left) {
    if (!context_.stop().requested())
        return false;
    context_.PrintErr(QStringLiteral("Stopped by a signal: %1\n").arg(left));
    return true;
}

void CtlSession::TellStopDuringStep(const QString& step, bool done) {
    if (!context_.stop().requested())
        return;
    if (done)
        context_.PrintErr(
            QStringLiteral("A stop signal came during the %1: it was finished first.\n").arg(step));
    else if (context_.stop().abandoned())
        context_.PrintErr(QStringLiteral("Stopped by a second signal during the %1: the sensor may "
                                         "hold part of it; run the command again.\n")
                              .arg(step));
}

void ReportClosedPipeAsWriteError() {
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

CtlSession::CtlSession(CommandContext& context, bool verbose) : context_(context) {
    com232::Com232& link_ = session_.link();
    abandonWatch_ = context_.stop().OnAbandon(link_, [&link_] { link_.Abandon(); });
    // The link is the context: the connections end with it.
    QObject::connect(&link_, &com232::Com232::linkErrorReported, &link_,
                     [this](const QString& message) {
                         ++faults_;
                         context_.PrintErr(message + QStringLiteral("\n"));
                     });
    if (verbose) {
        QObject::connect(&link_, &com232::Com232::statusBoxAppended, &link_,
                         [this](const QString& text) { context_.PrintErr(text); });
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
        context_.PrintErr(QStringLiteral("%1 is not a serial port.\n").arg(settings.serialDevice));
    else if (!explanation.isEmpty())
        context_.PrintErr(explanation + QStringLiteral("\n"));
    else // connected, but the read after the connect failed
        context_.PrintErr(com232::ConnectFailureText(settings, com232::ConnectStage::Open) +
                          QStringLiteral("\n"));
    return false;
}

} // namespace cli
