// kalvoro3ctl report: the shift report of a record file against a parameter
// file's teach table, written as a PDF. Needs no sensor; it paints with
// QtGui, so main() gives it a QGuiApplication (offscreen unless told).
#include "cli/ctl_commands.h"
#include "cli/ctl_options.h"

#include "quality/shift_report.h"
#include "quality/teach_table_file.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QJsonObject>

namespace cli {

// Turns a record file and the teach table of a parameter file into a PDF report.
// NeedsGuiApplication decides from the first argument alone, so it can be asked before an
// application object exists. RunReport then goes one way: options, record file, teach table,
// ShiftReportInput, MakeShiftReport, WriteShiftReport. A stage that fails prints its reason and
// returns, so the PDF is not started until both inputs have been read.
bool NeedsGuiApplication(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when there is one. The view compares the
    // characters; comparing the plain pointer with the literal would compare addresses.
    return argc > 1 && QByteArrayView(argv[1]) == "report";
}

int RunReport(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Write the shift report of a record file against a parameter file's teach table as a "
        "PDF: PANEL ID, file and time span, taught rows and the SHA-256 of the parameter "
        "file, the figures per colour, the 2D view, the I-MR chart of each colour's worst "
        "axis, and a line to sign.\nExit code 0 when written, 1 when the report could not be "
        "written (an existing one is kept), 2 for a usage error, 3 when the record file or "
        "the parameter file cannot be read."));
    parser.addOption({QStringLiteral("teach"),
                      QStringLiteral("The parameter file whose teach table the lines are "
                                     "judged against."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("The PDF file to write."),
                      QStringLiteral("REPORT.pdf")});
    parser.addOption({QStringLiteral("baseline"),
                      QStringLiteral("The first N lines of each colour set the control limits "
                                     "(default 100)."),
                      QStringLiteral("N"), QStringLiteral("100")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The record file."));
    if (const std::optional<int> end = ParseOrComplainWithoutLink(context, parser, arguments))
        return *end;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        context.PrintErr(QStringLiteral("report takes one record file.\n"));
        return kUsageError;
    }
    const QString teachPath = parser.value(QStringLiteral("teach"));
    const QString out = parser.value(QStringLiteral("out"));
    // Neither option has a default, so value() is empty both for an option left out and for one
    // given an empty text, and one check covers both.
    if (teachPath.isEmpty() || out.isEmpty()) {
        context.PrintErr(QStringLiteral("report needs --teach FILE and --out REPORT.pdf.\n"));
        return kUsageError;
    }
    bool number = false;
    const int baseline = parser.value(QStringLiteral("baseline")).toInt(&number);
    // Text such as "abc" or "12.5" leaves number false. The lower limit is 2 because the moving
    // range of an I-MR chart is the difference of two successive values, which a single line
    // cannot give.
    if (!number || baseline < 2 || baseline > 1000000) {
        context.PrintErr(QStringLiteral("--baseline takes a number of lines from 2 to "
                                        "1000000.\n"));
        return kUsageError;
    }

    QString error;
    const std::optional<record::RecordReview> review = record::LoadRecordFile(files[0], &error);
    if (!review) {
        context.PrintErr(QStringLiteral("Cannot read %1: %2\n").arg(files[0], error));
        return kFileUnreadable;
    }
    // A report against defaults would mean nothing: a parameter file of
    // another type or version, or with items that cannot be read, is refused.
    QString problem;
    std::optional<config::ConfigurationModel> teach =
        quality::ReadTeachTableFile(teachPath, &problem);
    QFile teachFile(teachPath);
    // The file is opened only when its teach table could be read. This second pass over the file
    // is for its raw bytes, which the source entry and the checksum are made from and which the
    // model does not hold.
    if (!teach || !teachFile.open(QIODevice::ReadOnly)) {
        // teach tells which of the two steps failed: when it is set, the open failed and QFile has
        // the reason; when it is empty, the table was refused and problem has it.
        context.PrintErr((teach ? teachFile.errorString() : problem) + QLatin1Char('\n'));
        return kFileUnreadable;
    }
    // Read once and used twice, for the source named in the report and for teachSha256 in the
    // JSON, so both describe the same content.
    const QByteArray teachBytes = teachFile.readAll();
    quality::ShiftReportInput input;
    input.teach = *teach;
    input.recordPath = files[0];
    // These two are pointers into review, not copies, so review has to stay alive and unchanged
    // while the report is made.
    input.columns = &review->columns;
    input.summary = &review->summary;
    input.teachSource = quality::ParameterFileSource(teachPath, teachBytes);
    input.baseline = baseline;
    input.author = quality::CurrentAuthor();
    const quality::ShiftReport report = quality::MakeShiftReport(input);
    QString reason;
    if (!quality::WriteShiftReport(out, report, &reason)) {
        context.PrintErr(quality::ReportNotWrittenText(out, reason) + QLatin1Char('\n'));
        return kFault;
    }
    if (context.json()) {
        // An object that cannot be printed gives kFault although the PDF is in place by then.
        if (!context.PrintJson({{QStringLiteral("file"), files[0]},
                                {QStringLiteral("teach"), teachPath},
                                {QStringLiteral("teachSha256"), quality::Sha256Hex(teachBytes)},
                                {QStringLiteral("out"), out},
                                {QStringLiteral("pages"), report.pages}}))
            return kFault;
    } else {
        // The text shows the path with the platform's separators, while the JSON above carries it
        // as it was given.
        context.WriteOut(QStringLiteral("report %1 (%2 pages)\n")
                             .arg(QDir::toNativeSeparators(out))
                             .arg(report.pages)
                             .toLocal8Bit());
    }
    return 0;
}

} // namespace cli
