/*
 * Paints a line edit's text shortened in the middle while text() keeps the whole path. TextRect
 * gives the room, shownText fits the text into it and paintEvent draws the result, so shownText
 * matches what is painted at the present width.
 */
#include "toolkit/path_display.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace toolkit {

namespace {
constexpr int kInnerMargin = 2; // QLineEdit's own margin on either side of the text
} // namespace

PathDisplay::PathDisplay(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QLineEdit::textChanged, this, &QWidget::setToolTip);
}

QRect PathDisplay::TextRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // Without text margins, contents 100 pixels wide leave 96 for the text.
    return contents.marginsRemoved(textMargins()).adjusted(kInnerMargin, 0, -kInnerMargin, 0);
}

QString PathDisplay::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, TextRect().width());
}

// Replaces the line edit's own painting, so the panel must be drawn here too, before the text it
// would otherwise cover.
void PathDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

} // namespace toolkit

#include "moc_path_display.cpp"
