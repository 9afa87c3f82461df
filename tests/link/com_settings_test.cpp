/*
 * Pins down the pure conversions behind the connection settings: baud index to rate, port text to
 * number, result code to message, and a failed connect to the sentence shown for it. No port or
 * socket is opened; each test feeds fixed inputs to the functions and compares the results
 * exactly. A change of wording in the program therefore has to be made here too.
 */
#include "link/com_settings.h"
#include "sensor/sensor_facts.h"

#include <gtest/gtest.h>

using namespace com232;

TEST(ComSettings, BaudRateIndexTable) {
    // Indices outside 0 to 4, here 5 and -1, fall back to 115200, the same rate as index 4.
    const std::pair<int, int> cases[] = {{0, 9600},   {1, 19200},  {2, 38400},  {3, 57600},
                                         {4, 115200}, {5, 115200}, {-1, 115200}};
    for (auto [index, rate] : cases)
        EXPECT_EQ(sensor::BaudRateOfIndex(index), rate) << index;
}

TEST(ComSettings, PortTextTakesTheLeadingDigits) {
    // Reading stops at the first character that is no digit, so "10001abc" still gives 10001,
    // while a leading space leaves no digits and gives 0. A number too large for an int is held at
    // 0x7FFFFFFF instead of wrapping.
    const std::pair<const char*, int> cases[] = {{"10001", 10001}, {"10001abc", 10001},
                                                 {"", 0},          {"abc", 0},
                                                 {" 12", 0},       {"99999999999", 0x7FFFFFFF}};
    for (auto [text, port] : cases)
        EXPECT_EQ(PortNumberFromText(QString::fromLatin1(text)), port) << text;
}

TEST(ComSettings, OpenAndConnectResultsMapToTheirTexts) {
    EXPECT_EQ(SerialOpenErrorText(-7), QStringLiteral("Cannot open port"));
    EXPECT_EQ(SerialOpenErrorText(-4), QStringLiteral("Unknown I/0 error"));
    EXPECT_EQ(SerialOpenErrorText(-5), QStringLiteral("RS-232 error!"));
    EXPECT_EQ(TcpConnectErrorText(-1), QStringLiteral("UnableToRegisterService"));
    EXPECT_EQ(TcpConnectErrorText(-11), QStringLiteral("TimeOutError"));
    EXPECT_EQ(TcpConnectErrorText(-20), QStringLiteral("InfoNotAvailable"));
    EXPECT_EQ(TcpConnectErrorText(-21), QStringLiteral("Connection to server failed"));
}

// The plain line after a failed connect names the target, and why when known.
TEST(ComSettings, AFailedConnectIsWordedWithItsTargetAndReason) {
    ComSettings tcp;
    tcp.protocol = TcpIp;
    // The blanks around the name must not reach the message: the expected texts read
    // sensor-7:10001.
    tcp.server = QStringLiteral(" sensor-7 ");
    tcp.portText = QStringLiteral("10001");
    ComSettings serial;
    serial.protocol = Rs232;
    serial.serialDevice = QStringLiteral("/dev/ttyUSB3");
    struct Case {
        // A reference, so the settings objects above must outlive the table; both are locals of
        // the same test.
        const ComSettings& settings;
        ConnectStage stage;
        QString reason;
        QString text;
    };
    // An empty reason ends the sentence after the target. At the handshake stage the reason passed
    // in is dropped for a fixed text, which the word "ignored" in the third row proves.
    const Case cases[] = {
        {tcp, ConnectStage::Open, QStringLiteral("The host sensor-7 is not known."),
         QStringLiteral("Cannot connect to the sensor at sensor-7:10001. The host sensor-7 is not "
                        "known.")},
        {tcp,
         ConnectStage::Open,
         {},
         QStringLiteral("Cannot connect to the sensor at sensor-7:10001.")},
        {tcp, ConnectStage::Handshake, QStringLiteral("ignored"),
         QStringLiteral("Cannot connect to the sensor at sensor-7:10001. The server accepted the "
                        "connection, but no sensor answered the connect order.")},
        {serial, ConnectStage::Open, QStringLiteral("The device does not exist."),
         QStringLiteral(
             "Cannot connect to the sensor on /dev/ttyUSB3. The device does not exist.")},
        {serial,
         ConnectStage::Handshake,
         {},
         QStringLiteral("Cannot connect to the sensor on /dev/ttyUSB3. The port opened, but no "
                        "sensor answered the connect order.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectFailureText(c.settings, c.stage, c.reason), c.text);
}
