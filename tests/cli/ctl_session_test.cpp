// The terminal filter for texts from the sensor and the check that tells a
// serial device from a plain file.
#include "cli/ctl_session.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

TEST(TerminalSafe, KeepsTextLineFeedsAndTabsAndMasksControlBytes) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"KALVORO3 V4.0\n\tok", "KALVORO3 V4.0\n\tok"},
        {"\x1b[2Jcleared", "?[2Jcleared"},
        {QByteArray("a\0b\rc\x7f", 6), "a?b?c?"},
        {"caf\xe9 \x80\xff", "caf\xe9 \x80\xff"}, // bytes from 128 on pass unchanged
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(cli::TerminalSafe(text), shown) << text.toHex().toStdString();
}

TEST(IsNonSerialFile, OnlyAnExistingFileThatIsNoTerminal) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString pty = QString::fromLocal8Bit(ptsname(master));

    EXPECT_TRUE(cli::IsNonSerialFile(plain));
    EXPECT_FALSE(cli::IsNonSerialFile(pty)); // a terminal, as a serial port is
    EXPECT_FALSE(cli::IsNonSerialFile(dir.filePath(QStringLiteral("missing"))));
    ::close(master);
}
