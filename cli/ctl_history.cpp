#include "cli/ctl_history.h"

#include "cli/ctl_json.h"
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
    if (sensorName)
        parser.addOption({QStringLiteral("sensor-name"),
                          QStringLiteral("The sensor's name in the history (default: its "
                                         "connection)."),
                          QStringLiteral("NAME")});
}

HistoryChoice HistoryFromOptions(const QCommandLineParser& parser) {
    HistoryChoice choice;
    choice.root = parser.isSet(QStringLiteral("history")) ? parser.value(QStringLiteral("history"))
                                                          : history::DefaultHistoryRoot();
    choice.reason = parser.value(QStringLiteral("reason"));
    choice.sensorName = parser.value(QStringLiteral("sensor-name"));
    return choice;
}

QString ConnectionText(const com232::ComSettings& settings) {
    if (settings.protocol == com232::TcpIp)
        return QStringLiteral("tcp %1:%2").arg(settings.server, settings.portText);
    return QStringLiteral("serial %1").arg(com232::SerialDeviceOf(settings));
}

history::SensorHistory HistoryOf(CtlSession& session, const HistoryChoice& choice,
                                 const com232::ComSettings& settings) {
    const QString connection = ConnectionText(settings);
    history::SensorIdentity sensor;
    sensor.name = choice.sensorName.isEmpty() ? connection : choice.sensorName;
    sensor.firmware = QString::fromLatin1(session.link().FirmwareVersion).trimmed();
    sensor.connection = connection;
    return history::SensorHistory(choice.root, sensor);
}

int WriteWithHistory(CtlSession& session, history::SensorHistory& history,
                     const HistoryChoice& choice, const WriteFacts& facts,
                     const config::ConfigurationModel& before,
                     const config::ConfigurationModel& written, const std::function<int()>& write) {
    history::ChangeEntry entry;
    entry.program = facts.program;
    entry.memory = MemoryName(facts.memory);
    entry.set = facts.set;
    entry.reason = choice.reason;
    history::RecordedWrite recorded(history, entry);
    if (!recorded.Begin(before)) {
        session.context().PrintErr(history.error() + QStringLiteral(" Nothing written.\n"));
        return -1;
    }
    const int faultsBefore = session.faults();
    const int result = write();
    const bool clean = result == 1 && session.faults() == faultsBefore;
    if (!recorded.Finish(written, clean ? QStringLiteral("written") : QStringLiteral("failed")))
        session.context().PrintErr(history.error() + QLatin1Char('\n'));
    return result;
}

} // namespace cli
