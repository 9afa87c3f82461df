// Bytes into one of the process's streams (stdout, stderr) without letting a
// reader that never reads keep the program: the write waits for a slow
// reader as long as nothing asks the program to end, and once a stop signal
// has come, at most kStopWriteGrace more; then the bytes are abandoned.
#pragma once

#include "cli/ctl_context.h"

#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <cstdio>

namespace cli {

inline constexpr std::chrono::milliseconds kStopWriteGrace{1500};

// Writes every byte (after what stdio holds for the stream); on a failure
// failure gets the system's words, or for an abandoned write "the reader
// takes nothing".
WriteResult WriteToStream(std::FILE* stream, QByteArrayView bytes, QString& failure);

// Whether the stream is a pipe whose reader has gone away, seen without
// writing (a command that waits long between two lines ends at once).
bool StreamReaderGone(std::FILE* stream);

} // namespace cli
