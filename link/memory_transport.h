// A line in memory, for tests: the test hands in the bytes the "sensor"
// sends, sees every request written, and can make writes fail, raise an
// error status or lose the link. Answering requests: connect to written().
#pragma once

#include "link/transport.h"

#include <QByteArray>
#include <QList>

namespace com232 {

class MemoryTransport : public Transport {
    Q_OBJECT
public:
    bool write(const char* bytes, qint64 count) override;
    qint64 bytesAvailable() const override;
    qint64 read(char* into, qint64 count) override;
    void discardInput() override;
    int errorStatus() const override { return errorStatus_; }
    void close() override;

    // Bytes arrive and dataReady tells so.
    void push(const QByteArray& bytes);
    // Bytes arrive without a notification: only the next look at the line finds them.
    void pushQuietly(const QByteArray& bytes);
    // From now on every write fails (or works again).
    void setWritesFail(bool fail) { writesFail_ = fail; }
    // The error status becomes non-zero (errorRaised).
    void raiseErrorStatus(int status);
    // The link is gone (linkLost with the reason); later writes fail.
    void loseLink(const QString& reason);

    // Every request written, in order.
    QList<QByteArray> requests;

Q_SIGNALS:
    // A request was written (after it was recorded); a test answers it here.
    void written(const QByteArray& request);

private:
    QByteArray input_;
    int errorStatus_ = 0;
    bool writesFail_ = false;
    bool lost_ = false;
};

} // namespace com232
