// The broker address forms, the topics a sensor's name makes, the values MQTT
// cannot carry and the password file's first line.
#include "publish/mqtt_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks the MQTT settings that are settled before connecting: the broker address, the limits on
// each value, the topics and the password file. ParseBrokerAddress and ReadPasswordFile return a
// bool and fill the caller's result or error text. MqttSettingsFault returns the fault itself,
// empty when the settings pass.
TEST(MqttSettings, BrokerAddresses) {
    // Brackets keep an IPv6 address's colons apart from the port's: [::1]:2000 gives host ::1 and
    // port 2000, and the shown text puts the brackets back. A port is plain digits, so +5 and a
    // leading space are refused, as are 0 and 65536.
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
        {"[ ]", false, "", 0, ""},
        {"[ ]:1883", false, "", 0, ""},
        {"[broker]:1883", false, "", 0, ""},
        {"bro ker", false, "", 0, ""},
        {"host\x01:1883", false, "", 0, ""},
        {"host:+5", false, "", 0, ""},
        {"host: 5", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        // Fresh settings in each round, so an address without a port gets 1883 and not the port of
        // an earlier row.
        publish::MqttSettings settings;
        QString error;
        EXPECT_EQ(publish::ParseBrokerAddress(QString::fromLatin1(c.text), settings, error), c.ok)
            << c.text;
        EXPECT_EQ(error.isEmpty(), c.ok) << c.text;
        // The host and port columns of a refused row are fillers and are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(settings.host, QLatin1String(c.host));
        EXPECT_EQ(settings.port, c.port);
        EXPECT_EQ(publish::BrokerAddressText(settings), QLatin1String(c.shown));
    }
}

// Without a port the one already set stays (8883 for TLS).
TEST(MqttSettings, TheDefaultPortIsTheOneSet) {
    publish::MqttSettings settings;
    settings.port = publish::kDefaultMqttTlsPort;
    QString error;
    ASSERT_TRUE(publish::ParseBrokerAddress(QStringLiteral("broker.plant"), settings, error));
    // The literal also pins the value of kDefaultMqttTlsPort.
    EXPECT_EQ(settings.port, 8883);
}

TEST(MqttSettings, ValuesMqttCannotCarryAreRefused) {
    // Starts from settings that pass with just a host, so the fault returned comes from the one
    // change made. The parameter is auto to take both plain lambdas and the std::function of the
    // table.
    const auto with = [](auto change) {
        publish::MqttSettings settings;
        settings.host = QStringLiteral("broker");
        change(settings);
        return publish::MqttSettingsFault(settings);
    };
    using S = publish::MqttSettings;
    EXPECT_EQ(with([](S&) {}), QString());
    // 65535 bytes is the longest string MQTT's two-byte length can announce, so this length passes
    // and one more is refused below.
    EXPECT_EQ(with([](S& s) { s.clientId = QString(65535, 'c'); }), QString());
    EXPECT_EQ(with([](S& s) { s.password = QByteArray(65535, 'p'); }), QString());
    // The 32768 characters of the second row take two bytes each, 65536 in all. The sensor of
    // 65530 fits by itself, but "/frame" alone adds six more bytes, which makes 65536. The last
    // row sets caFile so that the missing key is its only fault.
    const struct {
        std::function<void(S&)> change;
        const char* fault;
    } cases[] = {
        {[](S& s) { s.clientId = QString(65536, 'c'); }, "--client-id is longer"},
        // Counted in UTF-8 bytes, as the protocol carries it.
        {[](S& s) { s.clientId = QString(32768, QChar(0xE4)); }, "--client-id is longer"},
        {[](S& s) { s.clientId = QStringLiteral("a\nb"); }, "--client-id takes no control"},
        {[](S& s) { s.username = QString(65536, 'u'); }, "--username is longer"},
        {[](S& s) { s.username = QStringLiteral("u\x7f"); }, "--username takes no control"},
        {[](S& s) { s.password = QByteArray(65536, 'p'); }, "The password is longer"},
        {[](S& s) { s.topicPrefix = QStringLiteral("a/#"); }, "--topic takes"},
        {[](S& s) { s.topicPrefix = QStringLiteral("a/+/b"); }, "--topic takes"},
        {[](S& s) { s.topicPrefix = QStringLiteral("a\x01"); }, "--topic takes"},
        {[](S& s) { s.topicPrefix.clear(); }, "--topic takes"},
        {[](S& s) { s.sensor = QString(65530, 's'); }, "make topics longer"},
        {[](S& s) { s.queueLimit = 0; }, "--queue takes"},
        {[](S& s) {
             s.certFile = QStringLiteral("c.pem");
             s.keyFile = QStringLiteral("k.pem");
         },
         "--cert and --key go with --cafile"},
        {[](S& s) {
             s.caFile = QStringLiteral("ca.pem");
             s.certFile = QStringLiteral("c.pem");
         },
         "--cert and --key go together."},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(with(c.change).contains(QLatin1String(c.fault))) << c.fault;
}

TEST(MqttSettings, TopicsFromTheSensorName) {
    publish::MqttSettings settings;
    settings.topicPrefix = QStringLiteral("plant/hall-2");
    settings.sensor = QStringLiteral("Line 2/A+#");
    EXPECT_EQ(publish::FrameTopic(settings), QStringLiteral("plant/hall-2/Line_2_A__/frame"));
    EXPECT_EQ(publish::StateTopic(settings), QStringLiteral("plant/hall-2/Line_2_A__/state"));
    EXPECT_EQ(publish::AlarmTopic(settings), QStringLiteral("plant/hall-2/Line_2_A__/alarm"));
    EXPECT_EQ(publish::AvailabilityTopic(settings),
              QStringLiteral("plant/hall-2/Line_2_A__/availability"));
    // An empty name still makes a level of one character, so no topic has an empty level.
    EXPECT_EQ(publish::TopicLevel(QString()), QStringLiteral("_"));
    EXPECT_EQ(publish::TopicLevel(QStringLiteral("a\tb")), QStringLiteral("a_b"));
}

TEST(MqttSettings, PasswordFileFirstLine) {
    QTemporaryDir dir;
    // The line end is dropped, whether \n or \r\n, and may be missing. An empty first line is
    // refused even when text follows it.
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
        // The rows share one path, so Truncate clears what the row before left.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closing writes out the buffered bytes before the file is read by its path.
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
    // A folder is no password file.
    EXPECT_FALSE(publish::ReadPasswordFile(dir.path(), password, error));
    // The error variable still held the text of the call before, so comparing the whole text shows
    // that it is replaced, not extended.
    EXPECT_EQ(error, QStringLiteral("The password file %1 is no regular file.").arg(dir.path()));
}

} // namespace
