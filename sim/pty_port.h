// Pseudo-terminal of the simulated sensor: the master side serves the
// protocol, programs open the slave path as a serial port. Replies leave at
// the sensor's baud rate. After the rate was changed, bytes arriving while the
// slave is set to another speed are dropped as garbled, as on a real line.
#pragma once

#include "sim/session.h"

#include <QSocketNotifier>
#include <QString>

#include <memory>

namespace sim {

class PtyPort : public QObject {
    Q_OBJECT
public:
    explicit PtyPort(SensorContext& context, QObject* parent = nullptr);
    ~PtyPort() override;

    // Creates the pair at the given baud-rate index; false with a reason on failure.
    bool Open(int baudIndex, QString* error);
    QString SlavePath() const { return slavePath_; }

    void ApplyBaud(int baudIndex);

private:
    void ReadReady();
    bool ClientSpeedMatches() const;

    SensorContext& context_;
    int master_ = -1;
    int slaveKeeper_ = -1; // keeps the slave open so the master never sees a hang-up
    QString slavePath_;
    int baudRate_ = 115200;
    bool rateChanged_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<Session> session_;
};

} // namespace sim
