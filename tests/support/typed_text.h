// Typing into a widget as a keyboard or an input method does it.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

// One key press whose text is the given characters (QTest::keyClicks takes
// Latin-1 only).
inline void Type(QWidget& field, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, text, Qt::NoModifier);
}

} // namespace testsupport
