// Lines appended to a file whole or not at all: the record file's lines and
// the change log's entries. A short write (the last room on a disk) is cut
// back, so the file keeps whole lines only, and the system's reason is told.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace files {

// Appends bytes (whole lines, each ending in lineEnd) to the file at path,
// made when missing. A last line that a killed program left without its end
// is closed with lineEnd first, so that it stays one broken line and these
// bytes start a fresh one. Empty when written; else why not, with the file
// as it was before.
QString AppendWholeLines(const QString& path, const QByteArray& bytes, QByteArrayView lineEnd);

} // namespace files
