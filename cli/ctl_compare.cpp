// kalvoro3ctl verify and diff: a parameter set of the sensor against a
// parameter file, and two parameter files, word by word, each difference
// named as the parameter and group pages label the word.
#include "cli/ctl_compare.h"
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"
#include "cli/ctl_write_report.h"

#include "config/eeprom_read.h"
#include "files/regular_file.h"

#include "config/duplicate_items.h"
#include "config/parameter_compare.h"
#include "config/parameter_file.h"
#include "config/parameter_transfer.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

namespace cli {

namespace {

// Shared by verify and diff, so that --force means the same in both; ReadForComparison gives it
// its effect.
void AddForceOption(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("force"),
                      QStringLiteral("Compare also a file of another type or version, or one "
                                     "with unreadable items (these take their defaults).")});
}

const char* kCodes = "Exit code 0 when equal, 1 when they differ, 2 for a usage error, 3 for a "
                     "failed link or an unreadable file.";

// Prints the differences (text: one line each, then a summary line; JSON:
// one object with the fields given) and gives the exit code.
int PrintComparison(CommandContext& context, const Compared& first, const Compared& second,
                    const QString& firstKey, const QString& secondKey, QJsonObject fields) {
    std::vector<config::WordDifference> differences =
        config::CompareConfigurations(first.model, second.model);
    // A file value such as 70000 does not fit a word, so the models alone cannot show it. It is
    // added before anything is printed, because the JSON, the summary line and the exit code are
    // all taken from this list.
    config::AddValuesOutOfRange(differences, first.model, first.outOfRange, second.model,
                                second.outOfRange);
    if (context.json()) {
        const QJsonObject comparison = ComparisonJson(differences, firstKey, secondKey);
        // The comparison's keys join those that say what was compared; on an equal name the
        // comparison's value wins.
        for (auto it = comparison.begin(); it != comparison.end(); ++it)
            fields.insert(it.key(), it.value());
        context.PrintJson(fields);
    } else {
        QString text;
        for (const config::WordDifference& d : differences)
            text += config::DifferenceLine(d, firstKey, secondKey) + QLatin1Char('\n');
        if (differences.empty())
            text += QStringLiteral("equal\n");
        else if (differences.size() == 1)
            text += QStringLiteral("1 word differs\n");
        else
            text += QStringLiteral("%1 words differ\n").arg(differences.size());
        context.WriteOut(text.toLocal8Bit());
    }
    if (differences.empty())
        return 0;
    // FinishOutput compares the exit code with this one: with 1 in both and no failed write, text
    // held back in JSON mode, such as the warnings under --force, is labelled a warning and not an
    // error.
    context.setResultExitCode(kDiffers); // a result on stdout, not a fault
    return kDiffers;
}

} // namespace

// Ends without a full stop, since the message it is put into adds one.
constexpr char kByteOrderMark[] =
    "It starts with a UTF-8 byte-order mark, which parameter files do "
    "not know (its first section would be lost): save it without one";

