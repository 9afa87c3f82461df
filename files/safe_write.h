// The one way the programs write a whole file (settings, parameter and
// attributes files, hardware information, graph exports, a record file's
// first block). A regular file, or a path that does not exist yet, is
// replaced atomically: the bytes go to a temporary file beside it, are
// flushed (a full disk fails here, not silently in the close), and only a
// complete file is renamed over the old one. A path that exists and is no
// regular file is never replaced: a pipe or a character device (/dev/null,
// a terminal) is written into as a stream where the caller allows it, any
// other (a folder, a block device, a socket) is refused. Every failure comes
// with its reason in the system's words.
//
// Below every library that writes files (it needs Qt Core only), so the
// configuration files, the views' exports, the recorder and the simulator
// share it; toolkit/ is for widgets and sensor/ for the sensor's facts.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

class QIODevice;

namespace files {

enum class NonRegular {
    Refuse, // a file that must be a file of its own (settings)
    Stream, // an export: a pipe or a device takes the bytes as they come
};

struct WriteOutcome {
    bool written = false;
    QString reason; // why not, when not written
};

// Writes the bytes as the whole content of path.
WriteOutcome WriteWholeFile(const QString& path, QByteArrayView bytes,
                            NonRegular nonRegular = NonRegular::Refuse);

// The same for content that a writer puts into a device (an image encoder);
// write returns false when it could not write all of it.
WriteOutcome WriteWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write,
                            NonRegular nonRegular = NonRegular::Refuse);

// Why path, which exists, cannot be written as a whole file; empty when it
// is a regular file or a stream nonRegular allows. Callers that open a file
// themselves (the record file's lines) ask this first.
QString WhyNotAWholeFile(const QString& path, NonRegular nonRegular);

} // namespace files
