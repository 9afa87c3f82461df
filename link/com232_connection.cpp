// Connecting to the sensor: open the selected transport, the firmware
// handshake (order 7), and the baud-rate change (order 190).
#include "link/com232.h"
#include "link/link_messages.h"

#include <QCoreApplication>

namespace com232 {

void Com232::TryToConnect(const ComSettings& settings) {
    CloseComPort();
    Q_EMIT statusFieldChanged(QString::fromLatin1(Text::TryToConnect));
    Q_EMIT statusBoxAppended(QString::fromLatin1(Text::TryToConnect) + QLatin1Char('\n'));
    // Pending events run here so the status text can be painted before the opening holds up this
    // thread.
    QCoreApplication::processEvents();

    Q_EMIT connectionTargetShown(settings);
    // Each opening closes the transport that is open first.
    if (settings.protocol != TcpIp) {
        OpenSerialPort(SerialDeviceOf(settings), settings.baudIndex);
    } else {
        ConnectTcpServer(settings.server, PortNumberFromText(settings.portText));
    }
    // The handshake runs only on an opened line, so a failure is explained either as Open or as
    // Handshake.
    if (openResult_ < 0)
        Q_EMIT connectFailed(ConnectFailureText(settings, ConnectStage::Open, openReason_));
    else if (ConnectSensor() != 1)
        Q_EMIT connectFailed(ConnectFailureText(settings, ConnectStage::Handshake));
}

int Com232::ConnectSensor() {
    if (Exchange(BuildRequest(Order::Connect, 0, 0)) != 1)
        return -1;
    // The reply is a zero-terminated text of at most 255 characters.
    const std::size_t length = std::min<std::size_t>(buffers.Response.dataLength, kMaxDataBytes);
    const char* text = reinterpret_cast<const char*>(buffers.RxBuffer.data() + kHeaderBytes);
    // The search for the zero stops at length, so an unterminated reply is not read past its data
    // block; 20 data bytes with a zero at index 12 give 12 characters.
    QByteArray version(text, static_cast<qsizetype>(qstrnlen(text, length)));
    version.truncate(MessageBufferSize - 1);
    MessageBuffer = QString::fromLatin1(version);
    // A reply of 100 characters is shown whole, but only its first 71 are kept here.
    FirmwareVersion = version.left(FirmwareVersionSize - 1);

    Q_EMIT statusFieldChanged(MessageBuffer);
    Q_EMIT statusBoxAppended(MessageBuffer + QStringLiteral("\n\n"));

    // Set before the callback, because a fault reported during it clears the flag again; the
    // buttons then stay disabled, yet the result is still 1.
    flags_.LinkOk = true;
    if (afterConnect)
        afterConnect();
    if (flags_.LinkOk)
        Q_EMIT linkButtonsEnabled(true);
    return 1;
}

void Com232::ChangeBaudrate(const ComSettings& settings, int newBaudIndex) {
    Q_EMIT statusBoxAppended(QString::fromLatin1(Text::TryToChangeBaudrate));
    // The new index travels as the argument, without a data block; on failure the port stays open
    // at the old rate.
    if (Exchange(
            BuildRequest(Order::ChangeBaudrate, static_cast<std::uint16_t>(newBaudIndex), 0)) != 1)
        return;
    Q_EMIT statusBoxAppended(QString::fromLatin1(Text::Success));
    ComSettings changed = settings;
    changed.baudIndex = newBaudIndex;
    OpenSerialPort(SerialDeviceOf(changed), newBaudIndex);
    flags_.LinkOk = true;
    TryToConnect(changed);
    // Still set only if no link fault was reported while reconnecting.
    if (flags_.LinkOk)
        Q_EMIT statusBoxAppended(QString::fromLatin1(Text::ConfirmBaudrate));
}

} // namespace com232
