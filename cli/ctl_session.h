// One connection of kalvoro3ctl to the sensor: the measurement session the
// desktop program runs on (link, flags, model, latest frame, the GO and
// recording loops) and the reports printed through the command's context.
#pragma once

#include "cli/ctl_context.h"
#include "session/session.h"

#include <QObject>

#include <memory>

namespace cli {

class CtlSession {
public:
    // A stop abandoned on the context (a time limit, a second signal) cuts
    // the link: a wait on the sensor ends at once.
    CtlSession(CommandContext& context, bool verbose);

    // Opens the transport and runs the firmware handshake. False after a
    // reported fault (the report is out already).
    bool Connect(const com232::ComSettings& settings);

    // From a stop request on (SIGINT or SIGTERM, through the context), the
    // session's GoRunning is cleared in the event pass that sees it: the GO
    // and record loops end inside their waits, as STOP ends them.
    void StopOnRequest();
    bool stopRequested() const { return context_.stop().requested(); }

    // Between two steps of a write to the sensor: after a stop request (a
    // signal) the next step is not taken; then true, and left (what the
    // sensor holds now) is said.
    bool StoppedBeforeStep(const QString& left);
    // After the step that writes (done: it worked): tells a stop that came
    // during it: the step was finished first, or, cut by a second signal,
    // what to do about a write that may be partial.
    void TellStopDuringStep(const QString& step, bool done);

    CommandContext& context() { return context_; }
    session::Session& session() { return session_; }
    com232::Com232& link() { return session_.link(); }
    com232::SharedFlags& flags() { return session_.flags(); }
    int faults() const { return faults_; }

private:
    CommandContext& context_;
    session::Session session_;
    int faults_ = 0;
    std::unique_ptr<StopWatcher> abandonWatch_;
    std::unique_ptr<StopWatcher> stopWatch_;
};

// True for a file that exists but is no terminal (/dev/null, a plain file).
bool IsNonSerialFile(const QString& device);

// A write to a closed pipe then fails with EPIPE on every transport instead
// of ending the process by signal where the platform has SIGPIPE (Qt's TCP
// socket already ignores it for the whole process; the serial port does not).
void ReportClosedPipeAsWriteError();

} // namespace cli
