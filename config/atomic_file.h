// The program's one way to replace a whole file: the bytes go to a temporary
// file beside the target, are flushed, and only then renamed over it, so an
// existing file is never replaced by a short or broken one.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace config {

// True when every byte reached the file and it took the target's place;
// otherwise the target is left as it was and reason, when given, holds the
// system's words.
bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* reason = nullptr);

} // namespace config
