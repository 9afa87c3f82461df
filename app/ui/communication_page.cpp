/*
 * Builds the communication page and translates between its controls and two plain structs,
 * ComSettings for the link and PublishChoice for MQTT. The Set methods fill the controls from code
 * without raising the page's edit signals, and the FromControls methods read them back, so the
 * controls are the only store of these values. The operator's edits take another path: a change to
 * the link settings disables the buttons that rely on an earlier connection, and a change to the
 * publishing emits publishChoiceEdited. Text fields use QLineEdit's modified flag to tell real
 * typing from a mere loss of focus. The serial port list doubles as the numbering of ports that
 * have no COM name.
 */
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
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {

namespace {
constexpr int kServerRole = Qt::UserRole;
// Holds the bare device path of a comPort item, because the visible text may have the port's
// description added. It is not the role addItem fills by default, so it is set with setItemData.
constexpr int kDeviceRole = Qt::UserRole + 1;
} // namespace

// Gives a port number for a device name. "COM7" and " com7 " both give 7, whatever is listed.
// Another name gives its place in listedDevices counted from 1: with "/dev/ttyS0" and
// "/dev/ttyUSB0" listed, "/dev/ttyUSB0" gives 2. The result is 0 for a device that is not listed
// and for COM digits too large for an int.
int ComPortNumberOf(const QString& device, const QStringList& listedDevices) {
    static const QRegularExpression windowsName(QStringLiteral("^COM(\\d+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const auto match = windowsName.match(device.trimmed());
    if (match.hasMatch())
        return match.captured(1).toInt();
    // The match is exact, including case and blanks; only the COM test above trims the name.
    const auto index = listedDevices.indexOf(device);
    return index < 0 ? 0 : static_cast<int>(index) + 1;
}

// Creates every control with the page as parent, lays them out, attaches the help, fills the port
// list and connects the signals last.
CommunicationPage::CommunicationPage(toolkit::Help& help, QWidget* parent) : QWidget(parent) {
    protocol = new QComboBox(this);
    protocol->addItem(QStringLiteral("RS232"), com232::Rs232);
    protocol->addItem(QStringLiteral("TCP/IP"), com232::TcpIp);

    comPort = new QComboBox(this);
    comPort->setEditable(true); // a device path can be typed (a pty, say)
    // Otherwise Enter would add the typed text as an item of its own, without the device path that
    // the other items carry.
    comPort->setInsertPolicy(QComboBox::NoInsert);
    baudrate = new QComboBox(this);
    // The text is the rate and the item data its index, which is what SetComSettings searches for.
    for (int i = sensor::kMinBaudIndex; i <= sensor::kMaxBaudIndex; ++i)
        baudrate->addItem(QString::number(sensor::BaudRateOfIndex(i)), i);

    server = new QComboBox(this);
    server->setEditable(true);
    // CBF_StringIpAdress puts typed servers into the list itself; the box must not add a second
    // entry.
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
    // When the limit is reached, the box drops its oldest lines, so a long run does not let it
    // grow without end.
    statusBox->setMaximumBlockCount(session::StatusLog::kShownLines);
    panelId = new QLineEdit(this);
    panelId->setMaxLength(99);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Protocol"), protocol);
    // The labels are kept as members because ShowComControls has to hide them together with their
    // fields.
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
    // The status box and the publishing's settings share the page's room,
    // one shown at a time.
    lowerTabs = new QTabWidget(this);
    lowerTabs->addTab(statusBox, QStringLiteral("STATUS"));
    auto* publishing = new QWidget(lowerTabs);
    auto* publishingLayout = new QVBoxLayout(publishing);
    publishingLayout->setContentsMargins(4, 2, 4, 2);
    publishingLayout->setSpacing(2);
    auto* publishingForm = new QFormLayout;
    publishingForm->setVerticalSpacing(2);
    // Called before the form is added to publishingLayout: the check box goes directly into that
    // layout and so ends up above the form.
    BuildPublishing(help, *publishingLayout, *publishingForm);
    publishingLayout->addLayout(publishingForm);
    publishingLayout->addStretch(1);
    lowerTabs->addTab(publishing, QStringLiteral("MQTT"));
    auto* serving = new QWidget(lowerTabs);
    auto* servingLayout = new QVBoxLayout(serving);
    servingLayout->setContentsMargins(4, 2, 4, 2);
    auto* servingForm = new QFormLayout;
    servingForm->setVerticalSpacing(2);
    modbus = ServingControls::Build(*serving, help, *servingForm);
    servingLayout->addLayout(servingForm);
    servingLayout->addStretch(1);
    lowerTabs->addTab(serving, QStringLiteral("MODBUS"));
    // The only item here with a stretch factor, so additional height goes to the tabs and the rows
    // around them keep theirs.
    layout->addWidget(lowerTabs, 1);
    auto* idForm = new QFormLayout;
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
    // activated is emitted for the operator's choice only. Code such as SetComSettings can
    // therefore change the boxes without disabling ACCEPT.
    connect(protocol, &QComboBox::activated, this, [this] { CBF_EditCommunicationProtocol(); });
    connect(comPort, &QComboBox::activated, this, [this] { CBF_EditSelectComPort(); });
    connect(comPort->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus just passes through the field. The flag is set
        // only by typing, and clearing it makes one edit count once.
        if (comPort->lineEdit()->isModified()) {
            comPort->lineEdit()->setModified(false);
            CBF_EditSelectComPort();
        }
    });
    connect(baudrate, &QComboBox::activated, this, [this] { CBF_EditSelectBaudrate(); });
    connect(server, &QComboBox::activated, this, [this] { CBF_StringIpAdress(); });
    // Enter is followed by editingFinished. By then SetRecentServers has set the edit text again,
    // which clears the modified flag, so EnterTypedServer does not enter the same server twice.
    connect(server->lineEdit(), &QLineEdit::returnPressed, this, [this] { CBF_StringIpAdress(); });
    // A server typed and left is entered as well, as with Enter.
    connect(server->lineEdit(), &QLineEdit::editingFinished, this,
            &CommunicationPage::EnterTypedServer);
    connect(portNumber, &QLineEdit::editingFinished, this, [this] {
        // Same test as for the COM port: tabbing through an unchanged port number must not take
        // ACCEPT away.
        if (portNumber->isModified()) {
            portNumber->setModified(false);
            CBF_StringPortNumber();
        }
    });
    connect(panelId, &QLineEdit::textEdited, this, &CommunicationPage::panelIdEdited);
}

// Creates the MQTT controls and makes all their edits end in the one signal publishChoiceEdited.
// Check boxes and number fields emit it directly, while text fields first pass the modified test
// and the cleaning of the topic. The check box that turns publishing on goes into layout, the
// labelled rows into form.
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
    const auto fileEdit = [this](const char* placeholder) {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(1023);
        edit->setPlaceholderText(QLatin1String(placeholder));
        return edit;
    };
    mqttUser = fileEdit("user");
    // Replaces the limit of 1023 that fileEdit sets for paths; the user name borrows only the rest
    // of that helper.
    mqttUser->setMaxLength(255);
    mqttPasswordFile = fileEdit("password file");
    mqttCaFile = fileEdit("CA certificate file");
    mqttCertFile = fileEdit("certificate");
    mqttKeyFile = fileEdit("key");
    mqttQueue = new QSpinBox(this);
    mqttQueue->setRange(1, 1000000);
    mqttQueue->setValue(publish::kDefaultMqttQueue);
    mqttQueue->setButtonSymbols(QAbstractSpinBox::NoButtons); // typed; room for the box beside
    mqttDiscovery = new QCheckBox(QStringLiteral("HA discovery"), this);

    // A row of controls, each with its share of the room (0: its own width).
    const auto row = [](std::initializer_list<std::pair<QWidget*, int>> widgets) {
        // Created without a parent; form.addRow takes ownership of the row.
        auto* line = new QHBoxLayout;
        for (const auto& [widget, share] : widgets)
            line->addWidget(widget, share);
        return line;
    };
    layout.addWidget(mqttPublish);
    form.addRow(QStringLiteral("Broker"), row({{mqttHost, 1}, {mqttPort, 0}}));
    form.addRow(QStringLiteral("Topic"), mqttTopic);
    form.addRow(QStringLiteral("Login"), row({{mqttUser, 2}, {mqttPasswordFile, 3}}));
    form.addRow(QStringLiteral("TLS CA"), mqttCaFile);
    form.addRow(QStringLiteral("Client"), row({{mqttCertFile, 1}, {mqttKeyFile, 1}}));
    auto* queueRow = row({{mqttQueue, 0}, {mqttDiscovery, 0}});
    // Takes up the free width, so that the two controls with share 0 stay together on the left.
    queueRow->addStretch(1);
    form.addRow(QStringLiteral("Queue"), queueRow);

    help.Attach(mqttPublish,
                QStringLiteral("Publish every frame of GO and of recordings \nto an MQTT "
                               "broker as JSON: topic TOPIC/ID/frame, \nthe link state on "
                               "TOPIC/ID/state. \nID is the sensor ID, kalvoro3 without one."));
    help.Attach(mqttHost, QStringLiteral("Host name or IP address of the MQTT broker."));
    help.Attach(mqttPort, QStringLiteral("Port of the MQTT broker (1883 by default)."));
    help.Attach(mqttTopic, QStringLiteral("First level of the MQTT topics \n(kalvoro3 by "
                                          "default)."));
    help.Attach(mqttUser, QStringLiteral("User name at the broker; empty: no login."));
    help.Attach(mqttPasswordFile,
                QStringLiteral("File whose first line is the password \n(make it readable by "
                               "you only: chmod 600). \nThe password itself is never stored."));
    help.Attach(mqttCaFile, QStringLiteral("CA certificate (PEM) the broker's certificate \nmust "
                                           "verify against, host name included: \nTLS, port 8883 "
                                           "by default."));
    help.Attach(mqttCertFile, QStringLiteral("Client certificate (PEM), for a broker \nthat "
                                             "requires one."));
    help.Attach(mqttKeyFile, QStringLiteral("The client certificate's private key (PEM)."));
    help.Attach(mqttQueue, QStringLiteral("Frames that may wait while the broker is away \n"
                                          "(10000 by default); they are sent when it is back."));
    help.Attach(mqttDiscovery, QStringLiteral("Home Assistant discovery: announce the sensor \n"
                                              "(retained discovery messages)."));

    connect(mqttPublish, &QCheckBox::clicked, this, &CommunicationPage::publishChoiceEdited);
    connect(mqttDiscovery, &QCheckBox::clicked, this, &CommunicationPage::publishChoiceEdited);
    connect(mqttQueue, &QSpinBox::editingFinished, this, &CommunicationPage::publishChoiceEdited);
    // TLS has a port of its own: the default follows the CA file.
    connect(mqttCaFile, &QLineEdit::editingFinished, this, [this] {
        // Only a port that still equals the other mode's default is exchanged. By the defaults
        // named in the help texts, entering a CA file turns 1883 into 8883 and emptying the field
        // turns it back, while a port such as 2883 is the operator's own and stays.
        const bool tls = !mqttCaFile->text().trimmed().isEmpty();
        if (tls && mqttPort->value() == publish::kDefaultMqttPort)
            mqttPort->setValue(publish::kDefaultMqttTlsPort);
        else if (!tls && mqttPort->value() == publish::kDefaultMqttTlsPort)
            mqttPort->setValue(publish::kDefaultMqttPort);
    });
    // Has to be connected after the port slot above. Qt calls slots in the order they were
    // connected, so for the CA file the port is already adjusted when publishChoiceEdited goes
    // out.
    for (QLineEdit* edit :
         {mqttHost, mqttTopic, mqttUser, mqttPasswordFile, mqttCaFile, mqttCertFile, mqttKeyFile}) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            if (!edit->isModified())
                return;
            edit->setModified(false);
            // '+' and '#' are MQTT's wildcards, never part of a topic that is
            // published to; an empty prefix is no topic.
            QString topic = mqttTopic->text();
            // Runs after an edit of any of these fields, not just the topic. "plant/+/a#" becomes
            // "plant//a": the characters go, the slashes around them stay. A text of wildcards
            // alone becomes empty and is replaced by the default prefix.
            topic.remove(QLatin1Char('+')).remove(QLatin1Char('#'));
            if (topic.isEmpty())
                topic = session::PublishChoice{}.topicPrefix;
            // Setting an identical text would still move the cursor to the end, so the field is
            // written only when the cleaning changed something.
            if (topic != mqttTopic->text())
                mqttTopic->setText(topic);
            Q_EMIT publishChoiceEdited();
        });
    }
    // The owner compares: a port left unchanged changes nothing.
    connect(mqttPort, &QSpinBox::editingFinished, this, &CommunicationPage::publishChoiceEdited);
}

