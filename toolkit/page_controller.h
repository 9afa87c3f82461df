// Base of the controllers of the main panel's pages and of the child panels.
// A controller builds its widgets into the page it is given, answers their
// callbacks, and talks to the shell only through the signals below.
#pragma once

#include "toolkit/page_context.h"

#include <QObject>
#include <QWidget>

namespace toolkit {

class PageController : public QObject {
    Q_OBJECT
public:
    PageController(PageContext& context, QWidget& page) : context_(context), page_(page) {}

    // The tab page or child panel this controller fills.
    QWidget& page() const { return page_; }

Q_SIGNALS:
    // Brings the main-panel tab page holding this widget to the front.
    void pageWanted(QWidget* page);
    // ShowChildPanel(n): 1 DATAP, 2 GRAPHP, 3 TEACHP1, 4 TEACHP2.
    void childPanelWanted(int n);

protected:
    PageContext& context_;
    QWidget& page_;
};

} // namespace toolkit
