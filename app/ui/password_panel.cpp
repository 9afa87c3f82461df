#include "app/ui/password_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QVBoxLayout>

namespace app {

namespace {
// The platform styles mask with a bullet or a dot; the field shows "*".
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

PasswordPanel::PasswordPanel(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("PASSWORD"));
    setModal(true);
    field = new QLineEdit(this);
    auto* style = new AsteriskStyle;
    style->setParent(field);
    field->setStyle(style);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(20);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Service password:"), this));
    layout->addWidget(field);
    connect(field, &QLineEdit::returnPressed, this, [this] {
        // Only the first 31 characters are read, as the field's buffer holds 32.
        const QByteArray text = field->text().toUtf8().left(31);
        Q_EMIT entered(text);
    });
}

void PasswordPanel::ClearField() {
    field->clear();
}

} // namespace app

#include "moc_password_panel.cpp"
