// Main tab page 0: protocol, COM port, baud rate, server and port, the
// connect / accept / change-baud-rate / hardware-file buttons, the status box,
// the publishing of frames to an MQTT broker, the Modbus TCP server and the
// sensor identification.
#pragma once

#include "app/ui/serving_controls.h"
#include "link/com_settings.h"
#include "session/panel_settings.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace toolkit {
class Help;
}

namespace app {

class CommunicationPage : public QWidget {
    Q_OBJECT
public:
    CommunicationPage(toolkit::Help& help, QWidget* parent = nullptr);

    QComboBox* protocol;
    QComboBox* comPort;
    QComboBox* baudrate;
    QComboBox* server;
    QLineEdit* portNumber;
    QPushButton* connectButton;
    QPushButton* accept;
    QPushButton* changeBaudrate;
    QPushButton* hwInfoFile;
    QPlainTextEdit* statusBox;
    // STATUS (the status box) and MQTT (the publishing's settings).
    QTabWidget* lowerTabs;
    QLineEdit* panelId;
    // Publishing: on or off, the broker's host and port, the topic prefix,
    // the login (user name, password file), TLS (CA, client certificate and
    // key files), the queue's size and Home Assistant discovery.
    QCheckBox* mqttPublish;
    QLineEdit* mqttHost;
    QSpinBox* mqttPort;
    QLineEdit* mqttTopic;
    // The Modbus TCP server: on or off, the address it listens on.
    ServingControls modbus;
    QLineEdit* mqttUser;
    QLineEdit* mqttPasswordFile;
    QLineEdit* mqttCaFile;
    QLineEdit* mqttCertFile;
    QLineEdit* mqttKeyFile;
    QSpinBox* mqttQueue;
    QCheckBox* mqttDiscovery;

    // Writes the settings into the five controls (and the kept device path).
    void SetComSettings(const com232::ComSettings& settings);
    // Reads the five controls.
    com232::ComSettings ComSettingsFromControls() const;

    // Serial or TCP controls by the protocol control's value.
    void ShowComControls();

    session::PublishChoice PublishChoiceFromControls() const;
    void SetPublishChoice(const session::PublishChoice& choice);

    QStringList RecentServers() const;
    void SetRecentServers(const QStringList& servers);

    // Appends to the status box; ResetStatusBox clears it.
    void AppendStatus(const QString& text);
    void ResetStatusBox();

    // Dims (or enables) accept, change baud rate and hardware-information file.
    void SetLinkButtonsEnabled(bool enabled);

    // Fills the COM port selector with the system's serial ports.
    void RefreshComPorts();

Q_SIGNALS:
    void connectRequested();               // CBF_ButtonTryToConnect
    void acceptRequested();                // CBF_ButtonAccept
    void changeBaudRequested();            // CBF_ButtonChangeBaudrate
    void hwInfoFileRequested();            // CBF_ButtonGenHwInfoFile
    void panelIdEdited(const QString& id); // CBF_EditID
    void publishChoiceEdited();            // a publishing control was changed

private:
    void CBF_EditCommunicationProtocol();
    void CBF_EditSelectComPort();
    void CBF_EditSelectBaudrate();
    void CBF_StringIpAdress();
    // CBF_StringIpAdress for a server typed since the last entry.
    void EnterTypedServer();
    void CBF_StringPortNumber();
    // The publishing's switch below the status box, its broker and topic
    // rows in form.
    void BuildPublishing(toolkit::Help& help, QVBoxLayout& layout, QFormLayout& form);
    int ComPortIndexOf(const QString& device) const;

    QLabel* comPortLabel_;
    QLabel* baudrateLabel_;
    QLabel* serverLabel_;
    QLabel* portLabel_;
};

// The number a device gets in the settings file's "COMPORT": n for "COMn",
// otherwise its 1-based place in the listed devices (0 when not listed).
int ComPortNumberOf(const QString& device, const QStringList& listedDevices);

} // namespace app
