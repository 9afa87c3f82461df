// The command buttons of the main panel: SEND, GET, GO and STOP (F9 to F12),
// the memory target (RAM, EEPROM, FILE) and the parameter set, with their
// dimming rules and help texts. GO runs the session's GO loop with the
// command buttons dimmed.
#pragma once

#include "pages/page_context.h"

#include <QObject>
#include <functional>

namespace app {

class MainPanel;

class CommandBar : public QObject {
    Q_OBJECT
public:
    CommandBar(pages::PageContext& context, MainPanel& main);

    void CBF_ButtonGo();
    void CBF_ButtonSend();
    void CBF_ButtonGet();
    void CBF_ButtonStop();
    void CBF_SelectMem(int target);

    // The GO loop with the command buttons dimmed (go leaves SEND, GET and the
    // memory choice active); before runs first, inside the dimmed state.
    void RunGoLoop(bool go, const std::function<void()>& before = {});

private:
    void AttachHelp(MainPanel& main);

    pages::PageContext& context_;
};

} // namespace app
