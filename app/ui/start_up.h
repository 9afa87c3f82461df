// The start-up of kalvoro3-scope from its command line, shared with the
// bench's driver of the same program: the connection options, the settings
// folder, GO or a counted recording right after the start-up connect, and the
// run of the shell from start-up to shutdown.
#pragma once

#include "app/ui/shell.h"

#include <QString>
#include <functional>
#include <optional>

class QCommandLineParser;

namespace app {

// --record COUNT:INTERVAL:FILE: a counted recording of COUNT frames, one
// every INTERVAL seconds, into FILE.
struct CommandLineRecording {
    int count = 0;
    double interval = 0;
    QString file;
};

// What the command line asks of this run.
struct StartUp {
    StartOptions shell;
    bool go = false;
    std::optional<CommandLineRecording> record;
    QString review; // --review FILE: a record file into the review panel
    QString replay; // --replay FILE: a record file played through the live views
};

// The application's name, organisation (they name the user's settings
// folder) and version ("(KALVORO3-Scope V4.0)" after the name for --version).
void NameApplication(const QString& name);

// Adds --tcp, --serial, --baud, --settings-dir, --go, --record, --review and
// --replay.
void AddStartUpOptions(QCommandLineParser& parser);

// Reads the options AddStartUpOptions added; a wrong value is printed to
// stderr and gives no StartUp (the program then exits with code 2).
std::optional<StartUp> ReadStartUpOptions(const QCommandLineParser& parser);

// Builds the shell with the real popups, runs its start-up (one connect
// attempt), queues GO or the recording when the link is up, calls started
// (when given) with the shell, runs the event loop until the main panel is
// closed (or SIGTERM, SIGINT) and shuts down. Returns the exit code.
int RunShell(const StartUp& startUp, const std::function<void(Shell&)>& started = {});

// What the command line asks after the start-up: the record file of --review
// into the review panel at once; the replay of --replay queued; GO or the
// recording queued when the link is up.
void ActOnStartUp(Shell& shell, const StartUp& startUp);

} // namespace app
