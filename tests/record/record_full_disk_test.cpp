// The record file when the disk fills: a line is written whole or not at all,
// with the system's reason, on a real tiny tmpfs (root) and across the
// process's file size limit (anyone); and what the session tells: the first
// lost line of a recording in the status box, the lines counted, every lost
// held frame, nothing when no file is chosen.
#include "record/answering_line.h"
#include "record/record_file.h"
#include "record/test_files.h"
#include "session/session.h"
#include "support/full_disk.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace std::chrono_literals;
using recordtest::DataLines;
using recordtest::ReadAll;
using testsupport::FileSizeLimit;
using testsupport::SystemReason;
using testsupport::TinyFileSystem;

namespace {

measure::MeasurementFrame SomeFrame() {
    measure::MeasurementFrame frame;
    frame.red = 812;
    frame.green = 1290;
    frame.deltaC = -1;
    frame.color = 255;
    return frame;
}

} // namespace

TEST(RecordFileOnAFullDisk, KeepsWholeLinesAndTakesLinesAgainWhenThereIsRoom) {
    TinyFileSystem disk("64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString filler = disk.filePath(QStringLiteral("filler"));
    {
        QFile file(filler);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(16 * 1024, 'x')), 16 * 1024);
    }
    const QString path = disk.filePath(QStringLiteral("RecordFile.dat"));
    const QByteArray header = record::HeaderBlock(QStringLiteral("FULL"));
    ASSERT_TRUE(record::StartRecordFile(path, QStringLiteral("FULL")).written);

    // Lines until the disk is full, and five more that find it full.
    int written = 0, lost = 0;
    record::WriteResult firstLost;
    for (int i = 0; i < 5000 && lost < 5; ++i) {
        const qint64 before = QFileInfo(path).size();
        const record::WriteResult line = record::WriteDataLine(path, SomeFrame());
        if (line.written) {
            ++written;
            continue;
        }
        if (lost++ == 0)
            firstLost = line;
        ASSERT_EQ(QFileInfo(path).size(), before) << "a lost line leaves the file as it was";
    }
    ASSERT_EQ(lost, 5) << "the disk never filled";
    EXPECT_GT(written, 100);
    EXPECT_TRUE(firstLost.failed());
    EXPECT_EQ(firstLost.reason, SystemReason(ENOSPC));
    EXPECT_EQ(DataLines(ReadAll(path), header).size(), written);

    // A header into the full disk leaves an empty file, with the reason.
    const QString other = disk.filePath(QStringLiteral("Other.dat"));
    const record::WriteResult start = record::StartRecordFile(other, {});
    EXPECT_TRUE(start.failed());
    EXPECT_EQ(start.reason, SystemReason(ENOSPC));
    EXPECT_TRUE(ReadAll(other).isEmpty());

    // Room again: the next line goes on the end, whole.
    ASSERT_TRUE(QFile::remove(filler));
    EXPECT_TRUE(record::WriteDataLine(path, SomeFrame()).written);
    EXPECT_EQ(DataLines(ReadAll(path), header).size(), written + 1);
}

// The file size limit cuts a write short at the limit and fails the next,
// as a disk does when it fills; this runs without root.
TEST(RecordFileOverTheSizeLimit, AWriteCutShortIsCutBack) {
    const QByteArray line = record::DataLine(SomeFrame(), QDateTime::currentDateTime());
    struct Case {
        const char* name;
        bool header;      // the header block of a new file, else one more line
        qint64 room;      // bytes the file may still grow
        QByteArray trail; // what an earlier cut left at the end of the file
    } cases[] = {
        {"a line with room for part of it", false, 10, {}},
        {"a line with no room at all", false, 0, {}},
        {"a line behind a line a kill cut short", false, 30, "01-02-2024\t12:3"},
        {"the header with room for part of it", true, 20, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("RecordFile.dat"));
        ASSERT_TRUE(record::StartRecordFile(path, QStringLiteral("LIMIT")).written);
        ASSERT_TRUE(record::WriteDataLine(path, SomeFrame()).written);
        ASSERT_TRUE(c.trail.isEmpty() || record::AppendToRecordFile(path, c.trail).written);
        // A header that does not fit leaves the old file as it was, as a
        // line that does not fit does.
        const QByteArray before = ReadAll(path);
        record::WriteResult result;
        {
            // The new header goes into a file of its own: room counts from 0.
            const FileSizeLimit limit(c.header ? c.room : before.size() + c.room);
            ASSERT_TRUE(limit.set()) << c.name;
            result = c.header ? record::StartRecordFile(path, QStringLiteral("LIMIT"))
                              : record::WriteDataLine(path, SomeFrame());
        }
        EXPECT_FALSE(result.written) << c.name;
        EXPECT_TRUE(result.failed()) << c.name;
        EXPECT_EQ(result.reason, SystemReason(EFBIG)) << c.name;
        EXPECT_EQ(ReadAll(path), before) << c.name;

        // Without the limit the next line is appended whole.
        EXPECT_TRUE(record::WriteDataLine(path, SomeFrame()).written) << c.name;
        const QByteArray after = ReadAll(path);
        EXPECT_TRUE(after.startsWith(before)) << c.name;
        EXPECT_EQ(after.size() - before.size(), line.size() + (c.trail.isEmpty() ? 0 : 2))
            << c.name;
    }
}

