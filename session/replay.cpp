/*
 * Plays the lines of a record file into the session from a loop that runs inside Run. DueInMs says
 * when the next line is due, Session::ReplayFrame takes it, and Wait sleeps in a local event loop
 * until then. Since Wait serves events, a pause, a new speed or a cleared GoRunning can arrive in
 * the middle of Run, which looks at them again on its next turn. Open has to come before Run, or
 * there are no lines to play.
 */
#include "session/replay.h"

#include "session/live_quality.h"
#include "session/session.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace session {

namespace {
// As fast as possible: frames played between two turns of the event loop,
// so that STOP, a pause and the painting are served.
constexpr std::size_t kFramesPerTurn = 64;
} // namespace

Replay::Replay(Session& session, QObject* parent) : QObject(parent), session_(session) {}

bool Replay::Open(const QString& path, QString* reason) {
    std::optional<record::RecordReview> read = record::LoadRecordFile(path, reason);
    // A failed read returns before any member is changed, so the file opened earlier can still be
    // played.
    if (!read)
        return false;
    path_ = path;
    lines_ = record::RecordedSeries(std::move(read->columns));
    next_ = 0;
    return true;
}

void Replay::SetSpeed(double speed) {
    // Zero, negative, infinite and NaN speeds become 0, so DueInMs never divides by them.
    speed_ = std::isfinite(speed) && speed > 0 ? speed : 0;
    Anchor();
    Q_EMIT changed();
}

void Replay::SetPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    Anchor();
    Q_EMIT changed();
}

// Makes the next line the new origin of the timing. That line is then due at once, and what was
// left of an interrupted wait is dropped.
void Replay::Anchor() {
    anchorLine_ = next_;
    anchorMs_ = clock_.isValid() ? clock_.elapsed() : 0;
}

// With speed 2, an anchor line at 100 s taken at 4000 ms and a next line at 103 s, the line is due
// at 5500 ms; at 5200 ms this returns 300. Zero or less means play now.
qint64 Replay::DueInMs() const {
    if (speed_ <= 0 || anchorLine_ >= lines_.size())
        return 0;
    const double seconds = (lines_.keys()[next_] - lines_.keys()[anchorLine_]) / speed_;
    return anchorMs_ + std::llround(seconds * 1000.0) - clock_.elapsed();
}

void Replay::Wait(qint64 ms) {
    com232::SharedFlags& flags = session_.flags();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Run then works out the due time anew from the moved anchor.
    connect(this, &Replay::changed, &loop, &QEventLoop::quit);
    // GoRunning is a plain flag: looked at whenever the loop is about to sleep.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
            [&] {
                if (!flags.GoRunning)
                    loop.quit();
            });
    // A paused replay sleeps until it is played on (or stopped).
    if (ms >= 0)
        deadline.start(std::chrono::milliseconds(ms));
    loop.exec();
}

std::size_t Replay::Run() {
    com232::SharedFlags& flags = session_.flags();
    next_ = 0;
    if (session_.StoppedBeforeLoop())
        return 0;
    session_.StartRecordSeries();
    session_.liveQuality().RunStarting();
    clock_.start();
    // Must follow the clock's start, since the anchor is a reading of that clock.
    Anchor();
    running_ = true;
    flags.GoRunning = true;
    std::size_t sinceTurn = 0;
    while (flags.GoRunning && next_ < lines_.size()) {
        if (paused_) {
            Wait(-1);
            continue;
        }
        if (const qint64 due = DueInMs(); due > 0) {
            Wait(due);
            sinceTurn = 0;
            continue;
        }
        session_.ReplayFrame(lines_.Frame(next_), lines_.columns().time[next_]);
        ++next_;
        Q_EMIT progress(next_, lines_.size());
        if (++sinceTurn >= kFramesPerTurn) {
            // The timer of 0 ms ends this wait as soon as waiting events have had their turn.
            Wait(0);
            sinceTurn = 0;
        }
    }
    flags.GoRunning = false;
    running_ = false;
    paused_ = false;
    return next_;
}

} // namespace session

#include "moc_replay.cpp"
