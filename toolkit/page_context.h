// What every page controller is handed: the link with its shared flags, the
// configuration model, the popups, the help and the busy state. One instance
// lives in the shell for the whole run.
#pragma once

namespace com232 {
class Com232;
struct SharedFlags;
} // namespace com232
namespace config {
struct ConfigurationModel;
}

namespace toolkit {

class BusyState;
class Dialogs;
class Help;

struct PageContext {
    com232::Com232& link;
    com232::SharedFlags& flags;
    config::ConfigurationModel& model;
    Dialogs& dialogs;
    Help& help;
    BusyState& busy;
};

} // namespace toolkit
