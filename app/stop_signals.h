// SIGTERM and SIGINT (a logout, kill, Ctrl-C in the terminal) end the desktop
// program the way closing its window does, so its settings are written.
#pragma once

#include <functional>

class QObject;

namespace app {

// Runs action in the event loop, as an ordinary event, when one of the two
// signals arrives; context owns the watcher. Call once per process.
void OnStopSignals(QObject& context, std::function<void()> action);

} // namespace app
