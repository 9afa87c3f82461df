// PBKDF2-SHA256 service password: stored form, verification and the
// installation file item.
#include "app/service_password.h"

#include "config/settings_file.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <string>

namespace app {

namespace {

// First field of a stored form. HashServicePassword writes it and Parse compares against it, so
// changing it makes Parse refuse the forms already stored, including the built-in default.
constexpr char kScheme[] = "pbkdf2-sha256";

// PBKDF2-SHA256 of the default password, salt "KALVORO3-Scope 4" in ASCII.
constexpr char kDefaultHash[] = "pbkdf2-sha256$100000$4b414c564f524f332d53636f70652034$"
                                "98721b2a195b69767f94cb7c9a3821a3b3d391c44d479336559df8e8b044e6f2";

// A stored form after decoding: salt and hash are raw bytes here, not hex.
struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// True for a non-empty, even number of digits 0-9 and a-f. "4b41" passes; "4b4" fails for its odd
// length and "4B41" for its capital.
bool IsLowerHex(const QString& text) {
    if (text.isEmpty() || text.size() % 2 != 0) {
        return false;
    }
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

// Takes a stored form apart at its '$' signs. out is written only after the last check, so a
// refused text leaves it as it was.
bool Parse(const QString& stored, StoredHash& out) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme)) {
        return false;
    }
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // toInt reports text that is no number or overflows an int through ok, but it accepts a
    // leading plus, which is refused here. A negative count falls below the minimum.
    if (!ok || parts[1].startsWith(u'+') || iterations < kMinPasswordIterations ||
        iterations > kMaxPasswordIterations) {
        return false;
    }
    // The digits are checked before decoding because fromHex skips characters that are not hex
    // instead of failing. The hash needs 64 digits for its 32 bytes; the salt may have any
    // non-zero length.
    if (!IsLowerHex(parts[2]) || !IsLowerHex(parts[3]) ||
        parts[3].size() != 2 * kPasswordHashBytes) {
        return false;
    }
    out.iterations = iterations;
    out.salt = QByteArray::fromHex(parts[2].toLatin1());
    out.hash = QByteArray::fromHex(parts[3].toLatin1());
    return true;
}

QByteArray Derive(const QByteArray& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt,
                                              iterations, kPasswordHashBytes);
}

// Equal-length arrays compared without an early exit.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // Collects the differing bits of every pair: 0x41 against 0x43 leaves 0x02, which no later
    // pair can clear. The result is zero only when all the bytes match.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace

QString DefaultServicePasswordHash() {
    return QLatin1String(kDefaultHash);
}

// The salt is drawn anew on each call, so hashing one password twice gives two different stored
// forms. Compare passwords with VerifyServicePassword, not by their stored forms.
QString HashServicePassword(const QByteArray& password) {
    QByteArray salt(kPasswordSaltBytes, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return HashServicePassword(password, salt, kPasswordIterations);
}

// Neither salt nor iterations is checked here. An empty salt or a count outside the header's
// limits gives a text that Parse refuses.
QString HashServicePassword(const QByteArray& password, const QByteArray& salt, int iterations) {
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(iterations)
        .arg(QLatin1String(salt.toHex()))
        .arg(QLatin1String(Derive(password, salt, iterations).toHex()));
}

bool IsServicePasswordHash(const QString& stored) {
    StoredHash parsed;
    return Parse(stored, parsed);
}

// Derives with the salt and count of the stored form, not with today's constants, so raising
// kPasswordIterations leaves older forms usable.
bool VerifyServicePassword(const QByteArray& entered, const QString& stored) {
    StoredHash parsed;
    if (!Parse(stored, parsed)) {
        return false;
    }
    return ConstantTimeEqual(Derive(entered, parsed.salt, parsed.iterations), parsed.hash);
}

QString ReadServicePasswordHash(const QString& installationPath) {
    config::SettingsFile file = config::Ini_New(0);
    config::Ini_ReadFromFile(file, installationPath); // missing: empty object
    std::string buffer;
    // A well-formed stored form is far shorter than the buffer; a cut one is malformed.
    if (config::Ini_GetStringIntoBuffer(file, kServiceSection, kPasswordHashItem, buffer, 1024) <
        1) {
        return DefaultServicePasswordHash();
    }
    const QString stored = QString::fromLatin1(buffer);
    return IsServicePasswordHash(stored) ? stored : DefaultServicePasswordHash();
}

bool WriteServicePasswordHash(const QString& installationPath, const QString& stored) {
    // Refused before the file is read or written, so a malformed form cannot replace a good one.
    if (!IsServicePasswordHash(stored)) {
        return false;
    }
    config::SettingsFile file = config::Ini_New(0);
    // The whole object is written back below, so the items already in the file are loaded first;
    // without this they would be lost.
    if (QFileInfo::exists(installationPath)) {
        config::Ini_ReadFromFile(file, installationPath);
    }
    config::Ini_PutString(file, "GENERAL INFO", "FILE TYPE:", "Installation Settings");
    config::Ini_PutString(file, "GENERAL INFO", "SCOPE VERSION:", "KALVORO3-Scope V4.0");
    config::Ini_PutString(file, kServiceSection, kPasswordHashItem,
                          stored.toLatin1().toStdString());
    return config::Ini_WriteToFile(file, installationPath) == 0;
}

} // namespace app
