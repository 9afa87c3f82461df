// Crash-safe files: a writer rewriting a file with the program's own writer
// is killed with SIGKILL at random moments, many times. Every settings-dialect file left is the old
// or the new version, whole; a record file holds whole lines, at most one partial line per kill,
// and the program's next line starts on a fresh line. The random delays come
// from a seeded generator whose seed is printed with every failure
// (KALVORO_KILL_SEED repeats a run).
#include "crash_files.h"

#include "record/record_file.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using crashfiles::Kind;

constexpr int kTrials = 200;
constexpr int kMaxDelayUs = 3000;

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

std::uint32_t Seed() {
    if (const char* fixed = std::getenv("KALVORO_KILL_SEED"))
        return static_cast<std::uint32_t>(std::strtoul(fixed, nullptr, 0));
    return std::random_device{}();
}

// Forks a writer that rewrites the file in a loop with the program's own
// writer (version 1 and 0 in turn; a record file: appends lines), lets it
// write for delayUs microseconds and kills it. The test process runs no
// threads, so the child may go on using the libraries as they stand.
bool KillWriterAfter(Kind kind, const QString& path, int delayUs) {
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        for (int version = 1;; version ^= 1)
            if (!crashfiles::WriteVersion(kind, path, version))
                _exit(1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class CrashSafeFiles : public ::testing::TestWithParam<crashfiles::KindName> {};

} // namespace

TEST_P(CrashSafeFiles, AKilledRewriteLeavesTheOldOrTheNewFile) {
    const auto& [kind, name] = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("target.cfg"));
    ASSERT_TRUE(crashfiles::WriteVersion(kind, dir.filePath(QStringLiteral("v0")), 0));
    ASSERT_TRUE(crashfiles::WriteVersion(kind, dir.filePath(QStringLiteral("v1")), 1));
    const QByteArray versions[] = {Contents(dir.filePath(QStringLiteral("v0"))),
                                   Contents(dir.filePath(QStringLiteral("v1")))};
    ASSERT_NE(versions[0], versions[1]);
    // The delays span a few whole rewrites, however long one takes here.
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(crashfiles::WriteVersion(kind, path, 0));
    const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - started)
                              .count() /
                          4;
    const int maxDelayUs = std::max<int>(kMaxDelayUs, static_cast<int>(oneWrite) * 3);

    const std::uint32_t seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (KALVORO_KILL_SEED=" + std::to_string(seed) +
                 " repeats it)");
    std::mt19937 random(seed);
    int seen[2] = {0, 0};
    // On a loaded machine the child may not finish one rewrite within the
    // delays: then the next round waits up to twice as long.
    for (int round = 0, maxUs = maxDelayUs; round < 5 && (round == 0 || !seen[0] || !seen[1]);
         ++round, maxUs *= 2) {
        std::uniform_int_distribution<int> delay(0, maxUs);
        for (int trial = 0; trial < kTrials; ++trial) {
            const int us = delay(random);
            ASSERT_TRUE(KillWriterAfter(kind, path, us)) << "trial " << trial;
            const QByteArray left = Contents(path);
            const bool whole = left == versions[0] || left == versions[1];
            ASSERT_TRUE(whole) << "trial " << trial << " killed after " << us << " us left "
                               << left.size() << " bytes, neither version";
            ++seen[left == versions[1] ? 1 : 0];
        }
    }
    // Both versions were left at some kill: the kills hit the rewriting.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// The rewritten files; the record file, which is appended to, follows below.
INSTANTIATE_TEST_SUITE_P(Kinds, CrashSafeFiles,
                         ::testing::ValuesIn(crashfiles::kKinds.begin(),
                                             crashfiles::kKinds.end() - 1),
                         [](const ::testing::TestParamInfo<crashfiles::KindName>& info) {
                             std::string n(info.param.name);
                             for (auto& c : n)
                                 if (c == '-')
                                     c = '_';
                             return n;
                         });

namespace {

const QRegularExpression
    kDataLine(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}\\t\\d\\d:\\d\\d:\\d\\d(\\t-?\\d+){11}$"));

// The bytes from `from` on: whole data lines and at most one partial line at
// the end; returns the partial line's length (0: none), -1 on a broken file.
qsizetype CheckAppendedLines(const QByteArray& bytes, qsizetype from, std::string* why) {
    const QByteArray tail = bytes.mid(from);
    const qsizetype lastEnd = tail.lastIndexOf("\r\n");
    const QByteArray whole = lastEnd < 0 ? QByteArray() : tail.left(lastEnd);
    const QByteArray partial = lastEnd < 0 ? tail : tail.mid(lastEnd + 2);
    if (!whole.isEmpty())
        for (const QByteArray& line : whole.split('\n')) {
            const QString text = QString::fromLatin1(line).remove(QLatin1Char('\r'));
            if (!kDataLine.match(text).hasMatch()) {
                *why = "broken line: " + line.toStdString();
                return -1;
            }
        }
    if (partial.contains('\n') || partial.size() > 80) {
        *why = "more than one partial line";
        return -1;
    }
    return partial.size();
}

} // namespace

TEST(CrashSafeRecordFile, RecordFileKeepsWholeLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RecordFile.dat"));
    ASSERT_TRUE(record::StartRecordFile(path, QStringLiteral("LINE 1")).written);
    const std::uint32_t seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (KALVORO_KILL_SEED=" + std::to_string(seed) +
                 " repeats it)");
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, kMaxDelayUs);
    for (int trial = 0; trial < kTrials; ++trial) {
        const qsizetype before = Contents(path).size();
        ASSERT_TRUE(KillWriterAfter(Kind::RecordFile, path, delay(random))) << "trial " << trial;
        std::string why;
        ASSERT_GE(CheckAppendedLines(Contents(path), before, &why), 0)
            << "trial " << trial << ": " << why;
        // The program's next line starts on a fresh line, whatever the kill left.
        const qsizetype afterKill = Contents(path).size();
        ASSERT_TRUE(crashfiles::WriteVersion(Kind::RecordFile, path, 0));
        const QByteArray now = Contents(path);
        ASSERT_TRUE(now.endsWith("\r\n"));
        const QByteArray last = now.mid(now.lastIndexOf("\r\n", now.size() - 3) + 2).chopped(2);
        ASSERT_TRUE(kDataLine.match(QString::fromLatin1(last)).hasMatch()) << "trial " << trial;
        ASSERT_GE(now.lastIndexOf("\r\n", now.size() - 3), afterKill - 2);
    }
}

// A line cut by a kill is closed before the next one, so the cut stays one
// broken line and the next line is whole. (A full disk cuts nothing: the
// writer cuts a short write back.)
TEST(CrashSafeRecordFile, AppendingAfterAPartialLineStartsAFreshLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("RecordFile.dat"));
    ASSERT_TRUE(record::StartRecordFile(path, QString()).written);
    ASSERT_TRUE(record::AppendToRecordFile(path, "01-02-2024\t12:3").written);
    ASSERT_TRUE(crashfiles::WriteVersion(Kind::RecordFile, path, 0));
    const QList<QByteArray> lines = Contents(path).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[lines.size() - 3], QByteArray("01-02-2024\t12:3\r"));
    EXPECT_TRUE(
        kDataLine.match(QString::fromLatin1(lines[lines.size() - 2].chopped(1))).hasMatch());
    EXPECT_TRUE(lines.back().isEmpty());
}
