/*
 * Turns communication settings into device names and operator sentences, and takes port and host
 * text apart. SerialDeviceOf is the one place that chooses between a kept path and the COM number,
 * and both connection texts go through it, so a message names the device the settings select. The
 * two error tables translate negative open results, while ConnectFailureText builds the sentence
 * that names the target. The functions keep no state; SplitHostPort alone answers through
 * reference parameters.
 */
#include "link/com_settings.h"

#include <array>
#include <utility>

namespace com232 {

int PortNumberFromText(const QString& text) {
    // Wider than the result, because the limit is tested only after a digit is added: the largest
    // value is 2147483647 * 10 + 9, which still fits. "2147483648" gives 2147483647, "80a" gives
    // 80, and a leading blank or sign gives 0.
    long long value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}

QString DeviceForComPort(int comPort) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(comPort);
#else
    // COM numbers start at 1 and ttyS numbers at 0, so port 1 becomes /dev/ttyS0; zero and
    // negative numbers also end there.
    return QStringLiteral("/dev/ttyS%1").arg(comPort > 0 ? comPort - 1 : 0);
#endif
}

QString SerialDeviceOf(const ComSettings& settings) {
    return settings.serialDevice.isEmpty() ? DeviceForComPort(settings.comPort)
                                           : settings.serialDevice;
}

bool SplitHostPort(const QString& text, QString& host, QString& portText,
                   const QString& defaultPort) {
    const QString value = text.trimmed();
    if (value.startsWith(QLatin1Char('['))) {
        const auto close = value.indexOf(QLatin1Char(']'));
        // In "[::1]:10001" the ']' is at 4, so mid(1, 3) takes "::1" and rest is ":10001". Without
        // a ']' close is -1 and rest is the whole text, which starts with '[' and so leaves
        // portText at defaultPort.
        host = value.mid(1, close - 1);
        const QString rest = value.mid(close + 1);
        portText = rest.startsWith(QLatin1Char(':')) ? rest.mid(1) : defaultPort;
        return close >= 0 && (rest.isEmpty() || rest.startsWith(QLatin1Char(':')));
    }
    const auto colon = value.lastIndexOf(QLatin1Char(':'));
    // Only a single colon separates a port. Several mean a bare IPv6 address, so "::1" is all host
    // and gets defaultPort. "host:" gives an empty portText, not the default, and still returns
    // true, so the caller has to check the port.
    if (colon >= 0 && value.indexOf(QLatin1Char(':')) == colon) {
        host = value.left(colon);
        portText = value.mid(colon + 1);
    } else {
        host = value;
        portText = defaultPort;
    }
    return true;
}

QString SerialOpenErrorText(int result) {
    switch (result) {
    case -1:
        return QStringLiteral("Unknown system error");
    case -2:
        return QStringLiteral("Invalid port number");
    case -3:
        return QStringLiteral("Port is not open");
    case -4:
        return QStringLiteral("Unknown I/0 error");
    case -6:
        return QStringLiteral("No serial port found");
    case -7:
        return QStringLiteral("Cannot open port");
    case -14:
        return QStringLiteral("Invalid Baudrate");
    case -99:
        return QStringLiteral("Timeout");
    default:
        return QStringLiteral("RS-232 error!");
    }
}

QString TcpConnectErrorText(int result) {
    // The position carries the code: entry 0 belongs to -1 and entry 19 to -20, so inserting or
    // reordering entries changes what the codes mean.
    static constexpr std::array<const char*, 20> kTexts{"UnableToRegisterService",
                                                        "UnableToEstablishConnection",
                                                        "ExistingServer",
                                                        "FailedToConnect",
                                                        "ServerNotRegistered",
                                                        "TooManyConversations",
                                                        "ReadFailed",
                                                        "WriteFailed",
                                                        "InvalidParameter",
                                                        "OutOfMemory",
                                                        "TimeOutError",
                                                        "NoConnectionEstablished",
                                                        "GeneralIOErr",
                                                        "ConnectionClosed",
                                                        "UnableToLoadWinsockDLL",
                                                        "IncorrectWinsockDLLVersion",
                                                        "NetworkSubsystemNotReady",
                                                        "ConnectionsStillOpen",
                                                        "DisconnectPending",
                                                        "InfoNotAvailable"};
    if (result <= -1 && result >= -20)
        return QString::fromLatin1(kTexts[static_cast<std::size_t>(-result - 1)]);
    return QStringLiteral("Connection to server failed");
}

QString ConnectFailureText(const ComSettings& settings, ConnectStage stage, const QString& reason) {
    // A protocol value other than TcpIp is worded as serial, as in ConnectionText.
    const bool tcp = settings.protocol == TcpIp;
    QString text =
        tcp ? QStringLiteral("Cannot connect to the sensor at %1:%2.")
                  .arg(settings.server.trimmed(), settings.portText.trimmed())
            : QStringLiteral("Cannot connect to the sensor on %1.").arg(SerialDeviceOf(settings));
    // The reason is used only for a failed open; at the handshake stage the fixed sentence takes
    // its place.
    if (stage == ConnectStage::Handshake)
        text += tcp ? QStringLiteral(" The server accepted the connection, but no sensor "
                                     "answered the connect order.")
                    : QStringLiteral(" The port opened, but no sensor answered the connect "
                                     "order.");
    else if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    return text;
}

QString ConnectionText(const ComSettings& settings) {
    if (settings.protocol == TcpIp)
        return QStringLiteral("tcp %1:%2").arg(settings.server, settings.portText);
    return QStringLiteral("serial %1").arg(SerialDeviceOf(settings));
}

} // namespace com232
