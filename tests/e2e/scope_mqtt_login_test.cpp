// The communication page's MQTT login, TLS, queue and discovery against a
// real mosquitto on 127.0.0.1: the password comes from the file the setting
// names and never reaches the settings file; the discovery messages stay
// retained; TLS verifies the broker against the CA typed in (the port
// following it to 8883), and a foreign CA is told on the foot line's tooltip.
#include "app/ui/state_indicator.h"
#include "session/frame_publishing.h"
#include "support/mqtt_broker.h"
#include "support/scope_options.h"
#include "support/scripted_dialogs.h"
#include "support/shell_pages.h"
#include "support/sim_process.h"
#include "support/when_running.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ScopeMqttLogin : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<testsupport::SimProcess>();
        ASSERT_TRUE(sim->ok());
        StartShell();
    }
    void StartShell() {
        shell =
            std::make_unique<app::Shell>(dialogs, testsupport::ScopeOptions(dir, sim->tcpPort()));
        shell->InitProgram();
        ASSERT_TRUE(shell->session().flags().LinkOk);
    }
    void TearDown() override {
        if (shell)
            shell->Shutdown();
        QCoreApplication::processEvents();
    }
    app::CommunicationPage& Page() { return shell->page<app::CommunicationController>().view(); }
    session::FramePublishing& Publishing() { return shell->session().publishing(); }
    app::StateIndicator& Indicator() {
        return *shell->mainPanel().findChild<app::StateIndicator*>(
            QStringLiteral("stateIndicator"));
    }
    void ShowTab(int tab) { shell->mainPanel().tabs->setCurrentIndex(tab); }
    // As the operator does it: a text typed into a field and left.
    void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The MQTT settings shown, the broker typed in, the box ticked last.
    void FillIn(const QString& host, quint16 port, const std::function<void()>& more) {
        ShowTab(shell->TabOf<app::CommunicationController>());
        app::CommunicationPage& page = Page();
        page.lowerTabs->setCurrentIndex(1);
        Type(page.mqttHost, host);
        more();
        page.mqttPort->setValue(port);
        QTest::mouseClick(page.mqttPublish, Qt::LeftButton);
        ASSERT_TRUE(page.mqttPublish->isChecked());
    }
    // GO until frames were taken and published.
    void GoUntilPublished(int count) {
        testsupport::WhenRunning(
            shell.get(), [this, count] { return Publishing().published() >= count; },
            [this] { shell->commands().CBF_ButtonStop(); });
        QTest::mouseClick(shell->mainPanel().go, Qt::LeftButton);
    }

    QTemporaryDir dir;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<testsupport::SimProcess> sim;
    std::unique_ptr<app::Shell> shell;
};

TEST_F(ScopeMqttLogin, ThePasswordFromItsFileDiscoveryAndTheSettingsKept) {
    testsupport::MqttBroker broker(false,
                                   {{QStringLiteral("station"), QStringLiteral("Richtig-7")}});
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    const QString passwordFile = dir.filePath(QStringLiteral("mqtt-password"));
    QFile file(passwordFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Richtig-7\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    FillIn(QStringLiteral("127.0.0.1"), broker.port(), [&] {
        Type(Page().mqttUser, QStringLiteral("station"));
        Type(Page().mqttPasswordFile, passwordFile);
        Page().mqttQueue->setValue(500);
        QTest::mouseClick(Page().mqttDiscovery, Qt::LeftButton);
    });
    const QString connected = QStringLiteral("MQTT: connected 127.0.0.1:%1").arg(broker.port());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Indicator().plainText().contains(connected); }))
        << Indicator().plainText().toStdString() << Indicator().toolTip().toStdString();
    GoUntilPublished(5);
    EXPECT_EQ(Publishing().notPublished(), 0);

    // Discovery, retained for a subscriber that comes now (with the login).
    QProcess later;
    later.start(QStringLiteral("mosquitto_sub"),
                {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                 QString::number(broker.port()), QStringLiteral("-u"), QStringLiteral("station"),
                 QStringLiteral("-P"), QStringLiteral("Richtig-7"), QStringLiteral("-t"),
                 QStringLiteral("homeassistant/sensor/kalvoro3_kalvoro3/x/config"),
                 QStringLiteral("-C"), QStringLiteral("1"), QStringLiteral("-W"),
                 QStringLiteral("5")});
    ASSERT_TRUE(later.waitForFinished(10000));
    const QJsonObject config = QJsonDocument::fromJson(later.readAllStandardOutput()).object();
    EXPECT_EQ(config.value(QStringLiteral("state_topic")).toString(),
              QStringLiteral("kalvoro3/kalvoro3/frame"));

    // Kept in the settings file, the password's file named, the password not.
    shell->SavePanelSettings();
    QFile settings(dir.filePath(QStringLiteral("PanelSettings.cfg")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray bytes = settings.readAll();
    EXPECT_FALSE(bytes.contains("Richtig")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("PASSWORD FILE = \"" + passwordFile.toUtf8() + "\""));
    shell->Shutdown();
    shell.reset();
    StartShell();
    EXPECT_EQ(Page().mqttUser->text(), QStringLiteral("station"));
    EXPECT_EQ(Page().mqttPasswordFile->text(), passwordFile);
    EXPECT_EQ(Page().mqttQueue->value(), 500);
    EXPECT_TRUE(Page().mqttDiscovery->isChecked());
}

// The broker's certificate verified against the CA typed in, the port
// following it; with a foreign CA the broker is retried and the tooltip says
// why.
TEST_F(ScopeMqttLogin, TlsAgainstTheCaTypedIn) {
    testsupport::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok()) << certificates.log().toStdString();
    testsupport::MqttBroker broker(testsupport::BrokerTls{
        certificates.ca(), certificates.serverCert(), certificates.serverKey()});
    ASSERT_TRUE(broker.ok()) << broker.log().toStdString();
    ShowTab(shell->TabOf<app::CommunicationController>());
    Page().lowerTabs->setCurrentIndex(1);
    Type(Page().mqttCaFile, certificates.ca());
    EXPECT_EQ(Page().mqttPort->value(), 8883);
    Type(Page().mqttCaFile, QString());
    EXPECT_EQ(Page().mqttPort->value(), 1883);

    const struct {
        QString ca;
        const char* foot;
        const char* tip;
    } cases[] = {
        {certificates.ca(), "MQTT: connected localhost:", ""},
        {certificates.foreignCa(), "MQTT: no broker, retrying",
         "The broker's certificate does not verify: "},
    };
    for (const auto& c : cases) {
        if (Page().mqttPublish->isChecked())
            QTest::mouseClick(Page().mqttPublish, Qt::LeftButton);
        FillIn(QStringLiteral("localhost"), broker.tlsPort(),
               [&] { Type(Page().mqttCaFile, c.ca); });
        EXPECT_TRUE(testsupport::WaitUntil([&] {
            return Indicator().plainText().contains(QLatin1String(c.foot)) &&
                   Indicator().toolTip().contains(QLatin1String(c.tip));
        })) << Indicator().plainText().toStdString()
            << Indicator().toolTip().toStdString();
    }
}

} // namespace
