// A numeric display repaints only when its number changed, and a new number
// never makes the panel's layout recompute.
#include "measure/ui/number_display.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <gtest/gtest.h>

namespace measure {
namespace {

// Counts the events of one type that reach a widget, so that the test can tell one paint from none
// and see whether a new number asks the panel for a new layout.
struct EventCounter : QObject {
    QEvent::Type type;
    int count = 0;
    explicit EventCounter(QEvent::Type t) : type(t) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type)
            ++count;
        // False passes the event on; true would swallow it, and the display would not paint.
        return false;
    }
};

TEST(NumberDisplay, RepaintsOnlyChangedNumbersAndNeverRelaysOut) {
    QWidget panel;
    auto* layout = new QHBoxLayout(&panel);
    auto* display = new NumberDisplay(&panel);
    layout->addWidget(new QLabel(QStringLiteral("RED"), &panel));
    layout->addWidget(display);
    panel.show();
    // Gets the first layout and paint over with before the counters are installed.
    QCoreApplication::processEvents();

    EventCounter paints(QEvent::Paint);
    EventCounter relayouts(QEvent::LayoutRequest);
    display->installEventFilter(&paints);
    // A layout request goes to the widget that owns the layout, so the filter sits on the panel,
    // not on the display.
    panel.installEventFilter(&relayouts);
    const QSize size = display->size();

    // The texts differ in length, from one character to six, so a size that followed the text
    // would show.
    for (int value : {4095, -32768, 65535, 7}) {
        const int before = paints.count;
        display->setNum(value);
        QCoreApplication::processEvents();
        EXPECT_EQ(display->text(), QString::number(value));
        EXPECT_EQ(paints.count, before + 1) << value;
        display->setNum(value); // the same number again: nothing to draw
        QCoreApplication::processEvents();
        EXPECT_EQ(paints.count, before + 1) << value;
    }
    EXPECT_EQ(relayouts.count, 0);
    EXPECT_EQ(display->size(), size);
    EXPECT_GE(display->width(), display->fontMetrics().horizontalAdvance(QStringLiteral("-32768")));
}

} // namespace
} // namespace measure
