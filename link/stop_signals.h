// SIGTERM and SIGINT (a logout, kill, Ctrl-C in the terminal) as an ordinary
// event: the desktop program cancels its open popups and closes its window
// as the operator would, so its settings are written; kalvoro3ctl ends its
// loops as STOP does. The action also runs inside the link's waits and the
// popups' own event loops, which process events, so a loop stops there and
// then.
#pragma once

#include <functional>

class QObject;

namespace com232 {

// Runs action in the event loop, as an ordinary event, when one of the two
// signals arrives; context owns the watcher. Call once per process.
void OnStopSignals(QObject& context, std::function<void()> action);

} // namespace com232
