// kalvoro3ctl review: the summary of a record file (line counts, skipped
// lines, statistics per COLOR) as text or as one JSON object. Needs no sensor.
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/ctl_session.h"
#include "record/record_review.h"

#include <QCommandLineParser>
#include <cstdio>

namespace cli {

// Does its own parsing because the command has no connection options; its --json is read from the
// parser directly.
int RunReview(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print the summary of a record file: its lines, the lines skipped and, "
                       "per COLOR, count, share, mean, minimum, maximum and standard deviation "
                       "of X, Y and INT."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The record file."));
    // parse, unlike process, neither prints nor exits by itself, so errors and --help are handled
    // below with this program's exit codes.
    if (!parser.parse(arguments)) {
        PrintErr(parser.errorText() + QLatin1Char('\n'));
        return kUsageError;
    }
    // Comes before the file count, so --help works without a FILE.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        PrintErr(QStringLiteral("review takes one record file.\n"));
        return kUsageError;
    }
    QString error;
    // An empty result means the file could not be loaded; the reason is then in error.
    const std::optional<record::RecordReview> review = record::LoadRecordFile(files[0], &error);
    if (!review) {
        PrintErr(QStringLiteral("Cannot read %1: %2\n").arg(files[0], error));
        return kFileUnreadable;
    }
    if (parser.isSet(QStringLiteral("json"))) {
        // A failed write of the object shows in the exit code.
        if (!PrintJson(record::SummaryToJson(*review)))
            return kFault;
    } else {
        // The UTF-8 bytes are a temporary that lives until the end of this statement, long enough
        // for fputs.
        std::fputs(record::SummaryText(*review).toUtf8().constData(), stdout);
    }
    return 0;
}

} // namespace cli
