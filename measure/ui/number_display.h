// A numeric display of the data panel: a sunken box with a right-aligned
// number. Unlike a label, a new value never asks the layout to recompute
// (its size does not depend on the text), and an unchanged value repaints
// nothing: at every repaint tick only the boxes whose number changed are
// drawn again.
#pragma once

#include <QFrame>
#include <QString>

namespace measure {

class NumberDisplay : public QFrame {
    Q_OBJECT
public:
    explicit NumberDisplay(QWidget* parent = nullptr);

    void setNum(int value);
    QString text() const { return text_; }
    // A stale value (the link failed after it came) is drawn in grey.
    void SetStale(bool stale);
    bool stale() const { return stale_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString text_ = QStringLiteral("0");
    int value_ = 0;
    bool stale_ = false;
};

} // namespace measure
