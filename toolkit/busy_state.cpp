/*
 * Dims the registered controls while an operation runs and reports each change by signals.
 * RunExclusive puts its operation between two calls of SetButtonsDimmed, the first dimming and the
 * second releasing. busy_ decides whether a new operation may start, and go_ is true only while
 * busy_ is.
 */
#include "toolkit/busy_state.h"

#include <QCoreApplication>

namespace toolkit {

BusyState::BusyState(QObject* parent) : QObject(parent) {}

void BusyState::Register(QWidget* control, DimRule rule) {
    controls_.push_back({control, rule});
    if (busy_ && rule != DimRule::NotDuringGo)
        control->setEnabled(false);
}

void BusyState::SetButtonsDimmed(bool go, bool dimmed) {
    const bool enabled = !dimmed;
    for (const Entry& entry : controls_) {
        // The pointer turns null when its widget is destroyed; the entry stays in the list and is
        // passed over.
        if (!entry.control)
            continue;
        switch (entry.rule) {
        case DimRule::Always:
            entry.control->setEnabled(enabled);
            break;
        case DimRule::NotDuringGo:
            if (!go)
                entry.control->setEnabled(enabled);
            break;
        case DimRule::DimOnly:
            if (!enabled)
                entry.control->setEnabled(false);
            break;
        }
    }
    busy_ = !enabled;
    go_ = busy_ && go;
    if (enabled && !operationName_.isEmpty()) {
        operationName_.clear();
        Q_EMIT operationNamed(operationName_);
    }
    Q_EMIT stateChanged(busy_, go_);
    if (enabled)
        Q_EMIT released();
    // Events handled here may call back into this object. While dimming, busy_ is already set, so
    // a nested RunExclusive is refused.
    QCoreApplication::processEvents();
}

void BusyState::NameOperation(const QString& name) {
    if (!busy_ || name == operationName_)
        return;
    operationName_ = name;
    Q_EMIT operationNamed(operationName_);
}

void BusyState::ContinueAsGo() {
    if (!busy_ || go_)
        return;
    for (const Entry& entry : controls_)
        if (entry.control && entry.rule == DimRule::NotDuringGo)
            entry.control->setEnabled(true);
    go_ = true;
    NameOperation(QString());
    Q_EMIT stateChanged(busy_, go_);
}

bool BusyState::RunExclusive(const std::function<void()>& operation, bool go) {
    if (busy_ || refusing_)
        return false;
    SetButtonsDimmed(go, true);
    operation();
    // Releases with go false, so that NotDuringGo controls are enabled as well, whichever kind of
    // operation ran.
    SetButtonsDimmed(0, 0);
    return true;
}

} // namespace toolkit

#include "moc_busy_state.cpp"
