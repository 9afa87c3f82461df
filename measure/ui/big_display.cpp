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
    big.setPointSize(96);
    big.setBold(true);
    value_->setFont(big);
    value_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(id_);
    layout->addWidget(value_, 1);
    resize(320, 240);
}

void BigDisplay::SetValue(int value) { value_->setText(QString::number(value)); }
void BigDisplay::SetPanelId(const QString& id) { id_->setText(id); }
QString BigDisplay::valueText() const { return value_->text(); }
QString BigDisplay::panelIdText() const { return id_->text(); }

void BigDisplay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        hide();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace measure
