// Approved sets: a parameter file with a sidecar FILE.sha256 whose first line
// is sha256sum's ("HEX  NAME"), then who approved it and when. The check
// compares the file's bytes with that checksum.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace history {

inline constexpr const char* kApprovalSuffix = ".sha256";

// The SHA-256 of the bytes, in lower-case hex.
QByteArray Sha256Hex(const QByteArray& bytes);

// The sidecar's text for a file's bytes.
QByteArray ApprovalText(const QByteArray& fileBytes, const QString& fileName, const QString& user,
                        const QString& host, const QDateTime& time);

enum class ApprovalCheck {
    Matches,     // the sidecar's checksum is the file's
    NotApproved, // no sidecar
    Tampered,    // the file's bytes are not the approved ones
    Unreadable,  // the file or the sidecar cannot be read, or the sidecar is malformed
};

struct ApprovalStatus {
    ApprovalCheck check = ApprovalCheck::Unreadable;
    QString text; // for the operator: what was found
    bool ok() const { return check == ApprovalCheck::Matches; }
};

// Checks the file against FILE.sha256.
ApprovalStatus CheckApproval(const QString& path);

// Writes FILE.sha256 for the file. An existing sidecar is left alone: with
// the file's checksum it stays as it is (alreadyApproved), with another one
// approval is refused unless replace is true. Empty on success, else why not.
struct ApproveResult {
    QString error;
    bool alreadyApproved = false;
    QByteArray checksum;
};
ApproveResult Approve(const QString& path, const QString& user, const QString& host,
                      const QDateTime& time, bool replace);

} // namespace history
