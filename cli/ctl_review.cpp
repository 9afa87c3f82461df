// kalvoro3ctl review: the summary of a record file (line counts, skipped
// lines, statistics per COLOR) as text or as one JSON object. Needs no sensor.
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/ctl_session.h"
#include "record/record_review.h"

#include <QCommandLineParser>
#include <cstdio>

namespace cli {

int RunReview(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print the summary of a record file: its lines, the lines skipped and, "
                       "per COLOR, count, share, mean, minimum, maximum and standard deviation "
                       "of X, Y and INT."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The record file."));
    if (!parser.parse(arguments)) {
        context.PrintErr(parser.errorText() + QLatin1Char('\n'));
        return kUsageError;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        context.WriteOut(parser.helpText().toLocal8Bit());
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        context.PrintErr(QStringLiteral("review takes one record file.\n"));
        return kUsageError;
    }
    QString error;
    const std::optional<record::RecordReview> review = record::LoadRecordFile(files[0], &error);
    if (!review) {
        context.PrintErr(QStringLiteral("Cannot read %1: %2\n").arg(files[0], error));
        return kFileUnreadable;
    }
    if (parser.isSet(QStringLiteral("json"))) {
        if (!context.PrintJson(record::SummaryToJson(*review)))
            return kFault;
    } else {
        context.WriteOut(record::SummaryText(*review).toUtf8());
    }
    return 0;
}

} // namespace cli
