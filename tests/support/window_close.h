// Closing a top-level window the way a window manager does (a close event on
// its QWindow), and running the application's event loop until it ends.
#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace testsupport {

inline void CloseLikeWindowManager(QWidget& window) {
    QCloseEvent event;
    QCoreApplication::sendEvent(window.windowHandle(), &event);
}

// The code the event loop ended with; kHungUp when it did not end by itself
// within guardMs (a hang guard, not a time limit of the behaviour).
inline constexpr int kHungUp = 99;
inline int RunEventLoopUntilItEnds(int guardMs = 20000) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kHungUp); });
    guard.start(guardMs);
    return QCoreApplication::exec();
}

} // namespace testsupport
