// Record of the requests received: an optional file with one line
// "order argument datalength" per valid request, flushed at once, and an
// optional line on stderr.
#pragma once

#include "sim/request_parser.h"

#include <QFile>
#include <QString>

namespace sim {

class OrderLog {
public:
    // An empty path keeps no file. Returns false when the file cannot be opened.
    bool Open(const QString& path);
    void SetVerbose(bool verbose) { verbose_ = verbose; }
    void Record(const Request& request, const char* via);

private:
    QFile file_;
    bool verbose_ = false;
};

} // namespace sim
