/*
 * Turns the raw end of each sensor's run into a result word and a short detail, then renders the
 * results as a table, a JSON document or a failure line. JudgeSensor comes first and handles one
 * run; the other public functions work on the list of its results. They share one test of success,
 * SensorResult::ok(), which compares the result word with "ok", so changing that word changes the
 * exit code and the failure lists as well.
 */
#include "cli/ctl_sensors_report.h"

#include "cli/ctl_context.h"
#include "publish/json_schema.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace cli {

namespace {

// Longest detail in characters, with the "..." of a cut text counted in.
constexpr qsizetype kMaxDetail = 240;

QString ResultOfExit(bool differs, bool drifted, int exitCode) {
    switch (exitCode) {
    case 0:
        return QStringLiteral("ok");
    case 1:
        // Exit 1 is the one code whose meaning depends on the command. Drifted is tested first, so
        // it wins when both flags are set.
        if (drifted)
            return QStringLiteral("drifted");
        return differs ? QStringLiteral("differs") : QStringLiteral("fault");
    case 2:
        return QStringLiteral("usage");
    case kLinkFailed:
        return QStringLiteral("link failed");
    default:
        return QStringLiteral("fault");
    }
}

// One line fit for the table: terminal-safe, tabs as spaces, cut short
// (keepEnd: the start is cut, as the end of messages says how they ended).
QString DetailText(const QString& text, bool keepEnd = false) {
    QString line = QString::fromLocal8Bit(TerminalSafe(text.trimmed().toLocal8Bit()));
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // A text of 300 characters keeps 237 and gains the three dots, which makes 240 again.
    if (line.size() > kMaxDetail)
        line = keepEnd ? QStringLiteral("...") + line.right(kMaxDetail - 3)
                       : line.left(kMaxDetail - 3) + QStringLiteral("...");
    return line;
}

// The command's messages whole: the cause with the advice after it.
QString ErrorDetail(const SensorRun& run) {
    // An empty last message is taken to mean that the command said nothing, so the exit code
    // stands in for the cause.
    if (run.report.lastMessage.isEmpty())
        return QStringLiteral("exit %1, no message").arg(run.exitCode);
    return run.report.messages.isEmpty() ? run.report.lastMessage : run.report.messages;
}

// A document in a few words: its plain fields as "key value", not the
// document again (it is the row's output).
QString DocumentSummary(const QJsonObject& document) {
    QStringList fields;
    for (auto it = document.begin(); it != document.end(); ++it) {
        // The schema mark is the same kind of entry in any document and says nothing about the
        // sensor. Arrays, objects and nulls match neither branch below and are left out too.
        if (it.key() == QLatin1String(publish::kJsonSchemaKey))
            continue;
        const QJsonValue value = it.value();
        // QJsonDocument takes an array or an object at its top, not a bare value. So a number or
        // bool is wrapped in an array, 2.5 is written as [2.5], and the two brackets are cut off
        // again.
        if (value.isString())
            fields << it.key() + QLatin1Char(' ') + value.toString();
        else if (value.isDouble() || value.isBool())
            fields << it.key() + QLatin1Char(' ') +
                          QString::fromUtf8(
                              QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
                              .mid(1)
                              .chopped(1);
    }
    return fields.join(QStringLiteral(", "));
}

} // namespace

SensorResult JudgeSensor(const QString& command, const SensorEntry& sensor, const SensorRun& run,
                         const QString& outPath, int limitMs) {
    SensorResult result;
    result.sensor = sensor;
    result.elapsedMs = run.elapsedMs;
    // Every end but Exited returns from inside the switch and leaves result.exit empty;
    // FanOutExitCode and ResultJson rely on that to tell a run without an exit code of its own.
    switch (run.end) {
    case SensorRun::End::NotStarted:
        result.result = QStringLiteral("not run");
        result.detail = DetailText(run.startError);
        return result;
    case SensorRun::End::TimedOut:
        result.result = QStringLiteral("timeout");
        // Dividing by 1000.0 keeps fractions: a limit of 2500 ms reads as 2.5 s.
        result.detail = QStringLiteral("no result within %1 s: stopped").arg(limitMs / 1000.0);
        return result;
    case SensorRun::End::Stopped:
        result.result = QStringLiteral("stopped");
        result.detail = QStringLiteral("stopped by a signal before it ended");
        return result;
    case SensorRun::End::Crashed:
        result.result = QStringLiteral("crashed");
        result.detail = DetailText(ErrorDetail(run), true);
        return result;
    case SensorRun::End::Exited:
        break;
    }
    result.exit = run.exitCode;
    // For verify, exit 1 counts as a difference even when the report notes none; other commands
    // must have set the report's flag.
    const bool differs = command == QLatin1String("verify") || run.report.differs;
    const bool drifted = command == QLatin1String("guard");
    const CommandReport& report = run.report;
    // A broker fault takes precedence over whatever the exit code would be called.
    result.result = report.brokerFault ? QStringLiteral("broker failed")
                                       : ResultOfExit(differs, drifted, run.exitCode);
    // The document is the result when it is the only thing printed.
    const bool oneDocument = report.documents == 1 && !report.printedText;
    // Stored before the exit code is looked at, so a run that failed or found differences still
    // hands on its document.
    if (oneDocument)
        result.output = report.document;
    const bool printed = report.printedText || report.documents > 0;
    // Exit 1 from a comparison that printed something is a finding, and its detail comes from the
    // output below. If verify exits with 1 and printed nothing, or with another non-zero code, its
    // messages are the detail.
    if (run.exitCode != 0 && !((differs || drifted) && run.exitCode == 1 && printed)) {
        result.detail = DetailText(ErrorDetail(run), true);
        return result;
    }
    // Success, or a verify (or a dry run) that found differences and printed them.
    if (oneDocument) {
        // The order matters: a lone document is summed up, else the first printed line is used,
        // else the path written. When none applies the detail stays empty, which ResultTable shows
        // as "-".
        result.detail = DetailText(DocumentSummary(report.document));
    } else if (report.printedText) {
        result.detail = DetailText(report.firstLine);
    } else if (!outPath.isEmpty()) {
        result.detail = QStringLiteral("wrote %1").arg(outPath);
    }
    return result;
}

int FanOutExitCode(const std::vector<SensorResult>& results) {
    int code = 0;
    for (const SensorResult& result : results) {
        // A failed sensor without an exit code counts as kLinkFailed, so one exit 1 and one
        // timeout together give kLinkFailed. An empty list gives 0.
        if (!result.ok())
            code = std::max(code, result.exit.value_or(kLinkFailed));
    }
    return code;
}

QString ResultTable(const std::vector<SensorResult>& results) {
    const QStringList header{QStringLiteral("NAME"), QStringLiteral("CONNECTION"),
                             QStringLiteral("RESULT"), QStringLiteral("DETAIL")};
    // The header goes in as the first row, so its words count for the widths and it lines up with
    // the rest.
    std::vector<QStringList> rows{header};
    for (const SensorResult& result : results) {
        rows.push_back({result.sensor.name, result.sensor.connection, result.result,
                        result.detail.isEmpty() ? QStringLiteral("-") : result.detail});
    }
    // Three widths for four columns: DETAIL comes last and is not padded, so long details do not
    // widen the other rows.
    qsizetype widths[3] = {0, 0, 0};
    for (const QStringList& row : rows) {
        for (int column = 0; column < 3; ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    QString table;
    for (const QStringList& row : rows) {
        // The widest cell plus two spaces: if the longest name has 6 characters, CONNECTION starts
        // after 8.
        for (int column = 0; column < 3; ++column)
            table += row[column].leftJustified(widths[column] + 2);
        table += row[3] + QLatin1Char('\n');
    }
    return table;
}

QByteArray ResultJson(const QString& command, const std::vector<SensorResult>& results) {
    QJsonArray sensors;
    QJsonArray failed;
    for (const SensorResult& result : results) {
        QJsonObject entry{
            {QStringLiteral("name"), result.sensor.name},
            {QStringLiteral("connection"), result.sensor.connection},
            {QStringLiteral("result"), result.result},
            {QStringLiteral("exit"), result.exit ? QJsonValue(*result.exit) : QJsonValue()},
            {QStringLiteral("detail"), result.detail},
            {QStringLiteral("seconds"), static_cast<double>(result.elapsedMs) / 1000.0},
        };
        // A sensor without a document has no "output" key at all, whereas a missing exit code is
        // written as null.
        if (!result.output.isUndefined())
            entry.insert(QStringLiteral("output"), result.output);
        sensors.append(entry);
        if (!result.ok())
            failed.append(result.sensor.name);
    }
    const QJsonObject document{{QStringLiteral("command"), command},
                               {QStringLiteral("sensors"), sensors},
                               {QStringLiteral("failed"), failed},
                               {QStringLiteral("exit"), FanOutExitCode(results)},
                               {publish::kJsonSchemaKey, publish::kJsonSchema}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact) + '\n';
}

QString FailureLine(const std::vector<SensorResult>& results) {
    QStringList failed;
    for (const SensorResult& result : results) {
        // Both values go into one arg() call, so a "%2" inside a name is not taken for a place
        // marker.
        if (!result.ok())
            failed << QStringLiteral("%1 (%2)").arg(result.sensor.name, result.result);
    }
    if (failed.isEmpty())
        return {};
    // The joined names are put in last, so that no later arg() call can replace a percent sign
    // followed by digits inside them.
    return QStringLiteral("%1 of %2 sensors failed: %3")
        .arg(failed.size())
        .arg(results.size())
        .arg(failed.join(QStringLiteral(", ")));
}

} // namespace cli
