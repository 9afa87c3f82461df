// The broker address forms, the topics a sensor's name makes and the password
// file's first line.
#include "publish/mqtt_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MqttSettings, BrokerAddresses) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        quint16 port;
        const char* shown;
    } cases[] = {
        {"broker.plant", true, "broker.plant", 1883, "broker.plant:1883"},
        {"127.0.0.1:18830", true, "127.0.0.1", 18830, "127.0.0.1:18830"},
        {"[::1]:2000", true, "::1", 2000, "[::1]:2000"},
        {"[::1]", true, "::1", 1883, "[::1]:1883"},
        {":1883", false, "", 0, ""},
        {"host:0", false, "", 0, ""},
        {"host:65536", false, "", 0, ""},
        {"host:x", false, "", 0, ""},
        {"[::1", false, "", 0, ""},
        {"", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        publish::MqttSettings settings;
        QString error;
        EXPECT_EQ(publish::ParseBrokerAddress(QString::fromLatin1(c.text), settings, error), c.ok)
            << c.text;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(settings.host, QLatin1String(c.host));
        EXPECT_EQ(settings.port, c.port);
        EXPECT_EQ(publish::BrokerAddressText(settings), QLatin1String(c.shown));
    }
}

TEST(MqttSettings, TopicsFromTheSensorName) {
    publish::MqttSettings settings;
    settings.topicPrefix = QStringLiteral("plant/hall-2");
    settings.sensor = QStringLiteral("Line 2/A+#");
    EXPECT_EQ(publish::FrameTopic(settings), QStringLiteral("plant/hall-2/Line_2_A__/frame"));
    EXPECT_EQ(publish::StateTopic(settings), QStringLiteral("plant/hall-2/Line_2_A__/state"));
    EXPECT_EQ(publish::AlarmTopic(settings), QStringLiteral("plant/hall-2/Line_2_A__/alarm"));
    EXPECT_EQ(publish::TopicLevel(QString()), QStringLiteral("_"));
    EXPECT_EQ(publish::TopicLevel(QStringLiteral("a\tb")), QStringLiteral("a_b"));
}

TEST(MqttSettings, PasswordFileFirstLine) {
    QTemporaryDir dir;
    const struct {
        QByteArray content;
        bool ok;
        QByteArray password;
    } cases[] = {
        {"Geheim-42\n", true, "Geheim-42"},
        {"Geheim-42\r\nsecond line\n", true, "Geheim-42"},
        {"no line end", true, "no line end"},
        {"\nafter an empty line\n", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("pw"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        QByteArray password;
        QString error;
        EXPECT_EQ(publish::ReadPasswordFile(path, password, error), c.ok) << c.content.data();
        EXPECT_EQ(password, c.password);
        // The message names the file, never what it holds.
        EXPECT_FALSE(error.contains(QLatin1String("Geheim")));
        if (!c.ok) {
            EXPECT_TRUE(error.contains(path));
        }
    }
    QByteArray password;
    QString error;
    EXPECT_FALSE(publish::ReadPasswordFile(dir.filePath(QStringLiteral("none")), password, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot read the password file ")));
}

} // namespace
