// Base of the controllers of the main panel's pages and of the child panels.
// A controller builds its widgets into the page it is given, answers their
// callbacks, follows the session, and talks to the shell only through the
// signals below.
#pragma once

#include "pages/page_context.h"

#include <QObject>
#include <QWidget>

namespace session {
struct PanelSettings;
}

namespace pages {

// The child panels beside the main tab pages; one is shown at a time.
enum class ChildPanel {
    Data,           // DATAP, the live data panel
    SignalGraph,    // GRAPHP, the signal graphs of a recording
    MeanValueTeach, // TEACHP1
    GraphTeach,     // TEACHP2
    Review,         // REVIEWP, a record file under review
    Quality,        // QUALITYP, the live statistics and the drift alarm
};

class PageController : public QObject {
    Q_OBJECT
public:
    PageController(PageContext& context, QWidget& page) : context_(context), page_(page) {}

    // The tab page or child panel this controller fills.
    QWidget& page() const { return page_; }

    // The page's share of the panel settings file: shown once the file was
    // read, taken back before it is written.
    virtual void LoadSettings(const session::PanelSettings& /*settings*/) {}
    virtual void SaveSettings(session::PanelSettings& /*settings*/) const {}

Q_SIGNALS:
    // Brings the main-panel tab page holding this widget to the front.
    void pageWanted(QWidget* page);
    // Shows the child panel in place of the one shown.
    void childPanelWanted(pages::ChildPanel panel);

protected:
    // The page filled by one view, with the pages' narrow margin.
    void FillPage(QWidget* view);

    PageContext& context_;
    QWidget& page_;
};

} // namespace pages
