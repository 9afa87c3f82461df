// The sensor link: one request/response exchange at a time over the selected
// transport (serial port, TCP client or, in tests, memory), and the single way
// of reporting a link fault.
#pragma once

#include "link/com_settings.h"
#include "link/frame_codec.h"
#include "link/shared_flags.h"
#include "link/transport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace com232 {

class Com232 : public QObject {
    Q_OBJECT
public:
    // Each wait phase (header, then data) ends after this long without its bytes.
    static constexpr std::chrono::milliseconds LinkTimeout{3000};
    static constexpr int MessageBufferSize = 256;
    static constexpr int FirmwareVersionSize = 72; // kept text: up to 71 characters

    explicit Com232(SharedFlags& flags, std::chrono::milliseconds phaseLimit = LinkTimeout,
                    QObject* parent = nullptr);
    ~Com232() override;
    std::chrono::milliseconds phaseLimit() const { return phaseLimit_; }

    // --- frames and exchange -------------------------------------------------
    LinkBuffers buffers;
    // The text ReportLinkError shows; callers fill it before calling.
    QString MessageBuffer;
    // Response bytes received since the request went out (read into RxBuffer
    // or still waiting on the line).
    int ReceivedCount = 0;
    // The line's error status after the last wait; 0 when none.
    int PortErrorStatus = 0;

    SharedFlags& flags() { return flags_; }
    const ResponseHeader& responseHeader() const { return buffers.Response; }

    // BuildRequest on this link's buffers; returns the byte count for Exchange.
    int BuildRequest(std::uint8_t order, std::uint16_t argument, std::uint16_t dataLength);
    // Sends byteCount bytes of TxBuffer and receives the response: 1 or -1.
    // Exchanges never nest: one started by a callback while another waits is
    // refused at once (-1, reported) and leaves the waiting one untouched. The
    // same holds for ReceiveHeader and ReceiveData.
    int Exchange(int byteCount);
    // Header into RxBuffer bytes 0-7, checked; error responses reported.
    int ReceiveHeader();
    // The announced data block into RxBuffer from byte 8, CRC checked.
    int ReceiveData();
    int CheckResponseHeader();
    // Triggered sending: waits without a time limit for the header of a frame
    // the sensor sends by itself and reads it, unchecked, into RxBuffer bytes
    // 0-7: 1. Returns 0 as soon as GoRunning is cleared (looked at after every
    // pass of pending events, so a STOP acts at once) and -1 when the line
    // failed (reported). Refuses to nest like Exchange.
    int ReceiveUnsolicitedHeader();
    // Like Exchange, but what is on the line is kept and the first reply
    // without data is the response: whole frames with data before it (those
    // the sensor sent by itself before it read the request) are read and
    // dropped. Ends triggered sending without losing step with the stream.
    int ExchangeSkippingFrames(int byteCount);
    // Reports the text in MessageBuffer: clears GoRunning and LinkOk and emits
    // linkErrorReported for the screen effects.
    void ReportLinkError();
    void ReportLinkError(const QString& message);

    // --- transports ----------------------------------------------------------
    // Last result of opening the serial port or connecting to the server.
    int openResult() const { return openResult_; }

    int OpenSerialPort(const QString& device, int baudIndex);
    int ConnectTcpServer(const QString& server, int port);
    // Closes whichever transport is open (serial port, TCP connection or a
    // transport put in place); TcpConnected is cleared. Harmless when none is.
    void Close();
    // Ends the link at once for a stop that cannot wait for the sensor: clears
    // GoRunning, closes the transport, and a wait in progress ends as if the
    // line were lost (the exchange returns -1). Nothing is reported.
    void Abandon();
    // Puts an open transport in place of the current one (tests: a MemoryTransport).
    void UseTransport(std::unique_ptr<Transport> transport);

    // --- connection ----------------------------------------------------------
    // Opens the transport the settings select and runs ConnectSensor on success.
    void TryToConnect(const ComSettings& settings);
    // Order 7, firmware version, then the parameter read (afterConnect). -1
    // when order 7 failed (reported), else 1.
    int ConnectSensor();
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
    // TryToConnect failed to open the line or had no answer to order 7; the
    // link's report came first, this is the plain line that follows it
    // (ConnectFailureText).
    void connectFailed(const QString& explanation);
    void waitCursor(bool on);

private:
    class Wait;
    enum class WaitResult { Complete, TimedOut, LinkLost };
    // Waits in a local event loop until the line holds needed bytes or the
    // phase limit passed; bytes complete in the last pass count.
    WaitResult WaitForBytes(int needed);
    // Waits for count bytes and reads them into RxBuffer at offset.
    WaitResult WaitAndRead(int offset, int count);
    // Clears the response state and writes the request; false when it could
    // not be sent (reported).
    bool SendRequest(int byteCount);
    // Reports a nested exchange; true when one is refused.
    bool RefuseNested();
    qint64 bytesOnLine() const;
    void OnDataReady();
    void OnErrorRaised();
    void OnLinkLost(const QString& reason);
    // Closes the current transport; deletion waits for the event loop, since
    // this may run inside one of the transport's own signals.
    void DropTransport();
    // TryToConnect's first step: closes the serial port only.
    void CloseComPort();
    template <class Kind> bool transportIs() const;

    SharedFlags& flags_;
    const std::chrono::milliseconds phaseLimit_;
    int openResult_ = -1;
    QString openReason_; // why the last opening failed, in plain words
    std::unique_ptr<Transport> transport_;
    Wait* wait_ = nullptr; // the wait in progress, on its routine's stack
};

} // namespace com232
