/*
 * Lays one view over the whole page, which becomes its parent, with 2-pixel margins.
 */
#include "pages/page_controller.h"

#include <QVBoxLayout>

namespace pages {

void PageController::FillPage(QWidget* view) {
    auto* layout = new QVBoxLayout(&page_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(view);
}

} // namespace pages

#include "moc_page_controller.cpp"
