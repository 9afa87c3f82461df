// What every page controller is handed: the measurement session (with its
// link, shared flags and configuration model, named here for short), the
// popups, the help, the busy state and the one throttle of everything painted
// live. One instance lives in the shell for the whole run.
#pragma once

namespace com232 {
class Com232;
struct SharedFlags;
} // namespace com232
namespace config {
struct ConfigurationModel;
}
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
    com232::Com232& link;              // session.link()
    com232::SharedFlags& flags;        // session.flags()
    config::ConfigurationModel& model; // session.model()
    toolkit::Dialogs& dialogs;
    toolkit::Help& help;
    toolkit::BusyState& busy;
    measure::RepaintThrottle& throttle;
};

} // namespace pages
