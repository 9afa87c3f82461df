// PASSWORDP: the service password popup. The field takes at most 20
// characters and shows each as "*".
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

namespace app {

class PasswordPanel : public QDialog {
    Q_OBJECT
public:
    explicit PasswordPanel(QWidget* parent = nullptr);

    QLineEdit* field;
    // CBF_StringEnterPW: called with the entered text on commit.
    std::function<void(const QByteArray&)> onEnter;

    void ClearField();
};

} // namespace app
