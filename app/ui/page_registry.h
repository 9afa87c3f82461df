// The pages of the main panel and its child panels, each added with one line:
// its controller type, its place (a tab with its title, a child panel, or a
// part of another page) and, through the controller, its share of the panel
// settings file. Tab titles and tab numbers follow from the order of the
// lines; a page is found by its controller type.
#pragma once

#include "app/ui/main_panel.h"
#include "pages/page_controller.h"

#include <QObject>
#include <QString>
#include <QTabWidget>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace app {

class PageRegistry : public QObject {
    Q_OBJECT
public:
    PageRegistry(pages::PageContext& context, MainPanel& main);
    ~PageRegistry() override;

    // A main tab page after the ones added before.
    template <class Controller> Controller& AddTab(const QString& title) {
        return Adopt(std::make_unique<Controller>(context_, *main_.AddTabPage(title)));
    }
    // A child panel; objectName is its name in the panel (DATAP, ...).
    template <class Controller>
    Controller& AddChildPanel(pages::ChildPanel panel, const QString& objectName) {
        return Adopt(std::make_unique<Controller>(context_, NewChildPanel(panel, objectName)));
    }
    // A controller that fills part of another page.
    template <class Controller> Controller& AddPart(QWidget& part) {
        return Adopt(std::make_unique<Controller>(context_, part));
    }

    // The controller of the given type; it must have been added.
    template <class Controller> Controller& Find() const {
        for (const auto& controller : controllers_)
            if (auto* found = dynamic_cast<Controller*>(controller.get()))
                return *found;
        std::abort(); // a page that was never added: a programming error
    }
    // The tab number of the controller's page.
    template <class Controller> int TabOf() const {
        return main_.tabs->indexOf(&Find<Controller>().page());
    }

    QWidget& ChildPanel(pages::ChildPanel panel) const { return *childPanels_.at(panel); }
    // Hides every child panel but the one asked for.
    void ShowChildPanel(pages::ChildPanel panel);
    // Brings the main-panel tab page that holds the widget to the front.
    void BringToFront(QWidget* widget);

    // Every page's share of the panel settings file.
    void LoadSettings(const session::PanelSettings& settings);
    void SaveSettings(session::PanelSettings& settings) const;

    // Discards every controller (the widgets go with the main panel).
    void Clear();

private:
    template <class Controller> Controller& Adopt(std::unique_ptr<Controller> controller) {
        Controller& added = *controller;
        Connect(added);
        controllers_.push_back(std::move(controller));
        return added;
    }
    void Connect(pages::PageController& controller);
    QWidget& NewChildPanel(pages::ChildPanel panel, const QString& objectName);

    pages::PageContext& context_;
    MainPanel& main_;
    std::vector<std::unique_ptr<pages::PageController>> controllers_;
    std::map<pages::ChildPanel, QWidget*> childPanels_; // owned by the main panel
};

} // namespace app
