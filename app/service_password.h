// The service password of an installation, kept only as a salted PBKDF2
// hash in the text form "pbkdf2-sha256$ITERATIONS$SALT_HEX$HASH_HEX".
// Neither the password nor its hash is ever logged or shown.
#pragma once

#include <QByteArray>
#include <QString>

namespace app {

inline constexpr int kPasswordIterations = 100000;
inline constexpr int kPasswordSaltBytes = 16;
inline constexpr int kPasswordHashBytes = 32;
// Stored forms outside these limits are malformed.
inline constexpr int kMinPasswordIterations = 10000;
inline constexpr int kMaxPasswordIterations = 10000000;

// Stored form of the built-in default password.
QString DefaultServicePasswordHash();

// Stored form of password with a fresh random salt.
QString HashServicePassword(const QByteArray& password);
// Stored form with a given salt and iteration count (fixed inputs give fixed output).
QString HashServicePassword(const QByteArray& password, const QByteArray& salt, int iterations);

// Whether stored is a well-formed stored form.
bool IsServicePasswordHash(const QString& stored);

// True when entered is exactly the password of stored (case-sensitive, no
// trimming); the derived keys are compared in constant time. A malformed
// stored form accepts nothing.
bool VerifyServicePassword(const QByteArray& entered, const QString& stored);

// Section and item of the installation file ("Installation.cfg").
inline constexpr char kServiceSection[] = "SERVICE";
inline constexpr char kPasswordHashItem[] = "PASSWORD HASH";

// The stored form from the installation file; the default when the file or
// the item is missing or the item is malformed.
QString ReadServicePasswordHash(const QString& installationPath);

// Puts a well-formed stored form into the installation file, keeping its
// other items. False when stored is malformed or the write failed.
bool WriteServicePasswordHash(const QString& installationPath, const QString& stored);

} // namespace app
