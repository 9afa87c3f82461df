#include "service/ui/calibration_page_controller.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace service {

CalibrationPageController::CalibrationPageController(toolkit::PageContext& context, QWidget& page)
    : PageController(context, page), decoration_(new QFrame(&page)) {
    decoration_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(decoration_);
    decoration_->installEventFilter(this);
}

bool CalibrationPageController::eventFilter(QObject* watched, QEvent* event) {
    // The decoration answers only a right double click.
    if (watched == decoration_ && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        Q_EMIT serviceAccessRequested();
        return true;
    }
    return PageController::eventFilter(watched, event);
}

} // namespace service
