// DATAP: the live data panel. It shows the link status and where the link
// goes; the measurement displays and graphs are added to it by the live
// measurement code.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace app {

class Help;

class DataPanel : public QWidget {
    Q_OBJECT
public:
    DataPanel(Help& help, QWidget* parent = nullptr);

    QLineEdit* statusField;
    QLabel* comPortDisplay;
    QLabel* serverDisplay;
    QTabWidget* tabs; // pages 0 RGB, 1 INT, 2 2D, 3 3D

    void ShowComPort(int number, const QString& device);
    void ShowServer(const QString& server);
    void SetTargetVisible(bool serial);

    // CBF_DispStatus: a right double click on the status display clears the status box.
    std::function<void()> onStatusRightDoubleClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace app