// Reads all the fields on each call. Host, login and file names lose blanks at both ends, whereas
// the topic is taken exactly as it stands. A new field has to be added here and in
// SetPublishChoice, or it is lost between loading and saving.
session::PublishChoice CommunicationPage::PublishChoiceFromControls() const {
    session::PublishChoice choice;
    choice.on = mqttPublish->isChecked();
    choice.host = mqttHost->text().trimmed();
    // The spin box's range of 1 to 65535 fits quint16, so the cast loses nothing.
    choice.port = static_cast<quint16>(mqttPort->value());
    choice.topicPrefix = mqttTopic->text();
    choice.username = mqttUser->text().trimmed();
    choice.passwordFile = mqttPasswordFile->text().trimmed();
    choice.caFile = mqttCaFile->text().trimmed();
    choice.certFile = mqttCertFile->text().trimmed();
    choice.keyFile = mqttKeyFile->text().trimmed();
    choice.queue = mqttQueue->value();
    choice.haDiscovery = mqttDiscovery->isChecked();
    return choice;
}

// Raises no publishChoiceEdited, and the exchange of default ports does not run either: a stored
// port is shown as stored even when a CA file is set. Setting the texts also clears their modified
// flags.
void CommunicationPage::SetPublishChoice(const session::PublishChoice& choice) {
    mqttPublish->setChecked(choice.on);
    mqttHost->setText(choice.host);
    // The spin box clamps to its range, so a stored 0 is shown, and later read back, as 1.
    mqttPort->setValue(choice.port);
    mqttTopic->setText(choice.topicPrefix);
    mqttUser->setText(choice.username);
    mqttPasswordFile->setText(choice.passwordFile);
    mqttCaFile->setText(choice.caFile);
    mqttCertFile->setText(choice.certFile);
    mqttKeyFile->setText(choice.keyFile);
    mqttQueue->setValue(choice.queue);
    mqttDiscovery->setChecked(choice.haDiscovery);
}

