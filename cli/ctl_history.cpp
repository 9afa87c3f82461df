/*
 * Carries the history options from a command's parser to the recorder that a write reports to. The
 * parsed choice is joined with the session's connection and firmware to identify the sensor. The
 * firmware is taken from the link at that moment, so the session must be connected before a
 * history or recorder is made.
 */
#include "cli/ctl_history.h"

#include "cli/ctl_session.h"

#include <QCoreApplication>

namespace cli {

void AddHistoryOptions(QCommandLineParser& parser, bool sensorName) {
    parser.addOption({QStringLiteral("history"),
                      QStringLiteral("History folder: the set a write replaces and the change "
                                     "log go to DIR/SENSOR_FIRMWARE (default %1).")
                          .arg(history::DefaultHistoryRoot()),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("reason"),
                      QStringLiteral("Why the sensor is written, for the change log."),
                      QStringLiteral("TEXT")});
    // Left out on request, since a QCommandLineParser refuses a second option of the same name.
    if (sensorName)
        parser.addOption({QStringLiteral("sensor-name"),
                          QStringLiteral("The sensor's name in the history (default: its "
                                         "connection)."),
                          QStringLiteral("NAME")});
}

HistoryChoice HistoryFromOptions(const QCommandLineParser& parser) {
    HistoryChoice choice;
    // The option carries no default value of its own, so isSet decides; value alone would give an
    // empty folder.
    choice.root = parser.isSet(QStringLiteral("history")) ? parser.value(QStringLiteral("history"))
                                                          : history::DefaultHistoryRoot();
    choice.reason = parser.value(QStringLiteral("reason"));
    choice.sensorName = parser.value(QStringLiteral("sensor-name"));
    return choice;
}

history::SensorHistory HistoryOf(CtlSession& session, const HistoryChoice& choice,
                                 const com232::ComSettings& settings) {
    const QString connection = com232::ConnectionText(settings);
    history::SensorIdentity sensor;
    // An empty name falls back to the connection text, so the history still has a name for the
    // sensor.
    sensor.name = choice.sensorName.isEmpty() ? connection : choice.sensorName;
    sensor.firmware = QString::fromLatin1(session.link().FirmwareVersion).trimmed();
    sensor.connection = connection;
    return history::SensorHistory(choice.root, sensor);
}

history::WriteRecorder HistoryRecorder(CtlSession& session, const HistoryChoice& choice,
                                       const com232::ComSettings& settings,
                                       const QString& program) {
    history::ChangeEntry facts;
    facts.program = program;
    facts.reason = choice.reason;
    CommandContext& context = session.context();
    // The callback keeps a reference to the context, so the recorder must not outlive it.
    return history::WriteRecorder(
        HistoryOf(session, choice, settings), facts,
        [&context](const QString& text) { context.PrintErr(text + QLatin1Char('\n')); });
}

} // namespace cli
