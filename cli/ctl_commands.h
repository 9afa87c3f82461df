// The commands of kalvoro3ctl. Each runs with its own context (output, JSON
// mode, stop; cli/ctl_context.h) and takes its own argument list (the command
// name first) and returns the process exit code: 0 on success, 1 after a
// reported fault, 2 for a usage error. verify and diff: 0 equal, 1 differ,
// 2 usage error, 3 failed link or unreadable file.
#pragma once

#include "cli/ctl_context.h"

#include <QStringList>

namespace cli {

// The exit codes every command shares.
inline constexpr int kFault = 1;
inline constexpr int kUsageError = 2;
// verify and diff.
inline constexpr int kDiffers = 1;
inline constexpr int kLinkFailed = 3;
inline constexpr int kFileUnreadable = 3;

int RunInfo(CommandContext& context, const QStringList& arguments);
int RunMeasure(CommandContext& context, const QStringList& arguments);
int RunGet(CommandContext& context, const QStringList& arguments);
int RunSend(CommandContext& context, const QStringList& arguments);
int RunCycleTime(CommandContext& context, const QStringList& arguments);
int RunHwInfo(CommandContext& context, const QStringList& arguments);
int RunCf(CommandContext& context, const QStringList& arguments);
int RunOffsets(CommandContext& context, const QStringList& arguments);
int RunCalibrate(CommandContext& context, const QStringList& arguments);
int RunRecord(CommandContext& context, const QStringList& arguments);
int RunTeach(CommandContext& context, const QStringList& arguments);
int RunVerify(CommandContext& context, const QStringList& arguments);
int RunDiff(CommandContext& context, const QStringList& arguments);
int RunReview(CommandContext& context, const QStringList& arguments); // cli/ctl_review.cpp
// serve: the sensors' frames as Modbus TCP input registers (cli/ctl_serve.cpp);
// takes --sensors itself, its sensors served by one listener.
int RunServe(CommandContext& context, const QStringList& arguments);
// report FILE --teach FILE --out REPORT.pdf (cli/ctl_report.cpp); it paints
// with QtGui and so needs a QGuiApplication.
int RunReport(CommandContext& context, const QStringList& arguments);
bool NeedsGuiApplication(int argc, char** argv);
int RunApprove(CommandContext& context, const QStringList& arguments); // cli/ctl_approve.cpp
int RunGuard(CommandContext& context, const QStringList& arguments);   // cli/ctl_guard.cpp
// measure --replay FILE (cli/ctl_replay.cpp).
bool NamesReplay(const QStringList& arguments);
int RunReplay(CommandContext& context, const QStringList& arguments);

} // namespace cli
