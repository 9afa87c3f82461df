// The controller of the main panel's parameter page (PARA): every control
// shows its word of the panels' configuration and edits it; the rules'
// decisions dim, enable and limit the page's controls, and the MAXCOL-No.
// limit message comes up on this page.
#pragma once

#include "config/panel_rules.h"
#include "config/ui/parameter_page.h"
#include "pages/page_controller.h"

class QAbstractButton;

namespace config {

class ParameterPageController : public pages::PageController {
    Q_OBJECT
public:
    ParameterPageController(pages::PageContext& context, QWidget& page);

    ParameterPage& view() { return *view_; }

private:
    void Bind();
    // Every word's control with its value of the configuration.
    void ShowAll();
    // The word's control shows the value; a value it cannot show (outside
    // its range, no such ring item) leaves the configuration with the one
    // it shows.
    void ShowWord(int word, std::uint16_t value);
    void ApplyRules(const RuleEffects& effects);
    // All seven TRIGGER items, or CONT and SELF only.
    void ShowTriggerItems(bool all);

    ParameterPage* view_; // owned by the page
};

// R4's decision on the SET 0 and SET 1 buttons: usable only with PARA, and
// set 0 checked otherwise (either button may be null).
void ApplyParameterSetRule(const RuleEffects& effects, QAbstractButton* set0,
                           QAbstractButton* set1);

} // namespace config
