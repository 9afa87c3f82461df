// PASSWORDP: the service password popup. The field takes at most 20
// characters and shows each as "*".
#pragma once

#include <QDialog>

class QLineEdit;

namespace app {

class PasswordPanel : public QDialog {
    Q_OBJECT
public:
    explicit PasswordPanel(QWidget* parent = nullptr);

    QLineEdit* field;

    void ClearField();

Q_SIGNALS:
    // CBF_StringEnterPW: the entered text on commit.
    void entered(const QByteArray& text);
};

} // namespace app
