// In-process stand-ins for a sensor: a TCP server on 127.0.0.1 and the master
// side of a pseudo-terminal. Each answers every complete request with the
// scripted reply, sent in the given chunks with a gap between them.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace testsupport {

// A complete frame (header and data) with correct CRCs.
QByteArray Frame(std::uint8_t order, std::uint16_t argument, const QByteArray& data = {});
// A measurement frame (order 8, 14 words) whose X, Y and INT (words 3, 4
// and 5) are given and every other word is 0.
QByteArray PointFrame(std::uint16_t x, std::uint16_t y, std::uint16_t intensity);
// A frame's bytes cut into pieces of the given size.
std::vector<QByteArray> Chunks(const QByteArray& bytes, int size);

class FakePeer : public QObject {
    Q_OBJECT
public:
    // The reply to the next requests; an empty list answers nothing.
    void setReply(std::vector<QByteArray> chunks, int gapMs = 0);
    // Called after the reply (or its first chunk) went out, with the request.
    std::function<void(const QByteArray&)> afterRequest;
    // Called instead of sending once the given number of reply chunks went out.
    int stopAfterChunks = -1;
    std::function<void()> onStop;

    QByteArray requests; // every byte received
    int requestCount = 0;

protected:
    virtual void sendBytes(const QByteArray& bytes) = 0;
    void bytesReceived(const QByteArray& bytes);

private:
    void sendChunk(std::size_t index);
    QByteArray pending_;
    std::vector<QByteArray> reply_;
    int gapMs_ = 0;
};

class TcpFakePeer : public FakePeer {
    Q_OBJECT
public:
    TcpFakePeer();
    quint16 port() const { return server_.serverPort(); }
    void closeClient();

protected:
    void sendBytes(const QByteArray& bytes) override;

private:
    QTcpServer server_;
    QTcpSocket* client_ = nullptr; // owned by server_
};

class PtyFakePeer : public FakePeer {
    Q_OBJECT
public:
    PtyFakePeer();
    ~PtyFakePeer() override;
    QString slavePath() const { return slavePath_; }
    void closeMaster();

protected:
    void sendBytes(const QByteArray& bytes) override;

private:
    int masterFd_ = -1;
    // Keeps the master from seeing a hang-up before the client opens, and the
    // pty's number from being reused before the client let go of it.
    int slaveKeepFd_ = -1;
    QString slavePath_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace testsupport
