// --history DIR and --reason TEXT: every write of a command keeps the set it
// replaces and appends the write to the sensor's change log
// (history/history_store.h).
#pragma once

#include "config/parameter_model.h"
#include "history/history_store.h"
#include "link/com_settings.h"

#include <QCommandLineParser>
#include <QString>

#include <functional>

namespace cli {

class CtlSession;

// --history DIR, --reason TEXT and, with sensorName, --sensor-name NAME (the
// sensor's name in the history; --sensors gives each sensor's own).
void AddHistoryOptions(QCommandLineParser& parser, bool sensorName);

struct HistoryChoice {
    QString root; // the history root folder
    QString reason;
    QString sensorName; // empty: the connection names the sensor
};
HistoryChoice HistoryFromOptions(const QCommandLineParser& parser);

// "tcp HOST:PORT" or "serial DEVICE".
QString ConnectionText(const com232::ComSettings& settings);

// The sensor's history as the connected session names it.
history::SensorHistory HistoryOf(CtlSession& session, const HistoryChoice& choice,
                                 const com232::ComSettings& settings);

// What one write is, for its log entry.
struct WriteFacts {
    QString program; // "kalvoro3ctl send"
    int memory = 0;
    int set = 0;
};

// A write with its history: keeps before, runs write (1: done), appends the
// entry with the words from before to written and the result. A set that
// cannot be kept is reported and nothing is written (-1); a log entry that
// cannot be appended is reported after the write.
int WriteWithHistory(CtlSession& session, history::SensorHistory& history,
                     const HistoryChoice& choice, const WriteFacts& facts,
                     const config::ConfigurationModel& before,
                     const config::ConfigurationModel& written, const std::function<int()>& write);

} // namespace cli
