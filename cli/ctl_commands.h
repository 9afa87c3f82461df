// The commands of kalvoro3ctl. Each takes its own argument list (the command
// name first) and returns the process exit code: 0 on success, 1 after a
// reported fault, 2 for a usage error. verify and diff: 0 equal, 1 differ,
// 2 usage error, 3 failed link or unreadable file.
#pragma once

#include <QStringList>

namespace cli {

// The exit codes every command shares.
inline constexpr int kFault = 1;
inline constexpr int kUsageError = 2;
// verify and diff.
inline constexpr int kDiffers = 1;
inline constexpr int kLinkFailed = 3;
inline constexpr int kFileUnreadable = 3;

int RunInfo(const QStringList& arguments);
int RunMeasure(const QStringList& arguments);
int RunGet(const QStringList& arguments);
int RunSend(const QStringList& arguments);
int RunCycleTime(const QStringList& arguments);
int RunHwInfo(const QStringList& arguments);
int RunCf(const QStringList& arguments);
int RunOffsets(const QStringList& arguments);
int RunCalibrate(const QStringList& arguments);
int RunRecord(const QStringList& arguments);
int RunTeach(const QStringList& arguments);
int RunVerify(const QStringList& arguments);
int RunDiff(const QStringList& arguments);
int RunReview(const QStringList& arguments); // cli/ctl_review.cpp
// measure --replay FILE (cli/ctl_replay.cpp).
bool NamesReplay(const QStringList& arguments);
int RunReplay(const QStringList& arguments);

} // namespace cli
