// measure's frames on the command's output, one line a frame (text) or one
// object a frame (--json, with the frame's seq and time), for live frames and
// replayed ones alike. A JSON
// reader gets each object at once; text readers get the lines at least every
// 20 ms without a system call per frame at full speed. A closed pipe (the
// reader went away, as with "| head -1") is the customary end of such a
// command and ends it quietly; any other failed write is told.
#pragma once

#include "cli/ctl_context.h"
#include "measure/frame_text.h"
#include "measure/measurement_frame.h"
#include "publish/frame_stamp.h"

#include <QElapsedTimer>

namespace cli {

class FramePrinter {
public:
    // flushEach: every frame is flushed at once (a paced measure).
    FramePrinter(CommandContext& context, bool flushEach);

    // Prints the frame; Written while the output takes frames.
    WriteResult Print(const measure::MeasurementFrame& frame, const publish::FrameStamp& stamp);
    // Flushes what is buffered, unless a write failed or the reader left.
    WriteResult Finish();
    WriteResult result() const { return result_; }

private:
    WriteResult Write(QByteArrayView text, bool flush);

    CommandContext& context_;
    bool flushEach_;
    measure::FrameLineChars room_;
    QElapsedTimer sinceFlush_;
    WriteResult result_ = WriteResult::Written;
};

} // namespace cli