// Works in two stages. A file that cannot be opened, starts with a byte-order mark or gives an
// item twice is refused at once, with or without force. Problems of the header and of single items
// are gathered instead and printed together, and force alone decides whether the caller may go on.
// After false, compared must not be used: it may be untouched or partly filled.
bool ReadForComparison(CommandContext& context, const QString& path, bool force,
                       Compared& compared) {
    config::ConfigurationModel& model = compared.model;
    config::SettingsFile object = config::Ini_New(0);
    // Each check runs only while why is empty, so the first cause found is the one reported.
    QString why = files::WhyNotReadable(path);
    if (why.isEmpty() && config::Ini_ReadFromFile(object, path) != 0)
        why = QStringLiteral("It cannot be opened");
    if (why.isEmpty() && config::StartsWithByteOrderMark(path))
        why = QLatin1String(kByteOrderMark);
    if (!why.isEmpty()) {
        context.PrintErr(QStringLiteral("Cannot read parameter file %1: %2.\n").arg(path, why));
        return false;
    }
    // A tag given twice would be read one way silently: no comparison.
    if (const QStringList twice = config::DuplicateItems(object); !twice.isEmpty()) {
        context.PrintErr(QStringLiteral("Cannot read parameter file %1: it gives %2 twice.\n")
                             .arg(path, twice.join(QStringLiteral(", "))));
        return false;
    }
    const config::ParameterFileHeader header = config::CheckParameterFileHeader(object);
    // At most one header message is given: the version is not looked at in a file of another type.
    QString problems;
    if (!header.fileTypeMatches)
        problems += QStringLiteral("%1 is not a parameter file.\n").arg(path);
    else if (!header.versionMatches)
        problems += QStringLiteral("%1 is of another scope version.\n").arg(path);
    // The items are read even under a wrong header: one run then names the item problems too, and
    // with force the model is filled.
    const config::ParameterFileReports reports = config::ReadParameterFileItems(object, model);
    compared.outOfRange = reports.outOfRange;
    if (!reports.parameters.isEmpty())
        problems += path + QStringLiteral(": ") + reports.parameters;
    if (!reports.teach.isEmpty())
        problems += path + QStringLiteral(": ") + reports.teach;
    if (problems.isEmpty())
        return true;
    // The same text serves as warning and as refusal; the hint is added only where force was not
    // given.
    context.PrintErr(problems +
                     (force ? QString() : QStringLiteral("Give --force to compare it anyway.\n")));
    return force;
}

// Goes from the arguments to the file, then to the link and the sensor's words, and last to the
// comparison, with the sensor as first side. A failure on the way ends with 2 for the arguments or
// 3 for file and link. The comparison's own result, 0 or 1, is returned only if the session
// counted no fault and RAM was kept.
int RunVerify(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Read one parameter set of the sensor and compare it with a parameter "
                       "file word by word: the 17 parameter words and words 0 to 6 of the 31 "
                       "teach vectors (the file holds no spare words). Each difference is "
                       "printed as 'NAME: sensor V, file W', named as the parameter page labels "
                       "the word ('row N column C LABEL' for a teach grid cell, 'row N GROUP' "
                       "and 'row N HOLD'), a coded word's value with its ring text, a file "
                       "value outside 0 to 65535 as such, then 'equal' or 'K words differ'.\n"
                       "--memory eeprom reads the RAM's sets first, loads the EEPROM into RAM "
                       "(order 4, the only way the sensor gives its EEPROM), reads and compares, "
                       "then writes the RAM's sets back and reads them back: RAM stays as it "
                       "was.\n") +
        QLatin1String(kCodes));
    parser.addOption({QStringLiteral("memory"), QStringLiteral("ram (default) or eeprom."),
                      QStringLiteral("MEMORY"), QStringLiteral("ram")});
    parser.addOption({QStringLiteral("set"), QStringLiteral("Parameter set 0 (default) or 1."),
                      QStringLiteral("N"), QStringLiteral("0")});
    AddForceOption(parser);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Parameter file."));
    ConnectionChoice choice;
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    const QString memoryText = parser.value(QStringLiteral("memory"));
    if (parser.positionalArguments().size() != 1) {
        context.PrintErr(QStringLiteral("Name one parameter file.\n"));
        return kUsageError;
    }
    if (memoryText != QLatin1String("ram") && memoryText != QLatin1String("eeprom")) {
        context.PrintErr(QStringLiteral("--memory takes ram or eeprom.\n"));
        return kUsageError;
    }
    const int set = ParameterSetOption(context, parser);
    // A negative set stands for a value that was not accepted.
    if (set < 0)
        return kUsageError;
    const QString file = parser.positionalArguments().front();
    const int memory =
        memoryText == QLatin1String("eeprom") ? config::Memory::Eeprom : config::Memory::Ram;

    // The file first: an unreadable one costs no exchange with the sensor.
    Compared fromFile;
    if (!ReadForComparison(context, file, parser.isSet(QStringLiteral("force")), fromFile))
        return kFileUnreadable;
    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return kLinkFailed;
    Compared fromSensor;
    // Only the EEPROM branch can clear this, since it alone loads other sets into RAM.
    bool ramKept = true;
    session.flags().LinkOk = true;
    QJsonObject fields{{QStringLiteral("file"), file},
                       {QStringLiteral("memory"), MemoryName(memory)},
                       {QStringLiteral("set"), set}};
    if (memory == config::Memory::Eeprom) {
        const config::EepromRead read =
            config::ReadEeprom(session.link(), set, false, fromSensor.model,
                               CtlWriteObserver(context, parser.isSet(QStringLiteral("verbose"))));
        // Told before the read is judged: RAM may be left changed even when reading the EEPROM
        // failed, and the return below would hide it.
        if (!read.ramRestored)
            context.PrintErr(config::EepromReadText(read, false) + QLatin1Char('\n'));
        if (!read.read)
            return kLinkFailed;
        // Present in the JSON only for --memory eeprom.
        fields.insert(QStringLiteral("ramKept"), read.ramRestored);
        ramKept = read.ramRestored;
    } else if (config::Get(session.link(), fromSensor.model, memory, set, {}) != 1) {
        // Get gives 1 for success; any other value ends here, before an incomplete model is
        // compared.
        return kLinkFailed;
    }
    // Printed even if RAM was not kept or the session counted a fault. With three differences and
    // RAM not restored, the three are on stdout and the exit code is 3, not 1; FinishOutput then
    // labels the held-back text an error, as 3 is not the result code 1.
    const int result = PrintComparison(context, fromSensor, fromFile, QStringLiteral("sensor"),
                                       QStringLiteral("file"), fields);
    // A plausibility notice of the sensor (the EEPROM's set was replaced by
    // defaults) makes the comparison doubtful: it is reported, and so is the
    // link and a RAM that could not be kept.
    return session.faults() == 0 && ramKept ? result : kLinkFailed;
}

