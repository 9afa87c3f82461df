// A page controller for a page that is one view and its help texts, with no
// callbacks of its own beyond what the view's owner binds: builds the view
// into the page.
#pragma once

#include "pages/page_controller.h"
#include "toolkit/help.h"

#include <QVBoxLayout>

namespace pages {

// View: a QWidget with a (QWidget* parent) constructor and AttachHelp(Help&).
template <class View> class ViewPage : public PageController {
public:
    ViewPage(PageContext& context, QWidget& page)
        : PageController(context, page), view_(new View(&page)) {
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(view_);
        view_->AttachHelp(context.help);
    }

    View& view() { return *view_; }

private:
    View* view_; // owned by the page
};

} // namespace pages
