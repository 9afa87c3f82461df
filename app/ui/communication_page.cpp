#include "app/ui/communication_page.h"

#include "sensor/sensor_facts.h"
#include "session/panel_settings.h"
#include "session/status_log.h"
#include "toolkit/help.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QVBoxLayout>

namespace app {

namespace {
constexpr int kServerRole = Qt::UserRole;
constexpr int kDeviceRole = Qt::UserRole + 1;
} // namespace

int ComPortNumberOf(const QString& device, const QStringList& listedDevices) {
    static const QRegularExpression windowsName(QStringLiteral("^COM(\\d+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const auto match = windowsName.match(device.trimmed());
    if (match.hasMatch())
        return match.captured(1).toInt();
    const auto index = listedDevices.indexOf(device);
    return index < 0 ? 0 : static_cast<int>(index) + 1;
}

CommunicationPage::CommunicationPage(toolkit::Help& help, QWidget* parent) : QWidget(parent) {
    protocol = new QComboBox(this);
    protocol->addItem(QStringLiteral("RS232"), com232::Rs232);
    protocol->addItem(QStringLiteral("TCP/IP"), com232::TcpIp);

    comPort = new QComboBox(this);
    comPort->setEditable(true); // a device path can be typed (a pty, say)
    comPort->setInsertPolicy(QComboBox::NoInsert);
    baudrate = new QComboBox(this);
    for (int i = sensor::kMinBaudIndex; i <= sensor::kMaxBaudIndex; ++i)
        baudrate->addItem(QString::number(sensor::BaudRateOfIndex(i)), i);

    server = new QComboBox(this);
    server->setEditable(true);
    server->setInsertPolicy(QComboBox::NoInsert);
    server->lineEdit()->setMaxLength(255);
    server->setStyleSheet(QStringLiteral("QComboBox { background-color: #E0E0E0; }"));
    portNumber = new QLineEdit(this);
    portNumber->setMaxLength(31);

    connectButton = new QPushButton(QStringLiteral("CONNECT"), this);
    accept = new QPushButton(QStringLiteral("ACCEPT"), this);
    changeBaudrate = new QPushButton(QStringLiteral("CHANGE BAUDRATE"), this);
    hwInfoFile = new QPushButton(QStringLiteral("HARDWARE FILE"), this);
    statusBox = new QPlainTextEdit(this);
    statusBox->setReadOnly(true);
    statusBox->setMaximumBlockCount(session::StatusLog::kShownLines);
    panelId = new QLineEdit(this);
    panelId->setMaxLength(99);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Protocol"), protocol);
    comPortLabel_ = new QLabel(QStringLiteral("COM port"), this);
    form->addRow(comPortLabel_, comPort);
    baudrateLabel_ = new QLabel(QStringLiteral("Baudrate"), this);
    form->addRow(baudrateLabel_, baudrate);
    serverLabel_ = new QLabel(QStringLiteral("Server"), this);
    form->addRow(serverLabel_, server);
    portLabel_ = new QLabel(QStringLiteral("Port"), this);
    form->addRow(portLabel_, portNumber);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QPushButton* b : {connectButton, accept, changeBaudrate, hwInfoFile})
        layout->addWidget(b);
    layout->addWidget(statusBox, 1);
    // The publishing's rows share their labels' column with the sensor ID,
    // the topics' second level.
    auto* idForm = new QFormLayout;
    BuildPublishing(help, *layout, *idForm);
    modbus = ServingControls::Build(*this, help, *idForm);
    idForm->addRow(QStringLiteral("Sensor ID"), panelId);
    layout->addLayout(idForm);

    help.Attach(connectButton, QStringLiteral("Try to connect sensor."));
    help.Attach(accept,
                QStringLiteral("Accept settings for communication \nand switch to parapanel. "));
    help.Attach(changeBaudrate,
                QStringLiteral("Save selected Baudrate to sensor. \n\nConfirm new baudrate with "
                               "EEPROM and SEND."));
    help.Attach(protocol, QStringLiteral("Select RS232 or TCP/IP Interface. "));
    help.Attach(comPort, QStringLiteral("Select a serial COM-PORT."));
    help.Attach(baudrate,
                QStringLiteral("Select the Baudrate for data transfer. \n\nAttention! Sensor and "
                               "user surface \nmust work with the same Baudrate. "));
    help.Attach(server, QStringLiteral("Select a Server by name or IP address."));
    help.Attach(portNumber, QStringLiteral("Select a port number."));
    help.Attach(hwInfoFile, QStringLiteral("Save Hardware Initial File to disk. \nSend this file "
                                           "to your supplier for assistance."));
    help.Attach(panelId, QStringLiteral("Insert sensor identification. \nThis ID will be "
                                        "displayed in some panels of the software."));

    RefreshComPorts();

    connect(connectButton, &QPushButton::clicked, this, [this] {
        EnterTypedServer(); // CONNECT uses the typed server: it is entered
        Q_EMIT connectRequested();
    });
    connect(accept, &QPushButton::clicked, this, &CommunicationPage::acceptRequested);
    connect(changeBaudrate, &QPushButton::clicked, this, &CommunicationPage::changeBaudRequested);
    connect(hwInfoFile, &QPushButton::clicked, this, &CommunicationPage::hwInfoFileRequested);
    connect(protocol, &QComboBox::activated, this, [this] { CBF_EditCommunicationProtocol(); });
    connect(comPort, &QComboBox::activated, this, [this] { CBF_EditSelectComPort(); });
    connect(comPort->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (comPort->lineEdit()->isModified()) {
            comPort->lineEdit()->setModified(false);
            CBF_EditSelectComPort();
        }
    });
    connect(baudrate, &QComboBox::activated, this, [this] { CBF_EditSelectBaudrate(); });
    connect(server, &QComboBox::activated, this, [this] { CBF_StringIpAdress(); });
    connect(server->lineEdit(), &QLineEdit::returnPressed, this, [this] { CBF_StringIpAdress(); });
    // A server typed and left is entered as well, as with Enter.
    connect(server->lineEdit(), &QLineEdit::editingFinished, this,
            &CommunicationPage::EnterTypedServer);
    connect(portNumber, &QLineEdit::editingFinished, this, [this] {
        if (portNumber->isModified()) {
            portNumber->setModified(false);
            CBF_StringPortNumber();
        }
    });
    connect(panelId, &QLineEdit::textEdited, this, &CommunicationPage::panelIdEdited);
}

void CommunicationPage::BuildPublishing(toolkit::Help& help, QVBoxLayout& layout,
                                        QFormLayout& form) {
    mqttPublish = new QCheckBox(QStringLiteral("Publish frames to MQTT"), this);
    mqttHost = new QLineEdit(this);
    mqttHost->setMaxLength(255);
    mqttHost->setPlaceholderText(QStringLiteral("broker host"));
    mqttPort = new QSpinBox(this);
    mqttPort->setRange(1, 65535);
    mqttPort->setValue(publish::kDefaultMqttPort);
    mqttTopic = new QLineEdit(this);
    mqttTopic->setMaxLength(255);

    auto* broker = new QHBoxLayout;
    broker->addWidget(mqttHost, 1);
    broker->addWidget(mqttPort);
    layout.addWidget(mqttPublish);
    form.addRow(QStringLiteral("Broker"), broker);
    form.addRow(QStringLiteral("Topic"), mqttTopic);

    help.Attach(mqttPublish,
                QStringLiteral("Publish every frame of GO and of recordings \nto an MQTT "
                               "broker as JSON: topic TOPIC/ID/frame, \nthe link state on "
                               "TOPIC/ID/state. \nID is the sensor ID, kalvoro3 without one."));
    help.Attach(mqttHost, QStringLiteral("Host name or IP address of the MQTT broker."));
    help.Attach(mqttPort, QStringLiteral("Port of the MQTT broker (1883 by default)."));
    help.Attach(mqttTopic, QStringLiteral("First level of the MQTT topics \n(kalvoro3 by "
                                          "default)."));

    connect(mqttPublish, &QCheckBox::clicked, this, &CommunicationPage::publishChoiceEdited);
    for (QLineEdit* edit : {mqttHost, mqttTopic}) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (!edit->isModified())
                return;
            edit->setModified(false);
            // '+' and '#' are MQTT's wildcards, never part of a topic that is
            // published to; an empty prefix is no topic.
            QString topic = mqttTopic->text();
            topic.remove(QLatin1Char('+')).remove(QLatin1Char('#'));
            if (topic.isEmpty())
                topic = session::PublishChoice{}.topicPrefix;
            if (topic != mqttTopic->text())
                mqttTopic->setText(topic);
            Q_EMIT publishChoiceEdited();
        });
    }
    // The owner compares: a port left unchanged changes nothing.
    connect(mqttPort, &QSpinBox::editingFinished, this, &CommunicationPage::publishChoiceEdited);
}

