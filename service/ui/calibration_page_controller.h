// The controller of the main panel's calibration page (CALIB). Its frame is
// also the way to the service password: a right double click on it.
#pragma once

#include "toolkit/page_controller.h"

class QFrame;

namespace service {

class CalibrationPageController : public toolkit::PageController {
    Q_OBJECT
public:
    CalibrationPageController(toolkit::PageContext& context, QWidget& page);

    QFrame& decoration() { return *decoration_; }

Q_SIGNALS:
    // CBF_DecoCalibrate1: the operator asks for the service password.
    void serviceAccessRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* decoration_; // owned by the page
};

} // namespace service
