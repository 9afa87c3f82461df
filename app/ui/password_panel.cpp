#include "app/ui/password_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace app {

PasswordPanel::PasswordPanel(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("PASSWORD"));
    setModal(true);
    field = new QLineEdit(this);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(20);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Service password:"), this));
    layout->addWidget(field);
    connect(field, &QLineEdit::returnPressed, this, [this] {
        // Only the first 31 characters are read, as the field's buffer holds 32.
        const QByteArray text = field->text().toUtf8().left(31);
        if (onEnter)
            onEnter(text);
    });
}

void PasswordPanel::ClearField() { field->clear(); }

} // namespace app
