/*
 * Merges the output of several sensors into one stream, line by line, each line marked with its
 * sensor's name. SensorLines cuts the incoming bytes into lines and writes those completed by one
 * call together; SensorLinesChannel gathers one sensor's bytes and passes them on under a lock
 * shared with the other users of the same SensorLines. Finish is for the end, when no more bytes
 * will come.
 */
#include "cli/ctl_sensors_stream.h"

#include "cli/ctl_stream_write.h"

#include <algorithm>
#include <cstring>

namespace cli {

SensorLines::SensorLines(const QStringList& names, bool json, std::FILE* out)
    : json_(json), out_(out) {
    // The longest name sets the width, so the text after the names starts in the same column for
    // every sensor. Sensors keep the order of names, and Take's child is an index into it.
    qsizetype width = 0;
    for (const QString& name : names)
        width = std::max(width, name.size());
    for (const QString& name : names) {
        Sensor sensor;
        sensor.mark =
            json ? "\"sensor\":\"" + name.toUtf8() + '"' : name.leftJustified(width + 2).toUtf8();
        sensors_.push_back(std::move(sensor));
    }
}

void SensorLines::Line(Sensor& sensor, const char* data, std::size_t size) {
    // Drops the '\r' of a CRLF ending, so it reaches neither the output nor sensor.last.
    if (size > 0 && data[size - 1] == '\r')
        --size;
    sensor.last = QByteArray(data, qsizetype(size));
    ++sensor.lines;
    if (!json_) {
        batch_ += sensor.mark;
        batch_.append(data, qsizetype(size));
    } else if (size >= 2 && data[0] == '{') {
        // {"sensor":"NAME",...}, or {"sensor":"NAME"} for an empty object.
        const bool empty = std::all_of(data + 1, data + size - 1, [](char c) { return c == ' '; });
        // The name becomes the first member: {"a":1} turns into {"sensor":"N","a":1}. The rest is
        // copied from after the opening brace and brings its own closing one.
        batch_ += '{' + sensor.mark;
        if (!empty)
            batch_ += ',';
        batch_.append(data + 1, qsizetype(size - 1));
    } else {
        // Not an object: passed on as it is.
        batch_.append(data, qsizetype(size));
    }
    batch_ += '\n';
}

bool SensorLines::Take(std::size_t child, const char* data, std::size_t size) {
    Sensor& sensor = sensors_[child];
    const char* end = data + size;
    while (data < end) {
        const char* newline =
            static_cast<const char*>(std::memchr(data, '\n', std::size_t(end - data)));
        if (!newline) {
            // A line may be split over calls: "ab" and then "c\nd" give the line abc, and d waits
            // in pending.
            sensor.pending.append(data, qsizetype(end - data));
            break;
        }
        if (sensor.pending.isEmpty()) {
            Line(sensor, data, std::size_t(newline - data));
        } else {
            sensor.pending.append(data, qsizetype(newline - data));
            const QByteArray whole = std::exchange(sensor.pending, {});
            Line(sensor, whole.constData(), std::size_t(whole.size()));
        }
        data = newline + 1;
    }
    // Checked after the splitting, so lines still reach the count and sensor.last once writing has
    // failed.
    if (failed_) {
        batch_.clear(); // counted, not written
        return false;
    }
    if (batch_.isEmpty())
        return true;
    const WriteResult result = WriteToStream(out_, batch_, failure_);
    batch_.clear();
    failed_ = result != WriteResult::Written;
    readerGone_ = result == WriteResult::ReaderGone;
    return !failed_;
}

void SensorLines::Finish() {
    for (std::size_t child = 0; child < sensors_.size(); ++child) {
        // A newline completes a last line that came without one; sensors with nothing pending are
        // skipped so that no empty line appears.
        if (!sensors_[child].pending.isEmpty())
            Take(child, "\n", 1);
    }
}

SensorLinesChannel::SensorLinesChannel(SensorLines& lines, std::mutex& lock, std::size_t sensor,
                                       std::function<void()> onReaderGone)
    : lines_(lines), lock_(lock), sensor_(sensor), onReaderGone_(std::move(onReaderGone)) {}

SensorLinesChannel::~SensorLinesChannel() {
    // Sends what was written without a flush, so the SensorLines, the mutex and whatever the
    // callback uses must outlive the channel.
    Flush();
}

bool SensorLinesChannel::Flush() {
    if (pending_.isEmpty())
        return !gone_;
    bool written = false;
    {
        const std::lock_guard lock(lock_);
        written = lines_.Take(sensor_, pending_.constData(), std::size_t(pending_.size()));
    }
    pending_.clear();
    // Runs after the lock is released, so the callback may use the other channels without a
    // deadlock, and exchange() limits it to one call per channel.
    if (!written && !std::exchange(gone_, true) && onReaderGone_)
        onReaderGone_();
    return written;
}

WriteResult SensorLinesChannel::Write(QByteArrayView bytes, bool flush) {
    // Without flush the bytes just wait here, and the result tells of earlier flushes.
    pending_.append(bytes);
    if (flush && !Flush())
        return WriteResult::ReaderGone;
    return gone_ ? WriteResult::ReaderGone : WriteResult::Written;
}

} // namespace cli
