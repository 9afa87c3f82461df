#include "config/atomic_file.h"

#include <QSaveFile>

namespace config {

bool WriteFileAtomically(const QString& path, QByteArrayView bytes, QString* reason) {
    QSaveFile file(path);
    const auto failed = [&] {
        if (reason)
            *reason = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    // The bytes are flushed here, before commit: Qt's commit does not see a
    // flush that fails in its own close (a full disk) and would rename the
    // short temporary file over the target.
    // A write cut short (a full disk) is tried again for the rest, so that
    // the error, and its reason, come from the system.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            break;
        done += qsizetype(written);
    }
    if (done < bytes.size() || !file.flush()) {
        failed();
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return false;
    }
    return file.commit() || failed();
}

} // namespace config
