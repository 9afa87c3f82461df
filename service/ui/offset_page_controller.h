// The controller of the offset page (OFFSET), shown only after the service
// password was entered.
#pragma once

#include "toolkit/page_controller.h"

class QPushButton;

namespace service {

class OffsetPageController : public toolkit::PageController {
    Q_OBJECT
public:
    OffsetPageController(toolkit::PageContext& context, QWidget& page);

    QPushButton& closeButton() { return *close_; }

Q_SIGNALS:
    // CBF_ButtonCloseOffsetCompensation: the page is hidden again.
    void closeRequested();

private:
    QPushButton* close_; // owned by the page
};

} // namespace service
