#include "link/com_settings.h"
#include "sensor/sensor_facts.h"

#include <gtest/gtest.h>

using namespace com232;

TEST(ComSettings, BaudRateIndexTable) {
    const std::pair<int, int> cases[] = {{0, 9600},   {1, 19200},  {2, 38400},  {3, 57600},
                                         {4, 115200}, {5, 115200}, {-1, 115200}};
    for (auto [index, rate] : cases)
        EXPECT_EQ(sensor::BaudRateOfIndex(index), rate) << index;
}

TEST(ComSettings, PortTextTakesTheLeadingDigits) {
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