session::PublishChoice CommunicationPage::PublishChoiceFromControls() const {
    session::PublishChoice choice;
    choice.on = mqttPublish->isChecked();
    choice.host = mqttHost->text().trimmed();
    choice.port = static_cast<quint16>(mqttPort->value());
    choice.topicPrefix = mqttTopic->text();
    return choice;
}

void CommunicationPage::SetPublishChoice(const session::PublishChoice& choice) {
    mqttPublish->setChecked(choice.on);
    mqttHost->setText(choice.host);
    mqttPort->setValue(choice.port);
    mqttTopic->setText(choice.topicPrefix);
}

void CommunicationPage::RefreshComPorts() {
    const QString current = comPort->currentData(kDeviceRole).toString();
    comPort->clear();
    auto ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(),
              [](const auto& a, const auto& b) { return a.systemLocation() < b.systemLocation(); });
    for (const auto& info : ports) {
        QString text = info.systemLocation();
        if (!info.description().isEmpty())
            text += QStringLiteral("  (") + info.description() + QLatin1Char(')');
        comPort->addItem(text);
        comPort->setItemData(comPort->count() - 1, info.systemLocation(), kDeviceRole);
    }
    if (!current.isEmpty())
        comPort->setCurrentIndex(ComPortIndexOf(current));
}

