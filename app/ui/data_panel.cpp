/*
 * A widget with a status row above four empty tab pages. The row's right-hand cell holds two
 * labels, the serial device and the server, and SetTargetVisible picks which of them is seen.
 * ShowComPort and ShowServer set text only, so a hidden label can be filled too. An event filter
 * on the status field turns a right double click into the onStatusRightDoubleClick callback.
 */
#include "app/ui/data_panel.h"

#include "app/ui/help.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {

DataPanel::DataPanel(Help& help, QWidget* parent) : QWidget(parent) {
    statusField = new QLineEdit(this);
    statusField->setReadOnly(true);
    statusField->setFocusPolicy(Qt::NoFocus);
    comPortDisplay = new QLabel(this);
    serverDisplay = new QLabel(this);
    tabs = new QTabWidget(this);
    for (const char* title : {"RGB", "INT", "2D", "3D"})
        tabs->addTab(new QWidget(tabs), QString::fromLatin1(title));

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Status"), this), 0, 0);
    top->addWidget(statusField, 0, 1);
    top->addWidget(comPortDisplay, 0, 2);
    top->addWidget(serverDisplay, 0, 2);
    top->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(tabs, 1);

    help.Attach(tabs->tabBar(), QStringLiteral("Select TAB-window."));
    statusField->installEventFilter(this);
}

// The device name wins over the number: with 3 and an empty device the label reads "COM 3".
void DataPanel::ShowComPort(int number, const QString& device) {
    comPortDisplay->setText(device.isEmpty() ? QStringLiteral("COM %1").arg(number) : device);
}

void DataPanel::ShowServer(const QString& server) { serverDisplay->setText(server); }

void DataPanel::SetTargetVisible(bool serial) {
    comPortDisplay->setVisible(serial);
    serverDisplay->setVisible(!serial);
}

bool DataPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusField && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        if (onStatusRightDoubleClick)
            onStatusRightDoubleClick();
        // Consumed even with no callback set, so the double click reaches neither the line edit
        // nor a parent widget.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