// Rebuilds the list from the ports the system reports now and keeps the selected device. The
// device is remembered by its path, as its position may change and clear() drops the selection.
void CommunicationPage::RefreshComPorts() {
    const QString current = comPort->currentData(kDeviceRole).toString();
    comPort->clear();
    auto ports = QSerialPortInfo::availablePorts();
    // The order matters beyond looks, since a port without a COM name is numbered by its place
    // here. The paths are compared as text, so "/dev/ttyS10" comes before "/dev/ttyS2".
    std::sort(ports.begin(), ports.end(),
              [](const auto& a, const auto& b) { return a.systemLocation() < b.systemLocation(); });
    for (const auto& info : ports) {
        QString text = info.systemLocation();
        if (!info.description().isEmpty())
            text += QStringLiteral("  (") + info.description() + QLatin1Char(')');
        comPort->addItem(text);
        comPort->setItemData(comPort->count() - 1, info.systemLocation(), kDeviceRole);
    }
    // A selected device that has gone from the system is not lost: ComPortIndexOf puts it back at
    // the end of the list.
    if (!current.isEmpty())
        comPort->setCurrentIndex(ComPortIndexOf(current));
}

// Finds the item of a device by its path and appends one if there is none, so the result is a
// valid index in either case. The method can be const because only the widget changes, not the
// pointer to it.
int CommunicationPage::ComPortIndexOf(const QString& device) const {
    for (int i = 0; i < comPort->count(); ++i)
        if (comPort->itemData(i, kDeviceRole).toString() == device)
            return i;
    comPort->addItem(device); // a device the system does not list (a pty)
    comPort->setItemData(comPort->count() - 1, device, kDeviceRole);
    return comPort->count() - 1;
}

