// SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl-C, a closed terminal) as
// an ordinary event: the desktop program cancels its open popups and closes
// its window as the operator would, so its settings are written; kalvoro3ctl
// ends its loops as STOP does. The action also runs inside the link's waits
// and the popups' own event loops, which process events, so a loop stops
// there and then.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace com232 {

// Runs action in the event loop, as an ordinary event, when one of the
// signals arrives; context owns the watcher. Call once per process.
void OnStopSignals(QObject& context, std::function<void()> action);

// When the first of those signals arrived (on the steady clock), for code
// that cannot wait for the event loop: a write blocked on a reader that
// never reads gives up a bounded time after it. Nothing before one came, or
// where the platform has no such signals.
std::optional<std::chrono::steady_clock::time_point> FirstStopSignalTime();

} // namespace com232
