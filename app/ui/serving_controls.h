// The communication page's Modbus TCP server controls: the switch and the
// address to listen on (host and port), as rows of the page's form below the
// publishing's.
#pragma once

#include "session/panel_settings.h"

#include <functional>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QObject;
class QSpinBox;
class QWidget;

namespace toolkit {
class Help;
}

namespace app {

struct ServingControls {
    QCheckBox* serve = nullptr;
    QLineEdit* host = nullptr;
    QSpinBox* port = nullptr;

    // Builds them on page, as two rows of form: the switch across, then the address.
    static ServingControls Build(QWidget& page, toolkit::Help& help, QFormLayout& form);
    session::ServeChoice Choice() const;
    void SetChoice(const session::ServeChoice& choice) const;
    // edited runs (with context) when the operator changes the switch, or
    // changes and leaves the host or the port.
    void OnEdited(QObject& context, const std::function<void()>& edited) const;
};

} // namespace app
