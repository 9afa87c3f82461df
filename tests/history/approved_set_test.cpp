// Approvals: the sidecar sha256sum reads, the check of a file against it,
// and an approval that never replaces another silently.
#include "history/approved_set.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Opening with WriteOnly empties an existing file first, and the QFile destructor flushes and
// closes, so the bytes are there for the next reader on return. A failed ASSERT_TRUE leaves only
// this helper; the calling test goes on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A sidecar that does not exist reads as empty, the same as an empty one.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fixed UTC time makes the approved-at line predictable: 06:00 on this day must come out as
// 2027-01-04T06:00:00Z, whatever the time zone of the machine.
const QDateTime kTime(QDate(2027, 1, 4), QTime(6, 0), Qt::UTC);

TEST(Approve, WritesAChecksumLineSha256sumChecksThenWhoAndWhen) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("oven.ini"));
    Write(file, "[PARAMETER]\r\nPOWER = 500\r\n");
    // The last argument says whether another approval may be replaced. User and host are passed
    // apart and joined in the sidecar as anna@pc4.
    const history::ApproveResult result =
        history::Approve(file, QStringLiteral("anna"), QStringLiteral("pc4"), kTime, false);
    ASSERT_EQ(result.error, QString());
    EXPECT_FALSE(result.alreadyApproved);
    // sha256sum's checksum of these bytes.
    const QByteArray hex = "dc0df2c55a3d1fda83d8751def95cf62e3ebbea76d976468a7d146657a82faee";
    EXPECT_EQ(result.checksum, hex);
    // The whole sidecar is compared, since sha256sum needs the exact form of the first line: the
    // hex digits, two spaces, then the file name without its folder.
    EXPECT_EQ(Read(file + QStringLiteral(".sha256")),
              hex + "  oven.ini\napproved-by: anna@pc4\napproved-at: 2027-01-04T06:00:00Z\n");
    QProcess sha256sum;
    // The sidecar names oven.ini without a folder, so sha256sum finds the file only when it runs
    // in that folder.
    sha256sum.setWorkingDirectory(dir.path());
    sha256sum.start(QStringLiteral("sha256sum"),
                    {QStringLiteral("-c"), QStringLiteral("oven.ini.sha256")});
    // This is also false when sha256sum cannot be started, so the test needs the tool on the path.
    ASSERT_TRUE(sha256sum.waitForFinished());
    // The approved-by and approved-at lines are no checksum lines. Without --strict, sha256sum
    // only warns about them and still exits with 0 when the checksum matches.
    EXPECT_EQ(sha256sum.exitCode(), 0);
    EXPECT_TRUE(sha256sum.readAllStandardOutput().startsWith("oven.ini: OK"));
    EXPECT_TRUE(history::CheckApproval(file).ok());
}

struct CheckCase {
    const char* name;
    QByteArray sidecar; // empty: none
    QByteArray file;
    history::ApprovalCheck check;
};

TEST(CheckApproval, NamesWhatItFound) {
    const QByteArray bytes = "[PARAMETER]\r\nPOWER = 500\r\n";
    // The checksum is taken from the unchanged bytes, so a row whose file differs from them must
    // be found Tampered.
    const QByteArray line = history::Sha256Hex(bytes) + "  oven.ini\n";
    // The upper-case row also turns the name into OVEN.INI and must still match. Cutting two
    // characters leaves 62 of the 64 hex digits, which is Unreadable and not Tampered: there is no
    // checksum to compare with.
    const CheckCase cases[] = {
        {"matches", line + "approved-by: a@b\n", bytes, history::ApprovalCheck::Matches},
        {"upper-case hex", line.toUpper(), bytes, history::ApprovalCheck::Matches},
        {"no sidecar", {}, bytes, history::ApprovalCheck::NotApproved},
        {"one byte more", line, bytes + " ", history::ApprovalCheck::Tampered},
        {"one value changed", line, "[PARAMETER]\r\nPOWER = 501\r\n",
         history::ApprovalCheck::Tampered},
        {"no checksum line", "approved-by: a@b\n", bytes, history::ApprovalCheck::Unreadable},
        {"short checksum", line.mid(2), bytes, history::ApprovalCheck::Unreadable},
    };
    for (const CheckCase& c : cases) {
        // Each case gets a new folder, so that no sidecar of an earlier row is found in the "no
        // sidecar" case.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("oven.ini"));
        Write(file, c.file);
        if (!c.sidecar.isEmpty())
            Write(file + QStringLiteral(".sha256"), c.sidecar);
        const history::ApprovalStatus status = history::CheckApproval(file);
        EXPECT_EQ(status.check, c.check) << c.name;
        // The text must be empty exactly when the file matches; a file that was never approved
        // gets an explanation too.
        EXPECT_EQ(status.text.isEmpty(), c.check == history::ApprovalCheck::Matches) << c.name;
    }
}

// Approving the same bytes again keeps the sidecar as it is; other bytes are
// refused unless the approval is to be replaced.
TEST(Approve, NeverReplacesAnotherApprovalUnlessTold) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("oven.ini"));
    const QString sidecar = file + QStringLiteral(".sha256");
    Write(file, "a\n");
    ASSERT_EQ(
        history::Approve(file, QStringLiteral("anna"), QStringLiteral("pc"), kTime, false).error,
        QString());
    const QByteArray first = Read(sidecar);
    // Another user and a time one day later would change both lines below the checksum, so an
    // equal sidecar proves that it was not rewritten.
    const history::ApproveResult again = history::Approve(
        file, QStringLiteral("ben"), QStringLiteral("pc"), kTime.addDays(1), false);
    EXPECT_TRUE(again.alreadyApproved);
    EXPECT_EQ(Read(sidecar), first);

    // From here the file holds "b\n" while the sidecar still has the checksum of "a\n". The
    // refused approval must leave both so, hence Tampered below.
    Write(file, "b\n");
    EXPECT_FALSE(history::Approve(file, QStringLiteral("ben"), QStringLiteral("pc"), kTime, false)
                     .error.isEmpty());
    EXPECT_EQ(Read(sidecar), first);
    EXPECT_EQ(history::CheckApproval(file).check, history::ApprovalCheck::Tampered);
    // The same call with true as its last argument goes through, and the sidecar then names ben
    // and matches the new bytes.
    ASSERT_EQ(
        history::Approve(file, QStringLiteral("ben"), QStringLiteral("pc"), kTime, true).error,
        QString());
    EXPECT_TRUE(Read(sidecar).contains("approved-by: ben@pc\n"));
    EXPECT_TRUE(history::CheckApproval(file).ok());
}

} // namespace
