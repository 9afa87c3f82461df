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
    // Why the last write failed, in the system's words.
    virtual QString failure() const { return {}; }
    // Whether a person watches this channel (a terminal).
    virtual bool isTerminal() const { return false; }
};

// A stream of the process: stdout or stderr.
class StreamChannel : public OutputChannel {
public:
    explicit StreamChannel(std::FILE* stream) : stream_(stream) {}
    WriteResult Write(QByteArrayView bytes, bool flush) override;
    QString failure() const override { return failure_; }
    bool isTerminal() const override;

private:
    std::FILE* stream_;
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

    // How SIGINT and SIGTERM reach this context's stop, set by its owner; a
    // command whose loops end on them calls ListenForStopSignals once. A
    // command that does not, keeps the signals' default (the end of it).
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
    // The end of a command: with --json the collected messages go to stderr
    // as one object {"error": TEXT, "exit": CODE, "schema"} ({"warning": ...} after a
    // success; nothing when there were none, as for a verify that found
    // differences: its result is on stdout). Returns exitCode.
    int FinishOutput(int exitCode);

    const CommandReport& report() const { return report_; }
    void NoteBrokerFault() { report_.brokerFault = true; }

private:
    void NoteText(QByteArrayView bytes);

    OutputChannel& out_;
    OutputChannel& err_;
    bool json_ = false;
    int limitMs_ = 0;
    StopRequest stop_;
    std::function<void()> stopSignalHook_;
    bool listening_ = false;
    QString errorText_;
    CommandReport report_;
};

// Text that came from the sensor, fit for a terminal: control characters
// other than line feed and tab (escape sequences could take over the
// terminal) become '?'.
QByteArray TerminalSafe(QByteArray text);

} // namespace cli
