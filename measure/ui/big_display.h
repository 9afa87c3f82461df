// COLBIGP and GRPBIGP: a large number with the sensor identification, as a
// window of its own. A right click or the close box hides it (a closed
// window is only hidden; it never holds up the end of the program).
#pragma once

#include <QWidget>

class QLabel;

namespace measure {

class BigDisplay : public QWidget {
    Q_OBJECT
public:
    explicit BigDisplay(const QString& title, QWidget* parent = nullptr);

    void SetValue(int value);
    void SetPanelId(const QString& id);
    QString valueText() const;
    QString panelIdText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitDigits();

    QLabel* id_;
    QLabel* value_;
};

} // namespace measure
