// What every page controller is handed: the measurement session (the pages
// reach the link, the model and the loops only through it), the popups, the
// help, the busy state and the one throttle of everything painted live. One
// instance lives in the shell for the whole run.
#pragma once

namespace measure {
class RepaintThrottle;
}
namespace session {
class Session;
}

namespace toolkit {
class BusyState;
class Dialogs;
class Help;
} // namespace toolkit

namespace pages {

struct PageContext {
    session::Session& session;
    toolkit::Dialogs& dialogs;
    toolkit::Help& help;
    toolkit::BusyState& busy;
    measure::RepaintThrottle& throttle;
};

} // namespace pages
