/*
 * Builds the switch, host and port widgets, converts between them and a ServeChoice, and reports
 * the operator's edits. The struct holds bare pointers to widgets owned through the page, so its
 * copies all act on the same controls. Values set through SetChoice are not reported as edits.
 */
#include "app/ui/serving_controls.h"

#include "publish/modbus_server.h"
#include "toolkit/help.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace app {

ServingControls ServingControls::Build(QWidget& page, toolkit::Help& help, QFormLayout& form) {
    ServingControls c;
    c.serve = new QCheckBox(QStringLiteral("Serve frames over Modbus TCP"), &page);
    c.host = new QLineEdit(&page);
    c.host->setMaxLength(255);
    c.host->setPlaceholderText(QStringLiteral("address to listen on"));
    c.port = new QSpinBox(&page);
    // This range is what lets Choice narrow the value to quint16 without loss.
    c.port->setRange(0, 65535);
    c.port->setValue(publish::kDefaultModbusPort);
    auto* address = new QHBoxLayout;
    address->addWidget(c.host, 1);
    address->addWidget(c.port);
    form.addRow(c.serve);
    form.addRow(QStringLiteral("Listen"), address);

    help.Attach(c.serve,
                QStringLiteral("Serve the latest frame of GO and of recordings \nas Modbus TCP "
                               "input registers, unit 1: \nregisters 0-13 the frame's words, 14 "
                               "the link \n(0 live, 1 fault, 2 no frame yet), 15-16 the \nframes "
                               "taken, 17 the frame's age in 0.1 s. \nWrites are answered with "
                               "exception 01."));
    help.Attach(c.host, QStringLiteral("The address the server listens on, and only there \n"
                                       "(127.0.0.1: this computer only)."));
    help.Attach(c.port, QStringLiteral("The port the server listens on \n(502 by default; 0: "
                                       "any free port)."));
    return c;
}

session::ServeChoice ServingControls::Choice() const {
    session::ServeChoice choice;
    choice.on = serve->isChecked();
    choice.host = host->text().trimmed();
    choice.port = static_cast<quint16>(port->value());
    return choice;
}

void ServingControls::SetChoice(const session::ServeChoice& choice) const {
    serve->setChecked(choice.on);
    host->setText(choice.host);
    port->setValue(choice.port);
}

void ServingControls::OnEdited(QObject& context, const std::function<void()>& edited) const {
    // clicked, unlike toggled, is not emitted by setChecked, so SetChoice does not trigger edited.
    QObject::connect(serve, &QCheckBox::clicked, &context, edited);
    // The lambda captures the widget rather than this, since the struct may be a short-lived copy.
    QLineEdit* hostEdit = host;
    QObject::connect(hostEdit, &QLineEdit::editingFinished, &context, [hostEdit, edited] {
        // editingFinished also comes when the field is left untouched; the modified flag is set by
        // typing and reset by setText.
        if (!hostEdit->isModified())
            return;
        // Without this, Enter followed by leaving the field would report the same edit twice.
        hostEdit->setModified(false);
        // A blank host falls back to the default choice's before edited runs, so a Choice read
        // there sees the restored address.
        if (hostEdit->text().trimmed().isEmpty())
            hostEdit->setText(session::ServeChoice{}.host);
        edited();
    });
    // The owner compares: a port left unchanged changes nothing.
    QObject::connect(port, &QSpinBox::editingFinished, &context, edited);
}

} // namespace app
