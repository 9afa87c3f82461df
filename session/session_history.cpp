// The session's history of sensor sets: the recorder hooked into SEND and
// RESTORE, the connected sensor's folder.
#include "session/session.h"

#include "config/checked_write.h"

namespace session {

QString Session::HistoryRoot() const {
    return settings_.history.folder.isEmpty() ? history::DefaultHistoryRoot()
                                              : settings_.history.folder;
}

// Built anew from the current settings and link on each call, so a changed folder, connection or
// panel name takes effect at the next use.
history::SensorHistory Session::ConnectedSensorHistory() const {
    history::SensorIdentity sensor;
    sensor.connection = com232::ConnectionText(connection_);
    // A PanelId of blanks alone counts as unset, and the connection text then names the sensor.
    sensor.name = settings_.PanelId.trimmed().isEmpty() ? sensor.connection : settings_.PanelId;
    sensor.firmware = QString::fromLatin1(link_.FirmwareVersion).trimmed();
    return history::SensorHistory(HistoryRoot(), sensor);
}

// An empty result means the history is switched off, so callers must test it before they take an
// observer. The callback keeps a pointer to this session, so the recorder must not outlive it.
std::optional<history::WriteRecorder> Session::WriteHistory(const QString& program) {
    if (!settings_.history.keep)
        return std::nullopt;
    history::ChangeEntry facts;
    facts.program = program;
    facts.reason = writeReason_;
    // What cannot be kept or appended goes to the status box and the foot
    // line as the link's reports do.
    return std::make_optional<history::WriteRecorder>(
        ConnectedSensorHistory(), facts, [this](const QString& text) {
            Q_EMIT statusFieldChanged(text);
            statusLog_.Append(text + QLatin1Char('\n'));
        });
}

config::WriteOutcome Session::RestoreSet(const config::ConfigurationModel& kept, int memory,
                                         int parameterSet) {
    std::optional<history::WriteRecorder> recorder =
        WriteHistory(QStringLiteral("kalvoro3-scope RESTORE"));
    config::WriteObserver observer = transferHooks_.write;
    if (recorder)
        observer = recorder->Observer(observer);
    flags_.LinkOk = true;
    const config::CheckedWrite write =
        config::WriteChecked(link_, kept, {memory, parameterSet}, observer);
    if (recorder)
        Q_EMIT historyAppended();
    // A failed write changes neither the model nor the controls here. On success the controls are
    // filled before the model is noted as the sensor's set, and the unsent mark is cleared last.
    if (write.outcome.succeeded()) {
        model_.block = kept.block;
        model_.table = kept.table;
        ModelToControls();
        sensorConfiguration_ = model_;
        SetUnsentChanges(false);
    }
    return write.outcome;
}

} // namespace session
