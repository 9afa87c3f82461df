// Communication settings and the fixed tables that belong to them (the baud
// table is one of the sensor's facts: sensor::BaudRateOfIndex).
#pragma once

#include "sensor/sensor_facts.h"

#include <QString>
#include <cstdint>

namespace com232 {

enum Protocol : int { Rs232 = 0, TcpIp = 1 };

struct ComSettings {
    int protocol = Rs232;                       // "COMPROTOCOL"
    int comPort = 1;                            // "COMPORT"
    int baudIndex = sensor::kDefaultBaudIndex;  // "BAUDRATE", 0..4
    QString server;                             // "IP ADRESS", up to 255 characters
    QString portText = QStringLiteral("10001"); // "PORT NUMBER", up to 31 characters
    QString serialDevice;                       // device path; empty: derived from comPort

    friend bool operator==(const ComSettings&, const ComSettings&) = default;
};

// Integer value of the leading decimal digits; no digits give 0.
int PortNumberFromText(const QString& text);

// The device a COM port number stands for when no device path is kept:
// "COMn" on Windows, the n-th standard serial device elsewhere.
QString DeviceForComPort(int comPort);

// The device the settings select: the kept path, else the one derived from the number.
QString SerialDeviceOf(const ComSettings& settings);

// The connection in one line: "tcp HOST:PORT" or "serial DEVICE".
QString ConnectionText(const ComSettings& settings);

// Splits "HOST[:PORT]" (IPv6 literals in brackets: "[::1]:10001"); no port
// gives defaultPort. False when a '[' has no ']' or what follows the ']' is
// not ":PORT" (host and port are then still set as best they can be).
bool SplitHostPort(const QString& text, QString& host, QString& portText,
                   const QString& defaultPort = QStringLiteral("10001"));

// Operator texts for a negative serial-open or TCP-connect result.
QString SerialOpenErrorText(int result);
QString TcpConnectErrorText(int result);

// Where a connect failed, in plain words.
enum class ConnectStage {
    Open,      // the port or the server could not be opened
    Handshake, // it opened, but no sensor answered the connect order
};
// The line that follows a failed connect's code: the target and, when known,
// why ("Cannot connect to the sensor at HOST:PORT. The connection was
// refused: ..."). kalvoro3ctl prints it; kalvoro3-scope shows it below the
// code in the status box and on the foot line.
QString ConnectFailureText(const ComSettings& settings, ConnectStage stage,
                           const QString& reason = {});

} // namespace com232
