// kalvoro3ctl review: the summary of a record file (line counts, skipped
// lines, statistics per COLOR) as text or as one JSON object. Needs no sensor.
#include "cli/ctl_commands.h"
#include "record/record_review.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <cstdio>

namespace cli {

namespace {
// The record file cannot be opened or read.
constexpr int kUnreadableFile = 3;
} // namespace

int RunReview(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print the summary of a record file: its lines, the lines skipped and, "
                       "per COLOR, count, share, mean, minimum, maximum and standard deviation "
                       "of X, Y and INT."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The record file."));
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return kUsageError;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        std::fprintf(stderr, "review takes one record file.\n");
        return kUsageError;
    }
    QString error;
    const std::optional<record::RecordReview> review = record::LoadRecordFile(files[0], &error);
    if (!review) {
        std::fprintf(stderr, "Cannot read %s: %s\n", qPrintable(files[0]), qPrintable(error));
        return kUnreadableFile;
    }
    if (parser.isSet(QStringLiteral("json"))) {
        const QByteArray json =
            QJsonDocument(record::SummaryToJson(*review)).toJson(QJsonDocument::Indented);
        std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    } else {
        std::fputs(record::SummaryText(*review).toUtf8().constData(), stdout);
    }
    return 0;
}

} // namespace cli
