// Service password: the built-in default, new hashes, malformed stored
// forms and the installation file item.
#include "app/service_password.h"

#include "config/settings_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using app::DefaultServicePasswordHash;
using app::VerifyServicePassword;

// The refused entries differ from the password in one respect: a blank after or before it, the
// case of its first letter, a missing last letter, or no text. So the check may not trim, fold
// case or accept a prefix.
TEST(ServicePassword, DefaultAcceptsOnlyTheExactPassword) {
    const QString stored = DefaultServicePasswordHash();
    const struct {
        QByteArray entered;
        bool accepted;
    } cases[] = {
        {"tavrik", true},  {"tavrik ", false}, {" tavrik", false},
        {"Tavrik", false}, {"tavri", false},   {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VerifyServicePassword(c.entered, stored), c.accepted) << c.entered.data();
    }
}

// With salt and iteration count given, the derivation is repeatable, so the built-in string can be
// recomputed here. Changing the password, the salt or the count on one side alone fails this test.
TEST(ServicePassword, DefaultIsTheDerivationOfTheDefaultPassword) {
    EXPECT_EQ(app::HashServicePassword("tavrik", "KALVORO3-Scope 4", app::kPasswordIterations),
              DefaultServicePasswordHash());
}

TEST(ServicePassword, NewHashRoundTrip) {
    const QString first = app::HashServicePassword("N3w-pass");
    const QString second = app::HashServicePassword("N3w-pass");

    // Four fields parted by $: scheme, iteration count, 16 salt bytes as 32 hex digits, and the
    // 32-byte SHA-256 result as 64.
    const QRegularExpression form(
        QStringLiteral("^pbkdf2-sha256\\$100000\\$[0-9a-f]{32}\\$[0-9a-f]{64}$"));
    EXPECT_TRUE(form.match(first).hasMatch());
    EXPECT_NE(first, second); // fresh salt each time
    EXPECT_TRUE(VerifyServicePassword("N3w-pass", first));
    EXPECT_TRUE(VerifyServicePassword("N3w-pass", second));
    EXPECT_FALSE(VerifyServicePassword("n3w-pass", first));
    EXPECT_FALSE(VerifyServicePassword("tavrik", first));
}

TEST(ServicePassword, MalformedStoredFormAcceptsNothing) {
    const QString good = DefaultServicePasswordHash();
    const QStringList parts = good.split(u'$');
    const QString salt = parts[2];
    const QString hash = parts[3];
    // Entries built from the valid salt and hash are wrong in one field: 9999 is a number but is
    // refused as a count, and 62 digits fall one byte short.
    const QString malformed[] = {
        QString(),
        QStringLiteral("tavrik"),
        QStringLiteral("pbkdf2-sha1$100000$") + salt + u'$' + hash,
        QStringLiteral("pbkdf2-sha256$9999$") + salt + u'$' + hash,
        QStringLiteral("pbkdf2-sha256$abc$") + salt + u'$' + hash,
        QStringLiteral("pbkdf2-sha256$100000$xyz$") + hash,
        QStringLiteral("pbkdf2-sha256$100000$") + salt + u'$' + hash.left(62),
        QStringLiteral("pbkdf2-sha256$100000$") + salt + u'$' + hash.toUpper(),
        good + QStringLiteral("$00"),
    };
    for (const QString& stored : malformed) {
        EXPECT_FALSE(app::IsServicePasswordHash(stored)) << stored.toStdString();
        // The default password is the telling one to try: a fallback to the default hash, or a
        // plain comparison with the stored text, would accept it here.
        EXPECT_FALSE(VerifyServicePassword("tavrik", stored)) << stored.toStdString();
    }
    EXPECT_TRUE(app::IsServicePasswordHash(good));
}

TEST(ServicePassword, InstallationFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Installation.cfg"));

    EXPECT_EQ(app::ReadServicePasswordHash(path), DefaultServicePasswordHash()); // no file

    // Another item of the file survives writing the hash.
    config::SettingsFile other = config::Ini_New(0);
    config::Ini_PutInt(other, "HARDWARE INFO", "ACCESS VALUE", 4711);
    ASSERT_EQ(config::Ini_WriteToFile(other, path), 0);
    EXPECT_EQ(app::ReadServicePasswordHash(path), DefaultServicePasswordHash()); // no item

    const QString stored = app::HashServicePassword("line-7");
    // The write must merge into the existing file: the integer stored above is read back below
    // through a fresh settings object.
    ASSERT_TRUE(app::WriteServicePasswordHash(path, stored));
    EXPECT_EQ(app::ReadServicePasswordHash(path), stored);
    config::SettingsFile written = config::Ini_New(0);
    config::Ini_ReadFromFile(written, path);
    int access = 0;
    EXPECT_EQ(config::Ini_GetInt(written, "HARDWARE INFO", "ACCESS VALUE", access), 1);
    EXPECT_EQ(access, 4711);

    EXPECT_FALSE(app::WriteServicePasswordHash(path, QStringLiteral("tavrik")));
    EXPECT_EQ(app::ReadServicePasswordHash(path), stored); // refused write left the file

    // Stored through config directly, since WriteServicePasswordHash refuses such a text; the
    // reader has to check the form itself and return the default.
    config::Ini_PutString(written, "SERVICE", "PASSWORD HASH", "pbkdf2-sha256$1$00$00");
    ASSERT_EQ(config::Ini_WriteToFile(written, path), 0);
    EXPECT_EQ(app::ReadServicePasswordHash(path), DefaultServicePasswordHash()); // malformed
}

} // namespace
