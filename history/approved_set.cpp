/*
 * Computes and checks SHA-256 sidecars for files. Approving reads the file into memory, hashes
 * those bytes and writes the sidecar text from the same bytes; checking reads the file again,
 * takes the checksum from the sidecar's first line and compares the two as lower-case hex. Both
 * directions share the private helpers, so one rule decides what a well-formed sidecar is. Nothing
 * is kept between calls.
 */
#include "history/approved_set.h"

#include "files/safe_write.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace history {

namespace {

bool ReadFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // readAll gives back whatever it got, even when the read broke off, so only the error state
    // tells a short read from a whole file. On false the bytes may hold a part and must not be
    // hashed.
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// The checksum of the sidecar's first line, or empty when it is no
// "HEX  NAME" line.
QByteArray SidecarChecksum(const QByteArray& text) {
    const QByteArray first = text.left(text.indexOf('\n'));
    const QByteArray hex = first.left(64).toLower();
    const bool isHex = hex.size() == 64 && std::all_of(hex.begin(), hex.end(), [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                       });
    // More than 66 characters means 64 of hex, two separators and at least one of the name. Only
    // the first separator must be a space, so sha256sum's binary form "HEX *NAME" passes too. The
    // name itself is not compared.
    return isHex && first.size() > 66 && first.mid(64, 1) == " " ? hex : QByteArray();
}

} // namespace

QByteArray Sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray ApprovalText(const QByteArray& fileBytes, const QString& fileName, const QString& user,
                        const QString& host, const QDateTime& time) {
    // Two spaces: sha256sum's text mode, so that "sha256sum -c" checks it
    // (it warns about the two lines after it).
    return Sha256Hex(fileBytes) + "  " + QFile::encodeName(fileName) + '\n' +
           "approved-by: " + user.toUtf8() + '@' + host.toUtf8() + '\n' +
           "approved-at: " + time.toUTC().toString(Qt::ISODate).toUtf8() + '\n';
}

ApprovalStatus CheckApproval(const QString& path) {
    const QString sidecar = path + QLatin1String(kApprovalSuffix);
    QByteArray bytes;
    // The file comes before the sidecar: a missing file is Unreadable, even when it has no sidecar
    // either.
    if (!ReadFile(path, bytes))
        return {ApprovalCheck::Unreadable, QStringLiteral("Cannot read %1.").arg(path)};
    if (!QFileInfo::exists(sidecar))
        return {ApprovalCheck::NotApproved,
                QStringLiteral("%1 is not approved: %2 is missing.").arg(path, sidecar)};
    QByteArray text;
    if (!ReadFile(sidecar, text))
        return {ApprovalCheck::Unreadable, QStringLiteral("Cannot read %1.").arg(sidecar)};
    const QByteArray approved = SidecarChecksum(text);
    if (approved.isEmpty())
        return {ApprovalCheck::Unreadable,
                QStringLiteral("%1 holds no SHA-256 checksum line.").arg(sidecar)};
    if (approved != Sha256Hex(bytes))
        return {ApprovalCheck::Tampered,
                QStringLiteral("%1 does not match its approved checksum (%2): refused.")
                    .arg(path, sidecar)};
    return {ApprovalCheck::Matches, {}};
}

ApproveResult Approve(const QString& path, const QString& user, const QString& host,
                      const QDateTime& time, bool replace) {
    ApproveResult result;
    QByteArray bytes;
    if (!QFileInfo(path).isFile() || !ReadFile(path, bytes)) {
        result.error = QStringLiteral("Cannot read %1.").arg(path);
        return result;
    }
    result.checksum = Sha256Hex(bytes);
    const QString sidecar = path + QLatin1String(kApprovalSuffix);
    if (QFileInfo::exists(sidecar)) {
        QByteArray text;
        const bool readable = ReadFile(sidecar, text);
        // The same checksum ends the call even with replace set, so the first approver and time
        // stay. A sidecar that is unreadable or malformed never matches and falls through to the
        // replace question.
        if (readable && SidecarChecksum(text) == result.checksum) {
            result.alreadyApproved = true;
            return result;
        }
        if (!replace) {
            result.error = QStringLiteral("%1 approves other bytes than %2 now holds; give "
                                          "--replace to approve the file as it is.")
                               .arg(sidecar, path);
            return result;
        }
    }
    // The program's one safe write: flushed before the rename, so a full disk
    // is told and the old sidecar stays.
    const files::WriteOutcome written = files::WriteWholeFile(
        sidecar, ApprovalText(bytes, QFileInfo(path).fileName(), user, host, time));
    if (!written.written)
        result.error = QStringLiteral("Cannot write %1: %2").arg(sidecar, written.reason);
    return result;
}

} // namespace history
