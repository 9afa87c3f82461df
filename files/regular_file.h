// Files the programs read whole (a parameter file, a sensors file, a
// password file, a record file under review) must be regular files: a FIFO
// or a device such as /dev/zero would be read forever.
#pragma once

#include <QString>

namespace files {

// Why path cannot be read as a file, in the system's words ("No such file or
// directory", "Permission denied", "It is a folder, not a file", "It is not a
// regular file (a device or a pipe)"); empty when it can.
QString WhyNotReadable(const QString& path);

} // namespace files
