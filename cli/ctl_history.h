// --history DIR and --reason TEXT: every write of a command keeps the set it
// replaces and appends the write to the sensor's change log
// (history/history_store.h).
#pragma once

#include "config/parameter_model.h"
#include "history/write_recorder.h"
#include "link/com_settings.h"

#include <QCommandLineParser>
#include <QString>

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

// The sensor's history as the connected session names it.
history::SensorHistory HistoryOf(CtlSession& session, const HistoryChoice& choice,
                                 const com232::ComSettings& settings);

// The recorder of a command's checked writes to the connected sensor
// (history/write_recorder.h): its observer keeps the set before the first
// write and appends each write's entry; what cannot be kept or appended is
// reported on the command's stderr.
history::WriteRecorder HistoryRecorder(CtlSession& session, const HistoryChoice& choice,
                                       const com232::ComSettings& settings, const QString& program);

} // namespace cli
