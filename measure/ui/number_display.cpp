#include "measure/ui/number_display.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOption>

namespace measure {

namespace {
constexpr int kMinimumWidth = 52;
constexpr int kTextMargin = 3;
} // namespace

NumberDisplay::NumberDisplay(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void NumberDisplay::setNum(int value) {
    if (value == value_)
        return;
    value_ = value;
    text_ = QString::number(value);
    update(contentsRect());
}

void NumberDisplay::SetStale(bool stale) {
    if (stale == stale_)
        return;
    stale_ = stale;
    update(contentsRect());
}

QSize NumberDisplay::sizeHint() const {
    // Room for the widest value of a word, signed: "-32768" or "65535".
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("-65535"));
    const int frame = 2 * frameWidth();
    return {std::max(kMinimumWidth, text + 2 * kTextMargin + frame),
            fontMetrics().height() + 2 * kTextMargin + frame - 2};
}

QSize NumberDisplay::minimumSizeHint() const {
    return {kMinimumWidth, sizeHint().height()};
}

void NumberDisplay::paintEvent(QPaintEvent* event) {
    // One painter for the three parts: the numbers repaint ten times a second.
    QPainter painter(this);
    // A style sheet's background, as a label would show it.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    // A new number repaints the contents only; the frame is drawn when shown
    // or exposed.
    if (!contentsRect().contains(event->rect()))
        drawFrame(&painter);
    if (stale_) {
        // Faded into whatever background the box has: grey on the plain
        // boxes, dark red or green on the X and Y boxes, readable on each.
        QColor faded = palette().color(QPalette::WindowText);
        faded.setAlpha(110);
        painter.setPen(faded);
    } else {
        painter.setPen(palette().color(QPalette::WindowText));
    }
    painter.drawText(contentsRect().adjusted(kTextMargin, 0, -kTextMargin, 0),
                     Qt::AlignRight | Qt::AlignVCenter, text_);
}

void NumberDisplay::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
}

} // namespace measure

#include "moc_number_display.cpp"
