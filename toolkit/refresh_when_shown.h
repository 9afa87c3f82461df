// Displays fed at every frame that are mostly hidden (a page behind its tab):
// Request() refreshes them at once while the widget is shown and otherwise
// only notes that they are stale; the refresh follows when it is shown. A
// hidden page then costs nothing per frame.
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace toolkit {

class RefreshWhenShown : public QObject {
public:
    RefreshWhenShown(QWidget& widget, std::function<void()> refresh);

    void Request();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& widget_;
    std::function<void()> refresh_;
    bool stale_ = false;
};

} // namespace toolkit
