// The sensor link: one request/response exchange at a time over the selected
// transport (serial port or TCP client), and the single way of reporting a
// link fault.
#pragma once

#include "link/com_settings.h"
#include "link/frame_codec.h"
#include "link/shared_flags.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;
class QTcpSocket;
class QIODevice;
class QEventLoop;
class QTimer;

namespace com232 {

class Com232 : public QObject {
    Q_OBJECT
public:
    static constexpr double LinkTimeout = 3.0;        // seconds per wait phase
    static constexpr int SerialPortTimeoutMs = 2000;  // port read/write time-out
    static constexpr int TcpWriteTimeoutMs = 2000;
    static constexpr int TcpConnectTimeoutMs = 5000;
    static constexpr int MessageBufferSize = 256;
    static constexpr int FirmwareVersionSize = 72;    // kept text: up to 71 characters

    explicit Com232(SharedFlags& flags, QObject* parent = nullptr);
    ~Com232() override;

    // --- frames and exchange -------------------------------------------------
    LinkBuffers buffers;
    // The text ReportLinkError shows; callers fill it before calling.
    QString MessageBuffer;
    int ReceivedCount = 0;
    int PortErrorStatus = 0;

    SharedFlags& flags() { return flags_; }
    const ResponseHeader& responseHeader() const { return buffers.Response; }

    // BuildRequest on this link's buffers; returns the byte count for Exchange.
    int BuildRequest(std::uint8_t order, std::uint16_t argument, std::uint16_t dataLength);
    // Sends byteCount bytes of TxBuffer and receives the response: 1 or -1.
    int Exchange(int byteCount);
    int ReceiveHeader();
    int ReceiveData();
    int CheckResponseHeader();
    // Reports the text in MessageBuffer: clears GoRunning and LinkOk and emits
    // linkErrorReported for the screen effects.
    void ReportLinkError();
    void ReportLinkError(const QString& message);

    // --- transports ----------------------------------------------------------
    int protocol() const { return protocol_; }
    void setProtocol(int protocol) { protocol_ = protocol; }
    // Last result of opening the serial port or connecting to the server.
    int openResult() const { return openResult_; }

    int OpenSerialPort(const QString& device, int baudIndex);
    void CloseComPort();
    bool serialPortOpen() const;
    int ConnectTcpServer(const QString& server, int port);
    void DisconnectTcpServer();

    // --- connection ----------------------------------------------------------
    // Opens the transport the settings select and runs ConnectSensor on success.
    void TryToConnect(const ComSettings& settings);
    // Order 7, firmware version, then the parameter read (afterConnect).
    void ConnectSensor();
    // Order 190 at the old rate, reopen at the new one, reconnect.
    void ChangeBaudrate(const ComSettings& settings, int newBaudIndex);

    QByteArray FirmwareVersion;
    // Runs after the firmware version arrived, with LinkOk set (the GET of the
    // configuration). May be empty.
    std::function<void()> afterConnect;

Q_SIGNALS:
    void linkErrorReported(const QString& message);
    void statusFieldChanged(const QString& text);
    void statusBoxAppended(const QString& text);
    // The three buttons that need a working link: enabled after a good connect.
    void linkButtonsEnabled(bool enabled);
    void connectionTargetShown(const com232::ComSettings& settings);
    void waitCursor(bool on);

private:
    // Waits in a local event loop until enough bytes are there or the phase
    // limit passed; bytes complete in the last pass count. True on time-out.
    bool WaitForBytes(int needed);
    // Ends the current wait when enough bytes are there (WakeWait) or at once (EndWait).
    void WakeWait();
    void EndWait();
    void TcpDataReady();
    void TcpDisconnected();
    int sampleReceivedCount();
    QIODevice* activeDevice() const;

    SharedFlags& flags_;
    int protocol_ = Rs232;
    int openResult_ = -1;
    std::unique_ptr<QSerialPort> serialPort_;
    std::unique_ptr<QTcpSocket> tcpSocket_;
    bool closingTcpOurselves_ = false;
    bool linkLostDuringWait_ = false;
    QEventLoop* waitLoop_ = nullptr; // the wait in progress, if any
    int waitNeeded_ = 0;
    std::unique_ptr<QTimer> waitDeadline_;
};

} // namespace com232
