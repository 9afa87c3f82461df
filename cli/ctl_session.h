// One connection of kalvoro3ctl to the sensor: the link, its shared flags and
// the reports printed on stderr.
#pragma once

#include "link/com232.h"

#include <QObject>

namespace cli {

class CtlSession {
public:
    explicit CtlSession(bool verbose);

    // Opens the transport and runs the firmware handshake. False after a
    // reported fault (the report is on stderr already).
    bool Connect(const com232::ComSettings& settings);

    com232::Com232& link() { return link_; }
    com232::SharedFlags& flags() { return flags_; }
    int faults() const { return faults_; }

private:
    com232::SharedFlags flags_;
    com232::Com232 link_;
    int faults_ = 0;
};

// Text that came from the sensor, fit for a terminal: control characters
// other than line feed and tab (escape sequences could take over the
// terminal) become '?'.
QByteArray TerminalSafe(QByteArray text);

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