// Shows the given link settings. A protocol the box does not know leaves the present one selected.
// The rows for RS232 and TCP/IP are not switched here, as that is done by ShowComControls.
void CommunicationPage::SetComSettings(const com232::ComSettings& settings) {
    const int protocolIndex = protocol->findData(settings.protocol);
    if (protocolIndex >= 0)
        protocol->setCurrentIndex(protocolIndex);
    QString device = settings.serialDevice;
    // A stored path takes precedence over the port number. Outside Windows, number 2 with three
    // ports listed picks the second item, index 1; number 9 is beyond the list and goes to
    // DeviceForComPort.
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
    // Comes after the lookup by number, because it may append an item and so change the count used
    // there.
    comPort->setCurrentIndex(ComPortIndexOf(device));
    // An index the list does not hold opens at the rate the link gives it.
    int baudIndex = baudrate->findData(settings.baudIndex);
    if (baudIndex < 0)
        baudIndex =
            baudrate->findText(QString::number(sensor::BaudRateOfIndex(settings.baudIndex)));
    // If neither search finds the rate, the index is still -1 and the box is left without a
    // selection.
    baudrate->setCurrentIndex(baudIndex);
    // Only shows the name: it does not join the recent servers, and as the modified flag is
    // cleared it does not count as typed.
    server->setEditText(settings.server);
    portNumber->setText(settings.portText);
}