// Has two forms: with --defaults one file is set against the file defaults, otherwise A against B.
// In both, the differences and the exit codes 0 and 1 come from PrintComparison, as in verify.
int RunDiff(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Compare two parameter files word by word, as verify compares the sensor "
                       "with a file: each difference as 'NAME: a V, b W', then 'equal' or 'K "
                       "words differ'. Teach words are named under the calculation mode of A. "
                       "--defaults FILE compares one file with the file defaults (the values "
                       "missing items take): 'NAME: defaults V, file W'.\n") +
        QLatin1String(kCodes));
    AddForceOption(parser);
    parser.addOption({QStringLiteral("defaults"),
                      QStringLiteral("Compare the one file named with the file defaults.")});
    parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("First parameter file."));
    parser.addPositionalArgument(QStringLiteral("B"), QStringLiteral("Second parameter file."));
    if (const auto end = ParseOrComplainWithoutLink(context, parser, arguments))
        return *end;
    const QStringList files = parser.positionalArguments();
    const bool defaults = parser.isSet(QStringLiteral("defaults"));
    // With --defaults the one name given is the file to compare, though the parser lists that
    // place as A.
    if (defaults && files.size() != 1) {
        context.PrintErr(QStringLiteral("Name one parameter file with --defaults.\n"));
        return kUsageError;
    }
    if (!defaults && files.size() != 2) {
        context.PrintErr(QStringLiteral("Name two parameter files.\n"));
        return kUsageError;
    }
    const bool force = parser.isSet(QStringLiteral("force"));
    if (defaults) {
        // The defaults come from the program and not from a file, so their list of values out of
        // range is empty.
        Compared fileDefaults{config::FileDefaultsModel(), {}};
        Compared second;
        if (!ReadForComparison(context, files[0], force, second))
            return kFileUnreadable;
        return PrintComparison(
            context, fileDefaults, second, QStringLiteral("defaults"), QStringLiteral("file"),
            {{QStringLiteral("defaults"), true}, {QStringLiteral("file"), files[0]}});
    }
    Compared first;
    Compared second;
    // Both files are read, so that every unreadable one is reported.
    const bool firstRead = ReadForComparison(context, files[0], force, first);
    // Kept in a variable of its own: joining both calls with && would skip B once A has failed.
    const bool secondRead = ReadForComparison(context, files[1], force, second);
    if (!firstRead || !secondRead)
        return kFileUnreadable;
    // A must stay the first side, as its calculation mode names the teach words.
    return PrintComparison(context, first, second, QStringLiteral("a"), QStringLiteral("b"),
                           {{QStringLiteral("a"), files[0]}, {QStringLiteral("b"), files[1]}});
}

} // namespace cli
