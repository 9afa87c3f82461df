// Replay of a record file: its lines played as frames through the path of a
// recording (the session takes each as a frame of the sensor and adds it to
// the recorded series), without a word to the sensor. As fast as possible,
// or at the file's own pace from its time column times a speed. The replay
// runs as the other loops run: GoRunning set while it plays, STOP (or the
// window closing) clears it and the replay returns after the frame in hand.
// It waits in a local event loop woken by a timer, by a pause or speed
// change and by a cleared GoRunning; it never spins.
#pragma once

#include "record/recorded_series.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstddef>

namespace session {

class Session;

class Replay : public QObject {
    Q_OBJECT
public:
    explicit Replay(Session& session, QObject* parent = nullptr);

    // Reads the record file; false, with the system's reason, when it cannot
    // be read (the lines the review reader skips are skipped here too).
    bool Open(const QString& path, QString* reason = nullptr);
    const QString& path() const { return path_; }
    const record::RecordedSeries& lines() const { return lines_; }
    std::size_t played() const { return next_; }

    // 0: as fast as possible; otherwise the file's pace times speed (2 plays
    // twice as fast). Takes effect at once, also while it plays.
    void SetSpeed(double speed);
    double speed() const { return speed_; }
    // A paused replay holds its place; playing again goes on from there.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    bool running() const { return running_; }

    // Plays the file from its first line until its last, STOP or the program
    // ending; a new recorded series starts. The number of frames played.
    std::size_t Run();

Q_SIGNALS:
    // After every frame played (played of total).
    void progress(std::size_t played, std::size_t total);
    // Paused, played on, or another speed.
    void changed();

private:
    // The file's time of the next line counted from the anchor, as elapsed
    // time of the replay; the anchor moves on every pause and speed change.
    void Anchor();
    qint64 DueInMs() const;
    // Sleeps until the time, a change, or a cleared GoRunning.
    void Wait(qint64 ms);

    Session& session_;
    QString path_;
    record::RecordedSeries lines_;
    std::size_t next_ = 0;
    double speed_ = 0;
    bool paused_ = false;
    bool running_ = false;
    QElapsedTimer clock_;
    std::size_t anchorLine_ = 0;
    qint64 anchorMs_ = 0;
};

} // namespace session
