// kalvoro3ctl measure and record --sensors: each sensor's output passed on to
// stdout as it comes, a whole line at a time, marked with the sensor's name:
// "NAME  LINE" as text, and with --json the sensor's name as the first field
// of each object ({"sensor":"NAME",...}).
#pragma once

#include "cli/ctl_context.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

namespace cli {

class SensorLines {
public:
    // names: one a sensor, in the order of the children; they hold only
    // letters, digits, '.', '_' and '-', so they go into JSON as they are.
    SensorLines(const QStringList& names, bool json, std::FILE* out = stdout);

    // A child's bytes: its whole lines are written and flushed, the rest waits
    // for its line end. False when the output cannot be written any more.
    bool Take(std::size_t child, const char* data, std::size_t size);
    // Writes what is left of every child's last line.
    void Finish();

    long long lines(std::size_t child) const { return sensors_[child].lines; }
    // Why the lines could not be written; empty while they could, and when
    // the reader went away (as with "| head -1"), which is no fault.
    QString failure() const { return readerGone_ ? QString() : failure_; }
    // A child's last whole line, without its line end.
    const QByteArray& lastLine(std::size_t child) const { return sensors_[child].last; }

private:
    struct Sensor {
        QByteArray mark; // "NAME  " padded, or "\"sensor\":\"NAME\""
        QByteArray pending;
        QByteArray last;
        long long lines = 0;
    };
    void Line(Sensor& sensor, const char* data, std::size_t size);

    std::vector<Sensor> sensors_;
    bool json_;
    std::FILE* out_;
    QByteArray batch_;
    bool failed_ = false;
    bool readerGone_ = false;
    QString failure_;
};

// One sensor's output (or messages) as a channel into the lines all sensors
// share: its bytes are kept until a flush, then passed on under the lock.
class SensorLinesChannel : public OutputChannel {
public:
    // onReaderGone: called once, from the writing thread, when the lines
    // cannot be written any more.
    SensorLinesChannel(SensorLines& lines, std::mutex& lock, std::size_t sensor,
                       std::function<void()> onReaderGone = {});
    ~SensorLinesChannel() override;
    WriteResult Write(QByteArrayView bytes, bool flush) override;

private:
    bool Flush();

    SensorLines& lines_;
    std::mutex& lock_;
    std::size_t sensor_;
    std::function<void()> onReaderGone_;
    QByteArray pending_;
    bool gone_ = false;
};

} // namespace cli
