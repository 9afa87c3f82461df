// kalvoro3ctl review: the summary of a record file (line counts, skipped
// lines, statistics per COLOR) as text or as one JSON object, and with --spc
// the quality figures of each taught colour against a parameter file's teach
// table. Needs no sensor; reads the file once and holds none of its lines.
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/ctl_session.h"
#include "quality/quality_statistics.h"
#include "quality/teach_table_file.h"
#include "record/record_review.h"

#include <QCommandLineParser>
#include <cstdio>

namespace cli {

// Sums up a record file in a single pass and, with --spc, judges the same lines by a teach table.
// The options are checked and the teach table is loaded before the scan, because the statistics
// object must exist when the first line arrives. ScanRecordFile returns the summary and passes
// lines to the take function on the way, which feeds the statistics. The quality figures are drawn
// from them once the scan is over, and both results go into one JSON object or one text.
int RunReview(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print the summary of a record file: its lines, the lines skipped and, "
                       "per COLOR, count, share, mean, minimum, maximum and standard deviation "
                       "of X, Y and INT. With --spc, per taught colour: the lines in tolerance, "
                       "capability (Pp, Ppk, Cp, Cpk), the I-MR chart's limits and rule counts "
                       "and the T2 drift against the teach table of --teach."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("json"), QStringLiteral("Print one JSON object.")});
    parser.addOption({QStringLiteral("spc"),
                      QStringLiteral("Add the quality statistics of each taught colour.")});
    parser.addOption({QStringLiteral("teach"),
                      QStringLiteral("The parameter file whose teach table --spc judges by."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("baseline"),
                      QStringLiteral("Lines of each colour that set the control limits "
                                     "(default 100)."),
                      QStringLiteral("N")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The record file."));
    // parse() reports an error and returns, where process() would print it and end the program
    // itself. The price is that help has to be answered by hand below.
    if (!parser.parse(arguments)) {
        context.PrintErr(parser.errorText() + QLatin1Char('\n'));
        return kUsageError;
    }
    // Comes before the file count is checked, so --help works without a file name.
    if (parser.isSet(QStringLiteral("help"))) {
        context.WriteOut(parser.helpText().toLocal8Bit());
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        context.PrintErr(QStringLiteral("review takes one record file.\n"));
        return kUsageError;
    }
    const bool spc = parser.isSet(QStringLiteral("spc"));
    // Without --spc these two options would change nothing, so they are refused rather than
    // silently ignored.
    if (!spc &&
        (parser.isSet(QStringLiteral("teach")) || parser.isSet(QStringLiteral("baseline")))) {
        context.PrintErr(QStringLiteral("--teach and --baseline go with --spc.\n"));
        return kUsageError;
    }
    if (spc && !parser.isSet(QStringLiteral("teach"))) {
        context.PrintErr(QStringLiteral("--spc needs the teach table: --teach FILE.\n"));
        return kUsageError;
    }
    quality::QualityOptions options;
    // Without the option, baselineLines keeps the value QualityOptions starts with, and that is
    // the number the outputs below show.
    if (parser.isSet(QStringLiteral("baseline"))) {
        bool ok = false;
        const qlonglong n = parser.value(QStringLiteral("baseline")).toLongLong(&ok);
        if (!ok || n < 2 || n > 1000000) {
            context.PrintErr(QStringLiteral("--baseline takes a number of lines from 2 to "
                                            "1000000.\n"));
            return kUsageError;
        }
        // The range check has left n between 2 and 1000000, so the change to an unsigned type
        // loses nothing.
        options.baselineLines = static_cast<std::size_t>(n);
    }
    // Filled only with --spc. Whether it holds a value decides about the work per line, the
    // figures and the extra part of the output.
    std::optional<quality::QualityStatistics> statistics;
    const QString teachPath = parser.value(QStringLiteral("teach"));
    if (spc) {
        QString problem;
        const auto model = quality::ReadTeachTableFile(teachPath, &problem);
        if (!model) {
            context.PrintErr(problem + QLatin1Char('\n'));
            return kFileUnreadable;
        }
        statistics.emplace(model->table, model->word(config::Word::CalculationMode), options);
    }
    // Runs during the scan and keeps no line, so memory does not grow here with the length of the
    // file. It sees statistics by reference, and without --spc it does nothing.
    const auto take = [&](const record::RecordLine& line) {
        if (statistics)
            statistics->Add(line.values[7], {line.values[3], line.values[4], line.values[5]});
    };
    QString error;
    std::optional<record::RecordSummary> summary = record::ScanRecordFile(files[0], take, &error);
    // When the scan fails, the lines already added to the statistics are given up with it: no
    // partial figures are printed.
    if (!summary) {
        context.PrintErr(QStringLiteral("Cannot read %1: %2\n").arg(files[0], error));
        return kFileUnreadable;
    }
    // Only the path and the summary are filled in; the columns member, which the report command
    // draws on, is left as constructed because this command keeps no lines.
    record::RecordReview review;
    review.path = files[0];
    review.summary = std::move(*summary);
    std::optional<quality::QualityFigures> figures;
    if (statistics)
        figures = statistics->Figures();
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonObject document = record::SummaryToJson(review);
        if (figures) {
            QJsonObject quality = quality::QualityToJson(*figures);
            quality.insert(QStringLiteral("teachFile"), teachPath);
            // The cast is needed because QJsonValue has no constructor for std::size_t, and the
            // plain value would be ambiguous between its number types.
            quality.insert(QStringLiteral("baseline"), static_cast<qint64>(options.baselineLines));
            document.insert(QStringLiteral("spc"), quality);
        }
        if (!context.PrintJson(document))
            return kFault;
    } else {
        QString text = record::SummaryText(review);
        if (figures)
            text += QStringLiteral("\nTeach table:     %1\nBaseline:        first %2 lines of "
                                   "each colour\n")
                        .arg(teachPath)
                        .arg(options.baselineLines) +
                    quality::QualityText(*figures);
        context.WriteOut(text.toUtf8());
    }
    return 0;
}

} // namespace cli
