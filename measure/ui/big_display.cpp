/*
 * Shows one number as large as its window allows, with a line of identification text above it. The
 * setters change the label text and leave the font alone, because FitDigits sizes it for three
 * digits at each resize, whatever number is showing.
 */
#include "measure/ui/big_display.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace measure {

BigDisplay::BigDisplay(const QString& title, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(title);
    id_ = new QLabel(this);
    value_ = new QLabel(QStringLiteral("0"), this);
    QFont big = value_->font();
    big.setBold(true);
    value_->setFont(big);
    value_->setAlignment(Qt::AlignCenter);
    // The number takes whatever room the window gives it: its own size must
    // not push the window's layout.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(id_);
    layout->addWidget(value_, 1);
    resize(320, 240);
}

void BigDisplay::SetValue(int value) {
    value_->setText(QString::number(value));
}

void BigDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitDigits();
}

void BigDisplay::FitDigits() {
    // The widest number shown has three digits (255); it fills the room.
    const QRect room = value_->contentsRect();
    // Height sets the size first, then width caps it. In a room 100 high the font starts at 90
    // pixels; if 888 measures 150 in a width of 100, it drops to 90 * 100 / 150 = 60. Neither step
    // goes below 8 pixels.
    QFont font = value_->font();
    int pixels = std::max(8, room.height() * 9 / 10);
    font.setPixelSize(pixels);
    const int wide = QFontMetrics(font).horizontalAdvance(QStringLiteral("888"));
    if (wide > room.width() && wide > 0)
        pixels = std::max(8, pixels * room.width() / wide);
    font.setPixelSize(pixels);
    value_->setFont(font);
}
void BigDisplay::SetPanelId(const QString& id) {
    id_->setText(id);
}
QString BigDisplay::valueText() const {
    return value_->text();
}
QString BigDisplay::panelIdText() const {
    return id_->text();
}

void BigDisplay::mousePressEvent(QMouseEvent* event) {
    // A right press ends here; other buttons keep the default QWidget handling.
    if (event->button() == Qt::RightButton) {
        hide();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace measure

#include "moc_big_display.cpp"