namespace {

// A session on an in-memory line that answers every order 8 with a frame
// whose RED counts the requests; what it tells and records is collected.
struct SessionRig {
    SessionRig() {
        session.flags().LinkOk = true;
        QObject::connect(&session.statusLog(), &session::StatusLog::appended, &session,
                         [this](const QString& text) { status << text; });
        QObject::connect(&session, &session::Session::frameRecorded, &session,
                         [this](const measure::MeasurementFrame&, bool w) { written << w; });
    }
    session::RecordResult Record(const QString& file, qint64 count) {
        session::RecordRun run;
        run.file = file;
        run.interval = 0ms;
        run.count = count;
        return session.RunRecordLoop(run);
    }

    session::Session session{50ms};
    recordtest::AnsweringLine peer{session.link()};
    QStringList status;
    QList<bool> written;
};

} // namespace

TEST(RecordingIntoAFileThatRefusesLines, TellsTheFirstLostLineOnceAndCountsThemAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RecordFile.dat"));
    const QString missing = dir.filePath(QStringLiteral("missing folder/RecordFile.dat"));
    // The lines of the answering line's frames 1 to 9 are equally long.
    measure::MeasurementFrame first;
    first.red = 1;
    const qint64 lineSize = record::DataLine(first, QDateTime::currentDateTime()).size();
    struct Case {
        const char* name;
        QString file;
        qint64 room; // bytes the file may grow by; -1: no limit
        QList<bool> written;
        QString reason;
    } cases[] = {
        {"the disk fills after two lines",
         path,
         2 * lineSize + 10,
         {true, true, false, false, false},
         SystemReason(EFBIG)},
        {"the folder is missing",
         missing,
         -1,
         {false, false, false, false, false},
         SystemReason(ENOENT)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(record::StartRecordFile(path, {}).written);
        SessionRig rig;
        session::RecordResult result;
        {
            std::optional<FileSizeLimit> limit;
            if (c.room >= 0)
                limit.emplace(ReadAll(path).size() + c.room);
            result = rig.Record(c.file, 5);
        }
        EXPECT_EQ(result.cycles, 5) << c.name << ": the recording went on";
        EXPECT_EQ(result.lines, 5) << c.name;
        EXPECT_EQ(result.unwrittenLines, c.written.count(false)) << c.name;
        EXPECT_EQ(result.reason, c.reason) << c.name;
        EXPECT_EQ(rig.written, c.written) << c.name;
        EXPECT_EQ(rig.status, QStringList{record::LineNotWrittenStatus(c.file, c.reason)})
            << c.name;
        EXPECT_TRUE(rig.status.value(0).contains(c.file)) << c.name;
        EXPECT_EQ(DataLines(ReadAll(path), record::HeaderBlock({})).size(), c.written.count(true))
            << c.name;

        // The next recording tells its own first lost line again.
        rig.status.clear();
        EXPECT_EQ(rig.Record(missing, 2).unwrittenLines, 2) << c.name;
        EXPECT_EQ(rig.status.size(), 1) << c.name;
    }
    EXPECT_EQ(record::LineNotWrittenStatus(QStringLiteral("/data/RecordFile.dat"),
                                           QStringLiteral("No space left on device")),
              QStringLiteral("ATTENTION!   A LINE COULD NOT BE WRITTEN TO THE RECORD FILE:\n"
                             "/data/RecordFile.dat\nNo space left on device\n\n"));
}

TEST(RecordingIntoAFileThatRefusesLines, EveryLostHeldFrameIsToldAndNoFileIsSilent) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing folder/RecordFile.dat"));
    SessionRig rig;
    for (int press = 0; press < 2; ++press)
        EXPECT_TRUE(rig.session.RecordHeldFrame(missing).failed());
    EXPECT_EQ(rig.status,
              QStringList(2, record::LineNotWrittenStatus(missing, SystemReason(ENOENT))));

    // No file chosen: the frame is shown, nothing is written, nothing told.
    rig.status.clear();
    EXPECT_FALSE(rig.session.RecordHeldFrame(QString()).failed());
    const session::RecordResult result = rig.Record(QString(), 3);
    EXPECT_EQ(result.lines, 3);
    EXPECT_EQ(result.unwrittenLines, 0);
    EXPECT_TRUE(rig.status.isEmpty());
    EXPECT_EQ(rig.written, QList<bool>(6, false));
}
