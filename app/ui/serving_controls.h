// The communication page's Modbus TCP server controls: the switch below the
// publishing's, and the address to listen on (host and port) as a row of the
// page's form.
#pragma once

#include "session/panel_settings.h"

#include <functional>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QObject;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace toolkit {
class Help;
}

namespace app {

struct ServingControls {
    QCheckBox* serve = nullptr;
    QLineEdit* host = nullptr;
    QSpinBox* port = nullptr;

    // Builds them on page: the switch into layout, the address row into form.
    static ServingControls Build(QWidget& page, toolkit::Help& help, QVBoxLayout& layout,
                                 QFormLayout& form);
    session::ServeChoice Choice() const;
    void SetChoice(const session::ServeChoice& choice) const;
    // edited runs (with context) when the operator changes the switch, or
    // changes and leaves the host or the port.
    void OnEdited(QObject& context, const std::function<void()>& edited) const;
};

} // namespace app
