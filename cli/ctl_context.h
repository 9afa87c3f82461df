// What one command of kalvoro3ctl runs with: where its results and messages
// go, whether --json is on, its stop request and its time limit. Every
// command gets its own context; with --sensors each sensor's command runs on
// a thread of its own with a context of its own, so nothing a command does
// reaches another's output or stop.
#pragma once

#include "cli/ctl_stop.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdio>
#include <functional>

namespace cli {

enum class WriteResult {
    Written,
    ReaderGone, // a closed pipe: the reader went away (as with "| head -1")
    Failed,
};

// Where a command's bytes go.
class OutputChannel {
public:
    virtual ~OutputChannel() = default;
    // Writes the bytes; flush: hands them on now rather than when it suits.
    virtual WriteResult Write(QByteArrayView bytes, bool flush) = 0;
    // Hands on what waits in the channel (a channel that keeps nothing has
    // nothing to do).
    virtual WriteResult FlushPending() { return WriteResult::Written; }
    // Why the last write failed, in the system's words.
    virtual QString failure() const { return {}; }
    // Whether a person watches this channel (a terminal).
    virtual bool isTerminal() const { return false; }
    // Whether its reader is known to have gone away before the next write.
    virtual bool readerGone() const { return false; }
};

// A stream of the process: stdout or stderr. Bytes not flushed wait in the
// channel; a reader that never reads keeps a write only until a stop signal
// (cli/ctl_stream_write.h). After a failed write the channel takes nothing.
class StreamChannel : public OutputChannel {
public:
    explicit StreamChannel(std::FILE* stream) : stream_(stream) {}
    ~StreamChannel() override;
    StreamChannel(const StreamChannel&) = delete;
    StreamChannel& operator=(const StreamChannel&) = delete;
    WriteResult Write(QByteArrayView bytes, bool flush) override;
    WriteResult FlushPending() override { return Write({}, true); }
    QString failure() const override { return failure_; }
    bool isTerminal() const override;
    bool readerGone() const override;

private:
    std::FILE* stream_;
    QByteArray pending_;
    WriteResult state_ = WriteResult::Written;
    QString failure_;
};

// Bytes nobody reads (what a sensor's command prints that the table of the
// run does not show).
class DiscardChannel : public OutputChannel {
public:
    WriteResult Write(QByteArrayView, bool) override { return WriteResult::Written; }
};

// What a command leaves for a table of results: taken as the command writes
// it, never read back from its text.
struct CommandReport {
    // The last JSON document it printed, and how many it printed.
    QJsonObject document;
    int documents = 0;
    // The first line of text it printed (not blank), and whether it printed any.
    QString firstLine;
    bool printedText = false;
    // The last line of its messages (not blank), in plain text also with --json.
    QString lastMessage;
    // Its exit code 1 says that it found differences (a dry run that would
    // change words), not that it failed.
    bool differs = false;
    // Its messages whole, their lines (not blank) joined by blanks, the last
    // kMessagesKept characters: the cause before the advice ("TIMEOUT! NO
    // DATA RECEIVED! ... TRY TO CONNECT AGAIN!").
    QString messages;
    static constexpr qsizetype kMessagesKept = 1000;
    // It ended because the MQTT broker could not be used (not the sensor).
    bool brokerFault = false;
};

class CommandContext {
public:
    CommandContext(OutputChannel& out, OutputChannel& err) : out_(out), err_(err) {}
    CommandContext(const CommandContext&) = delete;
    CommandContext& operator=(const CommandContext&) = delete;

    // --json: results as JSON objects, messages collected into one JSON
    // object at the end.
    bool json() const { return json_; }
    void setJson(bool on) { json_ = on; }

    StopRequest& stop() { return stop_; }

    // The time the command's owner gives it before it is stopped; 0: none.
    int limitMs() const { return limitMs_; }
    void setLimitMs(int ms) { limitMs_ = ms; }

    // How SIGINT, SIGTERM and SIGHUP reach this context's stop, set by its
    // owner, who also calls ListenForStopSignals (once is enough: later calls
    // add nothing).
    void setStopSignalHook(std::function<void()> hook) { stopSignalHook_ = std::move(hook); }
    void ListenForStopSignals();

    // The command's result bytes, flushed (or when flush is false, as the
    // channel sees fit).
    WriteResult Write(QByteArrayView bytes, bool flush);
    // Write, flushed; false when it failed.
    bool WriteOut(QByteArrayView bytes);
    // Bytes for stderr as they are (a terminal's progress line).
    void WriteErr(QByteArrayView bytes);
    OutputChannel& out() { return out_; }
    OutputChannel& err() { return err_; }

    // One JSON object on a line of the result output, with the schema number
    // (publish/json_schema.h). False when the write failed.
    bool PrintJson(const QJsonObject& object);
    // A message for stderr, terminal-safe, at once; with --json collected for
    // the one error object FinishOutput prints. Every message of a command
    // goes through here.
    void PrintErr(const QString& text);
    // A note for stderr that is no fault and no warning (the totals of a
    // publishing run): as it is, or with --json at once as one object
    // {"note": TEXT, "schema"}.
    void PrintNote(const QString& text);
    // The end of a command: what waits in the output is flushed; a result
    // that could not be written (a full disk, /dev/full; not a reader that
    // went away) is told with the reason and turns a success into exit
    // code 1. With --json the collected messages go to stderr
    // as one object {"error": TEXT, "exit": CODE, "schema"} ({"warning": ...} after a
    // success; nothing when there were none, as for a verify that found
    // differences: its result is on stdout). Returns exitCode.
    int FinishOutput(int exitCode);

    // An exit code that tells a result (verify and diff: "they differ"),
    // not a fault: with --json its messages come as a warning.
    void setResultExitCode(int code) { resultExitCode_ = code; }

    // "WHAT: REASON" on stderr for a result that could not be written, once
    // a command: the first report names what was lost.
    void ReportOutputFailure(const QString& what);

    const CommandReport& report() const { return report_; }
    // The command found differences: its exit code 1 says so.
    void NoteDiffers() { report_.differs = true; }
    void NoteBrokerFault() { report_.brokerFault = true; }

private:
    void NoteText(QByteArrayView bytes);
    WriteResult NoteResult(WriteResult result);

    OutputChannel& out_;
    OutputChannel& err_;
    bool json_ = false;
    int limitMs_ = 0;
    StopRequest stop_;
    std::function<void()> stopSignalHook_;
    bool listening_ = false;
    QString errorText_;
    bool outFailed_ = false;
    int resultExitCode_ = 0;
    bool outFailTold_ = false;
    CommandReport report_;
};

// Text that came from the sensor, fit for a terminal: control characters
// other than line feed and tab (escape sequences could take over the
// terminal) become '?'.
QByteArray TerminalSafe(QByteArray text);

} // namespace cli
