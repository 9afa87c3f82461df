// The controller of the main panel's group page (GROUP): the COLOR GROUP
// switch, the group and hold tables show and edit the panels'
// configuration; the rules' decisions dim the group controls, mark the
// corrected groups and the active rows, and the group limit message comes up
// on this page.
#pragma once

#include "config/panel_rules.h"
#include "config/ui/group_page.h"
#include "pages/page_controller.h"

namespace config {

class GroupPageController : public pages::PageController {
    Q_OBJECT
public:
    GroupPageController(pages::PageContext& context, QWidget& page);

    GroupPage& view() { return *view_; }

    void CBF_ButtonResetGroupTable();
    void CBF_ButtonResetHoldTable();

private:
    void Bind();
    // The switch and every cell with their values of the configuration.
    void ShowAll();
    void ShowWord(int word, std::uint16_t value);
    void ShowCell(int row, int word, std::uint16_t value);
    void PaintRowColours();
    void ApplyRules(const RuleEffects& effects);

    GroupPage* view_; // owned by the page
};

} // namespace config
