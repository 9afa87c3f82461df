#include "app/ui/state_indicator.h"

#include "link/com232.h"
#include "toolkit/busy_state.h"

namespace app {

StateIndicator::StateIndicator(com232::Com232& link, toolkit::BusyState& busy, QWidget* parent)
    : QLabel(parent) {
    setObjectName(QStringLiteral("stateIndicator"));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(
        &link, &com232::Com232::connectionTargetShown, this, [this](const com232::ComSettings& s) {
            target_ = s.protocol == com232::TcpIp
                          ? QStringLiteral("%1:%2").arg(s.server.trimmed(), s.portText.trimmed())
                          : com232::SerialDeviceOf(s);
            link_ = Link::None;
            Show();
        });
    // Enabled after the firmware handshake of a connect; dimmed after a fault.
    connect(&link, &com232::Com232::linkButtonsEnabled, this, [this](bool enabled) {
        if (enabled) {
            link_ = Link::Connected;
            Show();
        }
    });
    connect(&link, &com232::Com232::linkErrorReported, this, [this] {
        link_ = Link::Fault;
        Show();
    });
    connect(&busy, &toolkit::BusyState::stateChanged, this, [this](bool running, bool go) {
        operation_ = !running ? QString()
                     : go     ? QStringLiteral("GO RUNNING")
                              : QStringLiteral("BUSY");
        Show();
    });
    Show();
}

void StateIndicator::Show() {
    QString text;
    QString colour;
    switch (link_) {
    case Link::Connected:
        text = QStringLiteral("\u25CF CONNECTED %1").arg(target_);
        colour = QStringLiteral("#006400");
        break;
    case Link::Fault:
        text = QStringLiteral("\u25CB LINK FAULT %1").arg(target_);
        colour = QStringLiteral("#B00000");
        break;
    case Link::None:
        text = target_.isEmpty() ? QStringLiteral("\u25CB NOT CONNECTED")
                                 : QStringLiteral("\u25CB CONNECTING %1").arg(target_);
        colour = QStringLiteral("#404040");
        break;
    }
    if (!operation_.isEmpty())
        text += QStringLiteral("  \u25B6 ") + operation_;
    setText(text);
    setToolTip(text);
    setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(colour));
}

} // namespace app

#include "moc_state_indicator.cpp"
