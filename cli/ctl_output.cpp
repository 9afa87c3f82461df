/*
 * Routes output to the process's stdio streams or, when the calling thread has set a capture, into
 * that capture's buffers. The capture pointer is per thread, so a thread has to set its own before
 * it writes. A mutex in the capture lets another thread read copies meanwhile.
 */
#include "cli/ctl_output.h"

#include <cstdio>

namespace cli {

namespace {

thread_local CapturedOutput* tCaptured = nullptr;

bool WriteTo(std::FILE* stream, QByteArrayView bytes) {
    const auto size = static_cast<std::size_t>(bytes.size());
    // An empty view skips fwrite; the flush below runs even after a short write.
    const bool written = size == 0 || std::fwrite(bytes.data(), 1, size, stream) == size;
    return std::fflush(stream) == 0 && written;
}

} // namespace

void CapturedOutput::Append(bool errors, QByteArrayView bytes) {
    const std::lock_guard lock(mutex_);
    (errors ? err_ : out_).append(bytes);
}

QByteArray CapturedOutput::out() const {
    const std::lock_guard lock(mutex_);
    return out_;
}

QByteArray CapturedOutput::err() const {
    const std::lock_guard lock(mutex_);
    return err_;
}

void CaptureOutputOfThisThread(CapturedOutput* captured) {
    tCaptured = captured;
}

bool WriteOut(QByteArrayView bytes) {
    if (tCaptured == nullptr)
        return WriteTo(stdout, bytes);
    tCaptured->Append(false, bytes);
    return true;
}

void WriteErr(QByteArrayView bytes) {
    if (tCaptured == nullptr)
        WriteTo(stderr, bytes);
    else
        tCaptured->Append(true, bytes);
}

} // namespace cli
