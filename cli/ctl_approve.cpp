// kalvoro3ctl approve: a parameter file becomes an approved set, with the
// checksum of its bytes in FILE.sha256 and who approved it and when.
#include "cli/ctl_commands.h"
#include "cli/ctl_options.h"
#include "history/approved_set.h"
#include "history/history_store.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>

namespace cli {

// Checks the arguments, leaves the approval itself to history::Approve, then reports its result as
// one JSON object or one line of text. Once the arguments pass, only a non-empty error makes the
// command fail; a file whose bytes were approved before counts as success, so a script may repeat
// the command and get 0 again.
int RunApprove(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Approve a parameter file: write FILE.sha256, whose first line is the SHA-256 of the "
        "file's bytes as sha256sum writes it ('sha256sum -c FILE.sha256' checks it), then "
        "'approved-by: USER@HOST' and 'approved-at: TIME' (UTC). guard refuses a file that no "
        "longer matches. A sidecar that approves other bytes is kept unless --replace is "
        "given. Exit code 0 when the file is approved (or was already), 1 when it cannot be "
        "read or the sidecar cannot be written, or another approval stands; 2 for a usage "
        "error."));
    parser.addOption({QStringLiteral("replace"),
                      QStringLiteral("Replace a sidecar that approves other bytes.")});
    parser.addOption({QStringLiteral("user"),
                      QStringLiteral("Who approves (default: the login name)."),
                      QStringLiteral("NAME")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Parameter file."));
    // A value is the exit code the command must end with at once; no value means it goes on.
    if (const auto end = ParseOrComplainWithoutLink(context, parser, arguments))
        return *end;
    if (parser.positionalArguments().size() != 1) {
        context.PrintErr(QStringLiteral("Name one parameter file.\n"));
        return kUsageError;
    }
    const QString file = parser.positionalArguments().front();
    // Only the name can be set by an option; the host comes from history::HostName().
    const QString user = parser.isSet(QStringLiteral("user")) ? parser.value(QStringLiteral("user"))
                                                              : history::UserName();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const history::ApproveResult result = history::Approve(file, user, history::HostName(), now,
                                                           parser.isSet(QStringLiteral("replace")));
    // Covers an approval of other bytes that stands without --replace as well as read and write
    // failures; nothing goes to stdout then.
    if (!result.error.isEmpty()) {
        context.PrintErr(result.error + QLatin1Char('\n'));
        return kFault;
    }
    const QString sidecar = file + QLatin1String(history::kApprovalSuffix);
    if (context.json()) {
        context.PrintJson({{QStringLiteral("file"), file},
                           {QStringLiteral("sidecar"), sidecar},
                           {QStringLiteral("sha256"), QString::fromLatin1(result.checksum)},
                           {QStringLiteral("alreadyApproved"), result.alreadyApproved}});
    } else {
        // Both names go into one arg() call, which fills the places in a single pass: a file name
        // that holds %2 is not filled in again.
        context.WriteOut((result.alreadyApproved
                              ? QStringLiteral("%1 is approved already (%2)\n").arg(file, sidecar)
                              : QStringLiteral("approved %1: %2\n").arg(file, sidecar))
                             .toLocal8Bit());
    }
    // A failed write above is not lost: the context remembers it, and FinishOutput turns this 0
    // into 1.
    return 0;
}

} // namespace cli
