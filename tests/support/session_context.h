// What a page under test is built on: a measurement session (its link with a
// short phase limit, for an in-memory transport), the scripted dialogs, the
// help, the busy state, the repaint throttle and the page context over them.
#pragma once

#include "measure/ui/repaint_throttle.h"
#include "pages/page_context.h"
#include "scripted_dialogs.h"
#include "session/session.h"
#include "toolkit/busy_state.h"
#include "toolkit/help.h"

#include <chrono>

namespace testsupport {

// Dialogs: the scripted dialogs or a test's own kind of them.
template <class Dialogs = ScriptedDialogs> struct SessionContext {
    explicit SessionContext(std::chrono::milliseconds phaseLimit = com232::Com232::LinkTimeout)
        : session(phaseLimit) {}

    session::Session session;
    Dialogs dialogs;
    toolkit::Help help{dialogs};
    toolkit::BusyState busy;
    measure::RepaintThrottle throttle;
    pages::PageContext context{session, dialogs, help, busy, throttle};
};

} // namespace testsupport
