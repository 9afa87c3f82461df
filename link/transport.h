// One byte stream to the sensor, whatever carries it: a serial port, a TCP
// connection or, in the tests, memory. The exchange writes a request, waits
// until enough bytes are available and reads them; everything else about the
// line (opening it, its errors, losing it) stays behind this interface.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace com232 {

class Transport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Hands the bytes to the line; false when they could not be sent.
    virtual bool write(const char* bytes, qint64 count) = 0;
    // Bytes received and not read yet.
    virtual qint64 bytesAvailable() const = 0;
    // Reads at most count bytes; returns how many were read.
    virtual qint64 read(char* into, qint64 count) = 0;
    // Forgets whatever was received and not read, and the line's error status:
    // an exchange starts on a clean line.
    virtual void discardInput() = 0;
    // The line's error flags; 0 when none is set. Only a serial port has any.
    virtual int errorStatus() const { return 0; }
    // Releases the line at once; no signal follows.
    virtual void close() = 0;

Q_SIGNALS:
    // New bytes are available.
    void dataReady();
    // The error status became non-zero: a waiting exchange need wait no longer.
    void errorRaised();
    // The line is gone for good (the server closed the connection); the reason
    // is the operator text. Emitted once.
    void linkLost(const QString& reason);
};

// What opening a transport gave: the open transport, or the negative open
// result, the operator text for it and the reason in plain words.
struct OpenAttempt {
    std::unique_ptr<Transport> transport;
    int result = -1;
    QString failureText;
    QString reason;
};

} // namespace com232
