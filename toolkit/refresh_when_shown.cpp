/*
 * Runs the callback at once for a visible widget, and otherwise collapses any number of requests
 * into one flag, which the event filter redeems at the widget's next Show event.
 */
#include "toolkit/refresh_when_shown.h"

#include <QEvent>
#include <QWidget>

namespace toolkit {

RefreshWhenShown::RefreshWhenShown(QWidget& widget, std::function<void()> refresh)
    : QObject(&widget), widget_(widget), refresh_(std::move(refresh)) {
    widget.installEventFilter(this);
}

void RefreshWhenShown::Request() {
    if (!widget_.isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    refresh_();
}

bool RefreshWhenShown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &widget_ && event->type() == QEvent::Show && stale_) {
        // Cleared first, so that a request noted as stale during the callback is kept.
        stale_ = false;
        refresh_();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace toolkit
