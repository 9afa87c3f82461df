#include "service/ui/offset_page_controller.h"

#include "toolkit/help.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace service {

OffsetPageController::OffsetPageController(toolkit::PageContext& context, QWidget& page)
    : PageController(context, page), close_(new QPushButton(QStringLiteral("CLOSE"), &page)) {
    auto* layout = new QVBoxLayout(&page);
    layout->addStretch(1);
    layout->addWidget(close_);
    context.help.Attach(close_, QStringLiteral("Close PANEL and return to MAIN PANEL. "));
    connect(close_, &QPushButton::clicked, this, &OffsetPageController::closeRequested);
}

} // namespace service
