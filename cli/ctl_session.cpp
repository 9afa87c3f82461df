#include "cli/ctl_session.h"

#include <csignal>
#include <cstdio>

namespace cli {

namespace {
volatile std::sig_atomic_t gStop = 0;
extern "C" void OnStopSignal(int) { gStop = 1; }

void PrintErr(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}
} // namespace

bool StopRequested() { return gStop != 0; }

void InstallStopHandler() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

void ReportClosedPipeAsWriteError() {
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

CtlSession::CtlSession(bool verbose) : link_(flags_) {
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
    link_.TryToConnect(settings);
    return faults_ == before && link_.openResult() >= 0;
}

} // namespace cli
