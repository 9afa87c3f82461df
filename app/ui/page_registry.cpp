/*
 * Holds the page controllers in the order they were added and hands the panel settings to them in
 * that order. Each controller is connected as it is adopted, so its signals can bring a tab or a
 * child panel forward. The child panels' widgets are only looked up here; the main panel owns
 * them.
 */
#include "app/ui/page_registry.h"

namespace app {

PageRegistry::PageRegistry(pages::PageContext& context, MainPanel& main)
    : context_(context), main_(main) {}

PageRegistry::~PageRegistry() = default;

void PageRegistry::Connect(pages::PageController& controller) {
    connect(&controller, &pages::PageController::pageWanted, this, &PageRegistry::BringToFront);
    connect(&controller, &pages::PageController::childPanelWanted, this,
            &PageRegistry::ShowChildPanel);
}

QWidget& PageRegistry::NewChildPanel(pages::ChildPanel panel, const QString& objectName) {
    auto* widget = new QWidget;
    widget->setObjectName(objectName);
    main_.AddChildPanel(widget);
    childPanels_[panel] = widget;
    return *widget;
}

void PageRegistry::ShowChildPanel(pages::ChildPanel panel) {
    for (const auto& [kind, widget] : childPanels_)
        widget->hide();
    childPanels_.at(panel)->show();
}

// Climbs from the widget through its parents until one is itself a tab page, as indexOf gives -1
// for anything nested deeper. A null widget, or one outside the tabs, leaves the current tab as it
// is.
void PageRegistry::BringToFront(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const int index = main_.tabs->indexOf(w);
        if (index >= 0) {
            main_.tabs->setCurrentIndex(index);
            return;
        }
    }
}

void PageRegistry::LoadSettings(const session::PanelSettings& settings) {
    for (const auto& controller : controllers_)
        controller->LoadSettings(settings);
}

void PageRegistry::SaveSettings(session::PanelSettings& settings) const {
    for (const auto& controller : controllers_)
        controller->SaveSettings(settings);
}

void PageRegistry::Clear() {
    controllers_.clear();
    // Drops plain pointers only; no widget is deleted here.
    childPanels_.clear();
}

} // namespace app

#include "moc_page_registry.cpp"
