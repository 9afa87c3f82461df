#include "session/status_log.h"

namespace session {

void StatusLog::Append(const QString& text) {
    lines_.append(text);
    Q_EMIT appended(text);
}

void StatusLog::Clear() {
    lines_.clear();
    Q_EMIT cleared();
}

} // namespace session

#include "moc_status_log.cpp"