// Reads the link settings without checking them; the port of the server is passed on as text, just
// as it was entered.
com232::ComSettings CommunicationPage::ComSettingsFromControls() const {
    com232::ComSettings settings;
    settings.protocol = protocol->currentData().toInt();
    // A chosen item "/dev/ttyUSB0  (Serial)" has its visible text unchanged, so its stored path
    // "/dev/ttyUSB0" is used. If "/dev/pts/3" is typed over it, the text no longer matches the
    // item and the typed path counts. With an empty list there is no stored path and the text is
    // used too.
    QString device = comPort->currentData(kDeviceRole).toString();
    if (comPort->currentText() != comPort->itemText(comPort->currentIndex()) || device.isEmpty())
        device = comPort->currentText().trimmed(); // typed, not chosen
    settings.serialDevice = device;
    QStringList listed;
    for (int i = 0; i < comPort->count(); ++i)
        listed << comPort->itemData(i, kDeviceRole).toString();
    // The devices are passed in the order of the box, which makes this the reverse of the lookup
    // in SetComSettings. A typed path that is not in the list gives 0 and is kept by serialDevice
    // alone.
    settings.comPort = ComPortNumberOf(device, listed);
    settings.baudIndex = baudrate->currentIndex();
    settings.server = server->currentText();
    settings.portText = portNumber->text();
    return settings;
}

