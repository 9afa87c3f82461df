// Where a command's output goes: the process's stdout and stderr, or, while a
// sensor's command runs on a thread of this process (--sensors with info,
// get, send, verify and hwinfo), that thread's buffers, kept apart from the
// other sensors'. Every result and message of those commands goes through
// here. measure and record write their frames straight to stdout: they always
// run as a process of their own.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <mutex>

namespace cli {

// One thread's output, read by another thread while it is still written.
class CapturedOutput {
public:
    void Append(bool errors, QByteArrayView bytes);
    QByteArray out() const;
    QByteArray err() const;

private:
    mutable std::mutex mutex_;
    QByteArray out_;
    QByteArray err_;
};

// From now on this thread's output goes to captured; nullptr: to the
// process's streams again.
void CaptureOutputOfThisThread(CapturedOutput* captured);

// Writes the bytes to stdout (or this thread's capture) and flushes them.
// False when the write failed.
bool WriteOut(QByteArrayView bytes);
// The same for stderr.
void WriteErr(QByteArrayView bytes);

} // namespace cli
