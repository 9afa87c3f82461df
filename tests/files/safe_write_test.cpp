// The one way a whole file is written: a regular or missing path is replaced
// atomically, a pipe or a device is a stream only where the caller allows
// it, a folder never; and the files read whole must be regular files.
#include "files/regular_file.h"
#include "files/safe_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty, so a missing target fails the comparison with
// "new\r\n" instead of passing.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows run in order against one temporary folder, and what WriteWholeFile did to the folder as
// a whole is checked once after the loop. A new row that creates a file also changes the file
// count at the end.
TEST(SafeWrite, EachKindOfPathIsReplacedStreamedOrRefused) {
    QTemporaryDir dir;
    const QString regular = dir.filePath(QStringLiteral("old.ini"));
    QFile old(regular);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // No process opens this pipe for reading, which the Stream row relies on for its reason. A
    // plain blocking open for writing would wait here for a reader and hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString notAFile =
        QStringLiteral("It exists and is not a regular file; it is left as it is");
    using files::NonRegular;
    // An empty reason means two things: in a written row the outcome must carry no reason, in a
    // refused row it must carry one whose wording is left open, as for the file in the missing
    // folder.
    const struct {
        QString path;
        NonRegular nonRegular;
        bool written;
        QString reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("new.ini")), NonRegular::Refuse, true, {}},
        {regular, NonRegular::Refuse, true, {}},
        {QStringLiteral("/dev/null"), NonRegular::Stream, true, {}},
        {QStringLiteral("/dev/null"), NonRegular::Refuse, false, notAFile},
        {QStringLiteral("/dev/full"), NonRegular::Stream, false,
         QStringLiteral("No space left on device")},
        {fifo, NonRegular::Stream, false, QStringLiteral("No process reads the pipe")},
        {fifo, NonRegular::Refuse, false, notAFile},
        {folder, NonRegular::Stream, false, QStringLiteral("It is a folder, not a file")},
        {dir.filePath(QStringLiteral("missing/x.ini")), NonRegular::Stream, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const files::WriteOutcome outcome = files::WriteWholeFile(c.path, "new\r\n", c.nonRegular);
        EXPECT_EQ(outcome.written, c.written) << outcome.reason.toStdString();
        if (c.written) {
            EXPECT_TRUE(outcome.reason.isEmpty());
            // /dev/null counts as written but is no regular file, so only new.ini and old.ini are
            // read back. For old.ini this also shows that nothing of "old\r\n" remains.
            if (QFileInfo(c.path).isFile())
                EXPECT_EQ(ReadAll(c.path), QByteArray("new\r\n"));
        } else if (!c.reason.isEmpty()) {
            // The expected text only has to occur in the reason, so the writer may put more words
            // around it.
            EXPECT_TRUE(outcome.reason.contains(c.reason)) << outcome.reason.toStdString();
        } else {
            EXPECT_FALSE(outcome.reason.isEmpty());
        }
    }
    // Two rows named the pipe as target. Had either replaced it by a new file, the path would now
    // be a regular file and S_ISFIFO would fail.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // The folder must also have received nothing inside it, neither the text nor a leftover of the
    // attempt.
    EXPECT_TRUE(QDir(folder).isEmpty());
    // The two files are old.ini and new.ini. QDir::Files leaves out the pipe, which Qt lists only
    // with QDir::System, and QDir::Hidden brings in leftovers whose names start with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << "no temporary file left: "
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

TEST(SafeWrite, FilesReadWholeMustBeRegular) {
    QTemporaryDir dir;
    const QString regular = dir.filePath(QStringLiteral("sensors.txt"));
    QFile file(regular);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty on purpose of the case: a regular file of zero bytes still gives no
    // reason against reading it.
    file.close();
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // Without a writer, a blocking open of this pipe for reading would wait, and /dev/zero never
    // reaches an end, so neither can be tested by simply reading it whole.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = QStringLiteral("It is not a regular file (a device or a pipe)");
    const std::pair<QString, QString> cases[] = {
        {regular, {}},
        {dir.filePath(QStringLiteral("missing")), QStringLiteral("No such file or directory")},
        {dir.path(), QStringLiteral("It is a folder, not a file")},
        {fifo, device},
        {QStringLiteral("/dev/zero"), device},
    };
    for (const auto& [path, why] : cases)
        EXPECT_EQ(files::WhyNotReadable(path), why) << path.toStdString();
}

} // namespace
