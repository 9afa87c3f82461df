// A TCP client of a server that forwards the sensor's serial line.
#pragma once

#include "link/transport.h"

#include <memory>

class QTcpSocket;

namespace com232 {

class TcpTransport : public Transport {
    Q_OBJECT
public:
    static constexpr int ConnectTimeoutMs = 5000;

    // Connects to the server, waiting at most ConnectTimeoutMs in a local event
    // loop. The open result is 0 or the negative code of the TCP texts.
    static OpenAttempt Connect(const QString& server, int port);
    ~TcpTransport() override;

    bool write(const char* bytes, qint64 count) override;
    qint64 bytesAvailable() const override;
    qint64 read(char* into, qint64 count) override;
    void discardInput() override;
    void close() override;

private:
    explicit TcpTransport(std::unique_ptr<QTcpSocket> socket);
    std::unique_ptr<QTcpSocket> socket_;
};

} // namespace com232
