/*
 * Turns each frame into one line, JSON or text, hands it to the context's output and keeps the
 * result of the latest write, by which the caller sees when to stop and Finish whether to flush.
 */
#include "cli/ctl_frame_printer.h"

#include "publish/frame_message.h"

namespace cli {

namespace {
constexpr qint64 kFlushEveryMs = 20;
} // namespace

FramePrinter::FramePrinter(CommandContext& context, bool flushEach)
    : context_(context), flushEach_(flushEach) {
    sinceFlush_.start();
}

WriteResult FramePrinter::Print(const measure::MeasurementFrame& frame,
                                const publish::FrameStamp& stamp) {
    // A text frame that comes 5 ms after the last flush waits in the channel; one that comes at 20
    // ms is flushed and takes the waiting lines along.
    const bool flush = context_.json() || flushEach_ || sinceFlush_.elapsed() >= kFlushEveryMs;
    if (context_.json()) {
        // The published message is this line with the sensor's name added.
        QByteArray line = publish::FrameLine(frame, stamp);
        line += '\n';
        Write(line, flush);
    } else {
        const std::string_view line = measure::FrameLine(frame, room_);
        Write(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())), flush);
    }
    if (flush)
        sinceFlush_.restart();
    return result_;
}

WriteResult FramePrinter::Finish() {
    if (result_ == WriteResult::Written)
        Write({}, true);
    return result_;
}

WriteResult FramePrinter::Write(QByteArrayView text, bool flush) {
    result_ = context_.Write(text, flush);
    if (result_ == WriteResult::Failed)
        context_.ReportOutputFailure(QStringLiteral("Cannot write the frames"));
    return result_;
}

} // namespace cli