// Shows the rows of the selected protocol and hides the others. CHANGE BAUDRATE belongs to the
// serial rows, so it disappears with TCP/IP. For a value that is neither protocol nothing is
// changed.
void CommunicationPage::ShowComControls() {
    const int value = protocol->currentData().toInt();
    if (value != com232::Rs232 && value != com232::TcpIp)
        return;
    const bool serial = value == com232::Rs232;
    // The casts are needed because a braced list in a range-for must have a single element type,
    // and these pointers differ.
    for (QWidget* w : {static_cast<QWidget*>(comPort), static_cast<QWidget*>(comPortLabel_),
                       static_cast<QWidget*>(baudrate), static_cast<QWidget*>(baudrateLabel_),
                       static_cast<QWidget*>(changeBaudrate)})
        w->setVisible(serial);
    for (QWidget* w : {static_cast<QWidget*>(server), static_cast<QWidget*>(serverLabel_),
                       static_cast<QWidget*>(portNumber), static_cast<QWidget*>(portLabel_)})
        w->setVisible(!serial);
}

// The items of the box are the list itself; a server that was typed but not yet entered is not
// among them.
QStringList CommunicationPage::RecentServers() const {
    QStringList list;
    for (int i = 0; i < server->count(); ++i)
        list << server->itemText(i);
    return list;
}

// Replaces the list but keeps the text in the field. It has to be saved first: clear() empties it,
// and adding items to an empty box selects the first one.
void CommunicationPage::SetRecentServers(const QStringList& servers) {
    const QString text = server->currentText();
    server->clear();
    server->addItems(servers);
    server->setEditText(text);
}

// Inserts the text as it is, so a line ends only where text contains a line break; appendPlainText
// would begin a new one on each call. The cursor is moved first because the operator may have
// clicked elsewhere in the box, and the text would land there.
void CommunicationPage::AppendStatus(const QString& text) {
    statusBox->moveCursor(QTextCursor::End);
    statusBox->insertPlainText(text);
    statusBox->ensureCursorVisible();
}

void CommunicationPage::ResetStatusBox() {
    statusBox->clear();
}

// Switches the three buttons that need a working link. CONNECT is left out, so that another
// attempt remains possible while they are disabled.
void CommunicationPage::SetLinkButtonsEnabled(bool enabled) {
    accept->setEnabled(enabled);
    changeBaudrate->setEnabled(enabled);
    hwInfoFile->setEnabled(enabled);
}

// An earlier connection says nothing about the other protocol, so all three link buttons are
// disabled along with the change of rows.
void CommunicationPage::CBF_EditCommunicationProtocol() {
    ShowComControls();
    SetLinkButtonsEnabled(false);
}

// A different port may have another device on it, or none, so here too the result of the last
// connection no longer counts.
void CommunicationPage::CBF_EditSelectComPort() {
    SetLinkButtonsEnabled(false);
}

void CommunicationPage::CBF_EditSelectBaudrate() {
    // The change-baud-rate button stays: that is how a new rate is sent.
    accept->setEnabled(false);
}

// Enters the shown server into the recent list. The list is copied out of the box, extended by
// AddRecentServer and written back, and then its first entry is selected. The text is read before
// SetRecentServers rebuilds the box.
void CommunicationPage::CBF_StringIpAdress() {
    accept->setEnabled(false);
    QStringList list = RecentServers();
    const QString text = server->currentText();
    session::AddRecentServer(list, text);
    SetRecentServers(list);
    server->setCurrentIndex(0);
}

// Reached both when the field is left and from CONNECT, because a click does not move the focus on
// every platform. Whichever comes first clears the flag, so the server is entered once.
void CommunicationPage::EnterTypedServer() {
    if (!server->lineEdit()->isModified())
        return;
    server->lineEdit()->setModified(false);
    CBF_StringIpAdress();
}

// As with the server, only ACCEPT is withdrawn; the other link buttons keep their state.
void CommunicationPage::CBF_StringPortNumber() {
    accept->setEnabled(false);
}

} // namespace app

#include "moc_communication_page.cpp"
