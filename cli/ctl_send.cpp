// kalvoro3ctl send: a parameter file into one set of the sensor through the
// checked write, or with --dry-run what it would change.
#include "cli/ctl_commands.h"
#include "cli/ctl_history.h"
#include "cli/ctl_json.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"
#include "cli/ctl_write_report.h"
#include "config/duplicate_items.h"
#include "config/parameter_compare.h"
#include "config/parameter_file.h"
#include "config/parameter_labels.h"
#include "config/parameter_transfer.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace cli {

namespace {

// The load's popups on stderr: each as its title line and its text. The
// questions are answered by --force; the file is the one named on the
// command line.
class StderrDialogs : public toolkit::Dialogs {
public:
    // Holds the context by reference, so it must not outlive it; the file name is taken by value
    // and moved in.
    StderrDialogs(CommandContext& context, QString file, bool force)
        : context_(context), file_(std::move(file)), force_(force) {}

    void Message(const QString& title, const QString& text) override {
        context_.PrintErr(title + QLatin1Char('\n') + text + QLatin1Char('\n'));
    }
    // Does not wait for input: the answer is fixed by --force, 1 for yes and 0 for no, and it is
    // printed behind the question so that stderr shows what was decided.
    int Confirm(const QString& title, const QString& text) override {
        context_.PrintErr(title + QLatin1Char('\n') + text +
                          (force_ ? QStringLiteral(" yes (--force)\n") : QStringLiteral(" no\n")));
        return force_ ? 1 : 0;
    }
    // Gives no text, with --force as well, since that option can only answer yes or no.
    std::optional<QString> Prompt(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    toolkit::FileChoice SelectFile(const QString&, const QString&, const QString&, const QString&,
                                   toolkit::FileMode) override {
        // Ignores what the caller proposes and answers with the file of the command line. The code
        // is 1 when that is a regular file and 2 when it is missing or a folder.
        return {QFileInfo(file_).isFile() ? 1 : 2, file_};
    }

private:
    CommandContext& context_;
    QString file_;
    bool force_;
};

// The words --only names: parameter words by their tag, page label or JSON
// name (letter case ignored), "teach" for the whole teach table.
struct OnlyWords {
    // Indices into the parameter block, in the order given. A word named twice stands here twice,
    // which only repeats the same assignment in Wanted.
    std::vector<int> parameters;
    bool teach = false;
};

// Splits the list at commas, skips empty parts and trims the others, so "teach, teach," sets teach
// and adds no parameter. The first unknown name ends the whole call with an empty result, so a
// list is not accepted in part.
std::optional<OnlyWords> ReadOnlyWords(CommandContext& context, const QString& list) {
    OnlyWords only;
    for (const QString& given : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = given.trimmed();
        if (name.compare(QLatin1String("teach"), Qt::CaseInsensitive) == 0) {
            only.teach = true;
            continue;
        }
        // -1 stands for no match. The name is compared with the tag, the label and the JSON name
        // of the table's words.
        int found = -1;
        for (const sensor::ParameterWord& w : sensor::kParameterWordTable) {
            for (const std::string_view known : {w.tag, w.label, w.json})
                if (name.compare(config::TableText(known), Qt::CaseInsensitive) == 0)
                    found = w.index;
        }
        if (found < 0) {
            context.PrintErr(QStringLiteral("--only: %1 is no parameter word (give its tag, "
                                            "label or JSON name, or teach).\n")
                                 .arg(name));
            return std::nullopt;
        }
        only.parameters.push_back(found);
    }
    // Reached by a list such as ",", whose parts are all empty and skipped. Going on would mean a
    // send that writes no word at all.
    if (only.parameters.empty() && !only.teach) {
        context.PrintErr(QStringLiteral("--only names no word.\n"));
        return std::nullopt;
    }
    return only;
}

// The set to write: the sensor's, with the file's words (all, or those
// --only names) in place.
config::ConfigurationModel Wanted(const config::ConfigurationModel& sensor,
                                  const config::ConfigurationModel& file,
                                  const std::optional<OnlyWords>& only) {
    // Starting from the sensor's set means that whatever is not overwritten below goes back as the
    // sensor holds it.
    config::ConfigurationModel wanted = sensor;
    if (!only) {
        // The block is replaced as a whole, the teach table word by word and only up to
        // kStoredTeachWords. Assigning the whole table would replace the sensor's remaining teach
        // words with values the file does not hold.
        wanted.block = file.block;
        for (int row = 0; row < config::kTeachRows; ++row)
            for (int w = 0; w < config::kStoredTeachWords; ++w)
                wanted.teach(row, w) = file.teach(row, w);
        return wanted;
    }
    for (const int w : only->parameters)
        wanted.word(w) = file.word(w);
    if (only->teach)
        for (int row = 0; row < config::kTeachRows; ++row)
            for (int w = 0; w < config::kStoredTeachWords; ++w)
                wanted.teach(row, w) = file.teach(row, w);
    return wanted;
}

// --dry-run: the words that would change, as verify prints them; 0 when
// none would, kDiffers when some would.
int PrintDryRun(CommandContext& context, const config::ConfigurationModel& sensor,
                const config::ConfigurationModel& wanted, QJsonObject fields) {
    // The sensor's set goes in first and the wanted one second, matching the labels "sensor" and
    // "file" used below. As wanted started as a copy of the sensor's set, words left out by --only
    // show no difference.
    const std::vector<config::WordDifference> differences =
        config::CompareConfigurations(sensor, wanted);
    if (context.json()) {
        const QJsonObject comparison =
            ComparisonJson(differences, QStringLiteral("sensor"), QStringLiteral("file"));
        // fields came in by value, so merging the comparison into it leaves the caller's object
        // alone. On an equal key, insert would replace the earlier value.
        for (auto it = comparison.begin(); it != comparison.end(); ++it)
            fields.insert(it.key(), it.value());
        fields.insert(QStringLiteral("dryRun"), true);
        fields.insert(QStringLiteral("sent"), false);
        context.PrintJson(fields);
    } else {
        QString text;
        for (const config::WordDifference& d : differences)
            text += config::DifferenceLine(d, QStringLiteral("sensor"), QStringLiteral("file")) +
                    QLatin1Char('\n');
        if (differences.empty())
            text += QStringLiteral("nothing would change\n");
        else if (differences.size() == 1)
            text += QStringLiteral("1 word would change\n");
        else
            text += QStringLiteral("%1 words would change\n").arg(differences.size());
        context.WriteOut(text.toLocal8Bit());
    }
    // One differing word is enough for kDiffers, for the text and the JSON form alike.
    if (differences.empty())
        return 0;
    context.NoteDiffers();
    return kDiffers;
}

} // namespace

// Goes from cheap checks to the write, and each stage must pass before the next: options, the file
// itself, the connection, the firmware comparison, the read of the sensor's set, then the dry run
// or the checked write. No write is asked for before WriteCheckedOver, so the returns ahead of it
// can say that nothing was sent.
int RunSend(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Write a parameter file into one set of the sensor's RAM (--eeprom: and store RAM into "
        "the EEPROM). The set is read first so that the words the file does not hold go back "
        "unchanged; after the writes RAM is read back and compared word by word, only a set "
        "that read back equal is stored, and the EEPROM is loaded and read back. Success prints "
        "'SENT TO RAM, READ BACK EQUAL' (or EEPROM); a failure names the stage and what was "
        "written on stderr, and what the sensor holds. A file of another type or version, or "
        "with items that cannot be read, is refused unless --force is given; then the defaults "
        "are sent. A file value outside 0 to 65535 is refused always, and so is a file read "
        "from a sensor of another firmware unless --force is given. Exit code 0 when sent (with "
        "--dry-run: nothing would change), 1 after a fault (--dry-run: something would "
        "change), 2 for a usage error. The set read before the write is kept in the history "
        "folder and the write appended to its change log."));
    AddTransferOptions(parser, QStringLiteral("After writing RAM and reading it back equal, store "
                                              "RAM into the sensor's EEPROM."));
    parser.addOption({QStringLiteral("force"),
                      QStringLiteral("Send even a file of another type or version, one with "
                                     "unreadable items (these take their defaults), or one read "
                                     "from a sensor of another firmware.")});
    parser.addOption({QStringLiteral("dry-run"),
                      QStringLiteral("Read the sensor and print what would change; write "
                                     "nothing.")});
    parser.addOption({QStringLiteral("rollback"),
                      QStringLiteral("After a failure past the first write, write the set read "
                                     "before back, read it back and say whether the sensor is "
                                     "as it was.")});
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Write only these words (tags, labels or JSON names; teach "
                                     "for the teach table); the rest as the sensor holds them."),
                      QStringLiteral("WORD[,WORD...]")});
    AddHistoryOptions(parser, true);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Parameter file."));
    ConnectionChoice choice;
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    if (parser.positionalArguments().size() != 1) {
        context.PrintErr(QStringLiteral("Name one parameter file.\n"));
        return kUsageError;
    }
    const int set = ParameterSetOption(context, parser);
    if (set < 0)
        return kUsageError;
    // Empty means that --only was not given, which Wanted and the write plan both take as every
    // word of the file.
    std::optional<OnlyWords> only;
    if (parser.isSet(QStringLiteral("only"))) {
        only = ReadOnlyWords(context, parser.value(QStringLiteral("only")));
        // This return matters: an empty result here stands for a bad list, already reported, and
        // going on with it would look like a missing --only and send the whole file.
        if (!only)
            return kUsageError;
    }
    const QString file = parser.positionalArguments().front();
    const bool force = parser.isSet(QStringLiteral("force"));
    const bool dryRun = parser.isSet(QStringLiteral("dry-run"));
    const int memory = MemoryOption(parser);
    // isFile is also false for a folder, so a folder's name ends here with the same message.
    if (!QFileInfo(file).isFile()) {
        context.PrintErr(QStringLiteral("Parameter file %1 not found. Nothing sent.\n").arg(file));
        return kFault;
    }
    // The file format knows no byte-order mark: its first section would be lost.
    if (config::StartsWithByteOrderMark(file)) {
        context.PrintErr(QStringLiteral("Parameter file %1 starts with a UTF-8 byte-order mark, "
                                        "which parameter files do not know: save it without one. "
                                        "Nothing sent.\n")
                             .arg(file));
        return kFault;
    }
    // Checked before anything reaches the sensor: a tag given twice would be
    // sent one way silently.
    {
        // Read as plain settings and not into a model, because a model has one place for each word
        // and could not show that an item was given twice.
        config::SettingsFile given = config::Ini_New(0);
        config::Ini_ReadFromFile(given, file);
        if (const QStringList twice = config::DuplicateItems(given); !twice.isEmpty()) {
            context.PrintErr(QStringLiteral("Parameter file %1 gives %2 twice. Nothing sent.\n")
                                 .arg(file, twice.join(QStringLiteral(", "))));
            return kFault;
        }
    }

    // Check the file before anything reaches the sensor.
    StderrDialogs dialogs(context, file, force);
    // A copy of its own for the loader to work on, so that file stays the path from the command
    // line for the messages and the JSON.
    QString rememberedPath = file;
    config::ConfigurationModel fromFile;
    // Runs the load with its popups going through StderrDialogs. The outcome is not judged yet,
    // because the decision below also needs the list of values out of range.
    const config::LoadOutcome outcome =
        config::LoadParameterFileWithDialog(dialogs, rememberedPath, fromFile, {});
    // The load above hands back only an outcome, so the file is read again here as settings. They
    // give the out-of-range reports and, once connected, the firmware text the file carries.
    config::SettingsFile object = config::Ini_New(0);
    config::Ini_ReadFromFile(object, file);
    const config::ParameterFileReports reports =
        config::ReadParameterFileItems(object, fromFile); // reports were shown above
    // --force lifts the refusal of a file loaded with defaults, but not that of a value out of
    // range. Example: a file of another version passes with --force; the same file with 70000 in
    // one word is still refused.
    const bool refused = outcome == config::LoadOutcome::NotSelected ||
                         outcome == config::LoadOutcome::Declined ||
                         (outcome == config::LoadOutcome::LoadedWithDefaults && !force) ||
                         !reports.outOfRange.empty();
    if (refused) {
        // Prints nothing when the refusal has another cause, which the dialogs have told already.
        for (const config::ValueOutOfRange& item : reports.outOfRange)
            context.PrintErr(QStringLiteral("%1: %2 %3 is outside 0 to 65535.\n")
                                 .arg(file, config::OutOfRangePlace(item))
                                 .arg(item.value));
        context.PrintErr(QStringLiteral("Nothing sent.\n"));
        return kFault;
    }

    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return kFault;
    const QString firmware = QString::fromLatin1(session.link().FirmwareVersion);
    const QString fileFirmware = config::ParameterFileFirmware(object);
    // A file without a firmware text is not compared at all. Otherwise the texts must be equal,
    // and a difference is printed with --force too; the option only lets the send go on.
    if (!fileFirmware.isEmpty() && fileFirmware != firmware) {
        context.PrintErr(
            QStringLiteral(
                "%1 was read from a sensor with firmware \"%2\"; this sensor has \"%3\".\n")
                .arg(file, fileFirmware, firmware));
        if (!force) {
            context.PrintErr(QStringLiteral("Give --force to send it anyway. Nothing sent.\n"));
            return kFault;
        }
    }
    // The sensor's own set first, so that the spare words go back as it holds them.
    config::ConfigurationModel before;
    session.flags().LinkOk = true;
    // RAM is read even when the target is the EEPROM, because the set is written to RAM first and
    // stored from there. If this read fails, the command ends, as there would be nothing to take
    // the unchanged words from or to go back to.
    if (config::Get(session.link(), before, config::Memory::Ram, set, {}) != 1)
        return kFault;
    const config::ConfigurationModel wanted = Wanted(before, fromFile, only);
    QJsonObject fields{{QStringLiteral("file"), file},
                       {QStringLiteral("memory"), MemoryName(memory)},
                       {QStringLiteral("set"), set}};
    if (dryRun) {
        const int result = PrintDryRun(context, before, wanted, fields);
        // The comparison has been printed by now, but a fault in the session outweighs it: 0 or
        // kDiffers is returned only when no fault was counted.
        return session.faults() == 0 ? result : kFault;
    }

    // The two flags say whether parameter words and whether the teach table are part of the write.
    // Without --only both are true; "--only teach" gives false and true; a list of parameter words
    // alone gives true and false.
    const config::WritePlan plan{memory, set, !only || !only->parameters.empty(),
                                 !only || only->teach};
    // The set read before is kept in the history and the write logged, its
    // rollback too.
    history::WriteRecorder history = HistoryRecorder(
        session, HistoryFromOptions(parser), choice.settings, QStringLiteral("kalvoro3ctl send"));
    // Wraps the command's own observer, and the result serves both the write and the rollback
    // below, so both are reported and recorded the same way.
    const config::WriteObserver observer =
        history.Observer(CtlWriteObserver(context, parser.isSet(QStringLiteral("verbose"))));
    const config::CheckedWrite write =
        config::WriteCheckedOver(session.link(), before, wanted, plan, observer);
    // Stays empty when the write succeeded or --rollback was not given, so the reports below can
    // tell a rollback that was not tried from one that was.
    std::optional<config::RollbackOutcome> rollback;
    if (!write.outcome.succeeded() && parser.isSet(QStringLiteral("rollback")))
        rollback = config::RollBack(session.link(), write, observer);
    // Goes to stderr with --json as well; the JSON object on stdout follows in addition.
    if (!write.outcome.succeeded())
        ReportFailedWrite(context, write.outcome, rollback);
    if (context.json()) {
        const QJsonObject result = WriteJson(write.outcome, rollback);
        // Adds the outcome to the file, memory and set already in fields. The object is printed
        // after success and failure alike, while the plain line below appears after success only.
        for (auto it = result.begin(); it != result.end(); ++it)
            fields.insert(it.key(), it.value());
        context.PrintJson(fields);
    } else if (write.outcome.succeeded()) {
        context.WriteOut((config::WriteOutcomeText(write.outcome) + QStringLiteral(": ") +
                          HoldsText(write.outcome, rollback) + QLatin1Char('\n'))
                             .toLocal8Bit());
    }
    // A successful rollback does not turn the result into 0: the outcome of the write stays
    // failed, so the caller learns that the file is not in the sensor. A set that was sent also
    // ends with kFault when the session counted a fault.
    return write.outcome.succeeded() && session.faults() == 0 ? 0 : kFault;
}

} // namespace cli
