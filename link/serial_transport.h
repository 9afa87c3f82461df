// A serial port: 8 data bits, no parity, 1 stop bit, no handshake.
#pragma once

#include "link/transport.h"

#include <memory>

class QSerialPort;

namespace com232 {

class SerialTransport : public Transport {
    Q_OBJECT
public:
    // Opens the device at the rate of the baud-rate index. The open result is
    // 0 or the negative code of the serial-open texts.
    static OpenAttempt Open(const QString& device, int baudIndex);
    ~SerialTransport() override;

    bool write(const char* bytes, qint64 count) override;
    qint64 bytesAvailable() const override;
    qint64 read(char* into, qint64 count) override;
    void discardInput() override;
    int errorStatus() const override;
    void close() override;

private:
    explicit SerialTransport(std::unique_ptr<QSerialPort> port);
    std::unique_ptr<QSerialPort> port_;
};

} // namespace com232
