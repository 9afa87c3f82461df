// Real modal popups in a test, offscreen: a timer looks for each popup that
// opens while the test's call runs inside the popup's own event loop, and
// hands it to the test's action (answer it, close it, send a stop).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <vector>

namespace testsupport {

// Watches for modal popups while a popup call runs: action gets each new one
// once it is open. A popup still open after the guard is rejected and counted
// as hung (a hang guard, not a time limit of the behaviour).
class PopupWatch {
public:
    explicit PopupWatch(std::function<void(QDialog&)> action) : action_(std::move(action)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
        poll_.start(5);
        guard_.setSingleShot(true);
        QObject::connect(&guard_, &QTimer::timeout, [this] {
            while (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                hung = true;
                open->reject();
            }
        });
        guard_.start(20000);
    }

    std::vector<QString> titles; // of the popups seen open, in order
    bool hung = false;

private:
    void Look() {
        auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!open || !open->isVisible() || (!seen_.empty() && seen_.back() == open))
            return;
        seen_.push_back(open);
        titles.push_back(open->windowTitle());
        if (action_)
            action_(*open);
    }

    std::function<void(QDialog&)> action_;
    std::vector<QDialog*> seen_;
    QTimer poll_;
    QTimer guard_;
};

} // namespace testsupport
