/*
 * Writes each request it is given to an append-only file, to stderr, to both or to neither,
 * depending on whether Open got a path and SetVerbose was turned on.
 */
#include "sim/order_log.h"

#include <cstdio>

namespace sim {

bool OrderLog::Open(const QString& path) {
    // The file stays closed, and Record then skips it.
    if (path.isEmpty())
        return true;
    file_.setFileName(path);
    return file_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void OrderLog::Record(const Request& request, const char* via) {
    // Order 190 with argument 4 and no data gives "190 4 0".
    const QByteArray line = QByteArray::number(request.order) + ' ' +
                            QByteArray::number(request.argument) + ' ' +
                            QByteArray::number(static_cast<qulonglong>(request.data.size()));
    if (file_.isOpen()) {
        file_.write(line + '\n');
        file_.flush();
    }
    if (verbose_) {
        // A wrong data CRC is shown only here; the file line looks the same either way.
        std::fprintf(stderr, "%s request: order %d argument %d length %zu%s\n", via, request.order,
                     request.argument, request.data.size(),
                     request.dataCrcOk ? "" : " (data CRC wrong)");
        std::fflush(stderr);
    }
}

} // namespace sim
