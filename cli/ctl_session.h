// One connection of kalvoro3ctl to the sensor: the measurement session the
// desktop program runs on (link, flags, model, latest frame, the GO and
// recording loops) and the reports printed on stderr.
#pragma once

#include "session/session.h"

#include <QObject>

namespace cli {

class CtlSession {
public:
    explicit CtlSession(bool verbose);

    // Opens the transport and runs the firmware handshake. False after a
    // reported fault (the report is on stderr already).
    bool Connect(const com232::ComSettings& settings);

    session::Session& session() { return session_; }
    com232::Com232& link() { return session_.link(); }
    com232::SharedFlags& flags() { return session_.flags(); }
    int faults() const { return faults_; }

private:
    session::Session session_;
    int faults_ = 0;
};

// Text that came from the sensor, fit for a terminal: control characters
// other than line feed and tab (escape sequences could take over the
// terminal) become '?'.
QByteArray TerminalSafe(QByteArray text);
// The text on stderr, terminal-safe, at once; with --json collected for the
// one error object printed at the end (cli/ctl_json.h). Every text of
// kalvoro3ctl for stderr goes through here.
void PrintErr(const QString& text);

// True for a file that exists but is no terminal (/dev/null, a plain file).
bool IsNonSerialFile(const QString& device);

// From SIGINT or SIGTERM on (link/stop_signals.h), StopRequested() is true
// and the session's GoRunning is cleared in the event pass that sees the
// signal: the GO and record loops end inside their waits, as STOP ends them.
// Once per process, for the session of the command.
void StopOnSignals(CtlSession& session);
bool StopRequested();

// A write to a closed pipe then fails with EPIPE on every transport instead
// of ending the process by signal where the platform has SIGPIPE (Qt's TCP
// socket already ignores it for the whole process; the serial port does not).
void ReportClosedPipeAsWriteError();

} // namespace cli
