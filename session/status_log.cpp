/*
 * Keeps the status texts in order, trims whole texts from the front and signals after each change.
 */
#include "session/status_log.h"

#include <algorithm>

namespace session {

int StatusLog::LinesOf(const QString& text) {
    return std::max<int>(1, static_cast<int>(text.count(QLatin1Char('\n'))));
}

void StatusLog::Append(const QString& text) {
    lines_.append(text);
    lineCount_ += LinesOf(text);
    // With 2001 lines, a one-line front text goes but a three-line one stays.
    while (lines_.size() > 1 && lineCount_ - LinesOf(lines_.front()) >= kShownLines) {
        lineCount_ -= LinesOf(lines_.front());
        lines_.removeFirst();
    }
    Q_EMIT appended(text);
}

void StatusLog::Clear() {
    lines_.clear();
    lineCount_ = 0;
    Q_EMIT cleared();
}

} // namespace session

#include "moc_status_log.cpp"
