/*
 * Puts the outcome of a checked write, and of its rollback when there was one, into words for
 * stderr and into JSON. HoldsName reduces both outcomes to one of three words; the text and the
 * JSON both take their verdict from it and so agree. The observer made here belongs to the time of
 * the write itself, passing stages and stop requests between the write and the command's context.
 * The other functions work on the finished outcomes and keep no state between calls.
 */
#include "cli/ctl_write_report.h"

#include "cli/ctl_json.h"
#include "config/parameter_compare.h"

namespace cli {

namespace {

// An empty list gives an empty text, so the callers append the result without a test.
QString DifferenceLines(const std::vector<config::WordDifference>& differences,
                        const QString& firstKey, const QString& secondKey) {
    QString text;
    for (const config::WordDifference& d : differences)
        text += config::DifferenceLine(d, firstKey, secondKey) + QLatin1Char('\n');
    return text;
}

} // namespace

// Both callbacks hold the context by reference, so it has to outlive the observer and the write
// that uses it.
config::WriteObserver CtlWriteObserver(CommandContext& context, bool verbose) {
    config::WriteObserver observer;
    if (verbose)
        observer.StagePassed = [&context](config::WriteStage stage) {
            context.PrintErr(config::StageText(stage) + QStringLiteral(": done\n"));
        };
    observer.StopRequested = [&context] { return context.stop().requested(); };
    return observer;
}

QString HoldsName(const config::WriteOutcome& outcome,
                  const std::optional<config::RollbackOutcome>& rollback) {
    // A write that succeeded but was rolled back is not "new"; the rollback's result decides
    // below.
    if (outcome.succeeded() && !rollback)
        return QStringLiteral("new");
    // A written teach table with a rollback that ended as before gives "earlier"; the same write
    // with a failed rollback, or none, gives "mix".
    if (!outcome.anythingWritten() || (rollback && rollback->asBefore))
        return QStringLiteral("earlier");
    return QStringLiteral("mix");
}

QString HoldsText(const config::WriteOutcome& outcome,
                  const std::optional<config::RollbackOutcome>& rollback) {
    const QString holds = HoldsName(outcome, rollback);
    if (holds == QLatin1String("new"))
        return QStringLiteral("the sensor holds the new set (read back equal)");
    if (holds == QLatin1String("earlier"))
        return rollback && rollback->attempted
                   ? QStringLiteral("the sensor holds the earlier set (rolled back)")
                   : QStringLiteral("the sensor holds the earlier set (nothing written)");
    // Unanswered: the one write that failed may or may not have been taken.
    const bool certain =
        !outcome.unanswered || outcome.blockWritten || outcome.tableWritten || rollback;
    // With an unanswered write, neither part marked written and no rollback, the text says "may
    // hold"; had the parameter block been written before the teach table went unanswered, it says
    // "holds".
    QString text = QStringLiteral("the sensor %1 a mix, left at %2")
                       .arg(certain ? QStringLiteral("holds") : QStringLiteral("may hold"),
                            config::StageText(outcome.reached).toLower());
    if (rollback)
        text += QStringLiteral(" and a rollback that failed");
    return text;
}

void ReportFailedWrite(CommandContext& context, const config::WriteOutcome& outcome,
                       const std::optional<config::RollbackOutcome>& rollback) {
    QString text = config::WriteOutcomeText(outcome) + QLatin1Char('\n');
    text +=
        DifferenceLines(outcome.differences, QStringLiteral("sent"), QStringLiteral("read back"));
    if (rollback) {
        text += config::RollbackOutcomeText(*rollback) + QLatin1Char('\n');
        text += DifferenceLines(rollback->differences, QStringLiteral("earlier"),
                                QStringLiteral("read back"));
    }
    // Printed in one call, so that the outcome, the differences and the verdict stay one message.
    context.PrintErr(text + HoldsText(outcome, rollback) + QLatin1Char('\n'));
}

QJsonObject WriteJson(const config::WriteOutcome& outcome,
                      const std::optional<config::RollbackOutcome>& rollback) {
    QJsonObject written{{QStringLiteral("parameterBlock"), outcome.blockWritten},
                        {QStringLiteral("teachTable"), outcome.tableWritten}};
    // For a RAM write the key is absent, not false.
    if (outcome.plan.memoryTarget == config::Memory::Eeprom)
        written.insert(QStringLiteral("eepromStore"), outcome.stored);
    QJsonObject json{{QStringLiteral("sent"), outcome.succeeded()},
                     {QStringLiteral("stage"), config::StageName(outcome.reached)},
                     {QStringLiteral("written"), written},
                     {QStringLiteral("holds"), HoldsName(outcome, rollback)}};
    // Relies on the order of the WriteStage values: a stage added to the enum has to stand on the
    // right side of ReadBack.
    if (outcome.reached >= config::WriteStage::ReadBack) // a read back was made
        json.insert(QStringLiteral("readBack"),
                    ComparisonJson(outcome.differences, QStringLiteral("sent"),
                                   QStringLiteral("readBack")));
    // This key and "unanswered" appear just when true; a reader has to take a missing key as
    // false.
    if (outcome.stopped)
        json.insert(QStringLiteral("stopped"), true);
    if (outcome.unanswered)
        json.insert(QStringLiteral("unanswered"), true);
    if (rollback) {
        QJsonObject back = ComparisonJson(rollback->differences, QStringLiteral("earlier"),
                                          QStringLiteral("readBack"));
        back.insert(QStringLiteral("attempted"), rollback->attempted);
        back.insert(QStringLiteral("asBefore"), rollback->asBefore);
        json.insert(QStringLiteral("rollback"), back);
    }
    return json;
}

} // namespace cli