int CommunicationPage::ComPortIndexOf(const QString& device) const {
    for (int i = 0; i < comPort->count(); ++i)
        if (comPort->itemData(i, kDeviceRole).toString() == device)
            return i;
    comPort->addItem(device); // a device the system does not list (a pty)
    comPort->setItemData(comPort->count() - 1, device, kDeviceRole);
    return comPort->count() - 1;
}

void CommunicationPage::SetComSettings(const com232::ComSettings& settings) {
    const int protocolIndex = protocol->findData(settings.protocol);
    if (protocolIndex >= 0)
        protocol->setCurrentIndex(protocolIndex);
    QString device = settings.serialDevice;
    if (device.isEmpty()) {
#ifdef Q_OS_WIN
        device = com232::DeviceForComPort(settings.comPort);
#else
        // Without a kept path the number picks the listed port of that place.
        if (settings.comPort >= 1 && settings.comPort <= comPort->count())
            device = comPort->itemData(settings.comPort - 1, kDeviceRole).toString();
        else
            device = com232::DeviceForComPort(settings.comPort);
#endif
    }
    comPort->setCurrentIndex(ComPortIndexOf(device));
    // An index the list does not hold opens at the rate the link gives it.
    int baudIndex = baudrate->findData(settings.baudIndex);
    if (baudIndex < 0)
        baudIndex =
            baudrate->findText(QString::number(sensor::BaudRateOfIndex(settings.baudIndex)));
    baudrate->setCurrentIndex(baudIndex);
    server->setEditText(settings.server);
    portNumber->setText(settings.portText);
}

com232::ComSettings CommunicationPage::ComSettingsFromControls() const {
    com232::ComSettings settings;
    settings.protocol = protocol->currentData().toInt();
    QString device = comPort->currentData(kDeviceRole).toString();
    if (comPort->currentText() != comPort->itemText(comPort->currentIndex()) || device.isEmpty())
        device = comPort->currentText().trimmed(); // typed, not chosen
    settings.serialDevice = device;
    QStringList listed;
    for (int i = 0; i < comPort->count(); ++i)
        listed << comPort->itemData(i, kDeviceRole).toString();
    settings.comPort = ComPortNumberOf(device, listed);
    settings.baudIndex = baudrate->currentIndex();
    settings.server = server->currentText();
    settings.portText = portNumber->text();
    return settings;
}

void CommunicationPage::ShowComControls() {
    const int value = protocol->currentData().toInt();
    if (value != com232::Rs232 && value != com232::TcpIp)
        return;
    const bool serial = value == com232::Rs232;
    for (QWidget* w : {static_cast<QWidget*>(comPort), static_cast<QWidget*>(comPortLabel_),
                       static_cast<QWidget*>(baudrate), static_cast<QWidget*>(baudrateLabel_),
                       static_cast<QWidget*>(changeBaudrate)})
        w->setVisible(serial);
    for (QWidget* w : {static_cast<QWidget*>(server), static_cast<QWidget*>(serverLabel_),
                       static_cast<QWidget*>(portNumber), static_cast<QWidget*>(portLabel_)})
        w->setVisible(!serial);
}

QStringList CommunicationPage::RecentServers() const {
    QStringList list;
    for (int i = 0; i < server->count(); ++i)
        list << server->itemText(i);
    return list;
}

void CommunicationPage::SetRecentServers(const QStringList& servers) {
    const QString text = server->currentText();
    server->clear();
    server->addItems(servers);
    server->setEditText(text);
}

void CommunicationPage::AppendStatus(const QString& text) {
    statusBox->moveCursor(QTextCursor::End);
    statusBox->insertPlainText(text);
    statusBox->ensureCursorVisible();
}

void CommunicationPage::ResetStatusBox() {
    statusBox->clear();
}

void CommunicationPage::SetLinkButtonsEnabled(bool enabled) {
    accept->setEnabled(enabled);
    changeBaudrate->setEnabled(enabled);
    hwInfoFile->setEnabled(enabled);
}

void CommunicationPage::CBF_EditCommunicationProtocol() {
    ShowComControls();
    SetLinkButtonsEnabled(false);
}

void CommunicationPage::CBF_EditSelectComPort() {
    SetLinkButtonsEnabled(false);
}

void CommunicationPage::CBF_EditSelectBaudrate() {
    // The change-baud-rate button stays: that is how a new rate is sent.
    accept->setEnabled(false);
}

void CommunicationPage::CBF_StringIpAdress() {
    accept->setEnabled(false);
    QStringList list = RecentServers();
    const QString text = server->currentText();
    session::AddRecentServer(list, text);
    SetRecentServers(list);
    server->setCurrentIndex(0);
}

void CommunicationPage::EnterTypedServer() {
    if (!server->lineEdit()->isModified())
        return;
    server->lineEdit()->setModified(false);
    CBF_StringIpAdress();
}

void CommunicationPage::CBF_StringPortNumber() {
    accept->setEnabled(false);
}

} // namespace app

#include "moc_communication_page.cpp"
