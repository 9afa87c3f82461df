// kalvoro3ctl get and send: the parameter block and teach table of one set
// between the sensor and a parameter file of the desktop program's form.
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"
#include "config/duplicate_items.h"
#include "config/parameter_file.h"
#include "config/parameter_transfer.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

namespace cli {

namespace {

// The load's popups on stderr: each as its title line and its text. The
// questions are answered by --force; the file is the one named on the
// command line.
class StderrDialogs : public toolkit::Dialogs {
public:
    StderrDialogs(CommandContext& context, QString file, bool force)
        : context_(context), file_(std::move(file)), force_(force) {}

    void Message(const QString& title, const QString& text) override {
        context_.PrintErr(title + QLatin1Char('\n') + text + QLatin1Char('\n'));
    }
    int Confirm(const QString& title, const QString& text) override {
        context_.PrintErr(title + QLatin1Char('\n') + text +
                          (force_ ? QStringLiteral(" yes (--force)\n") : QStringLiteral(" no\n")));
        return force_ ? 1 : 0;
    }
    std::optional<QString> Prompt(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    toolkit::FileChoice SelectFile(const QString&, const QString&, const QString&, const QString&,
                                   toolkit::FileMode) override {
        return {QFileInfo(file_).isFile() ? 1 : 2, file_};
    }

private:
    CommandContext& context_;
    QString file_;
    bool force_;
};

// eeprom: what --eeprom does for this command.
void AddTransferOptions(QCommandLineParser& parser, const QString& eeprom) {
    parser.addOption({QStringLiteral("eeprom"), eeprom});
    parser.addOption({QStringLiteral("set"), QStringLiteral("Parameter set 0 (default) or 1."),
                      QStringLiteral("N"), QStringLiteral("0")});
}

int MemoryOption(const QCommandLineParser& parser) {
    return parser.isSet(QStringLiteral("eeprom")) ? config::Memory::Eeprom : config::Memory::Ram;
}

} // namespace

int RunGet(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Read the parameter block and teach table of one set from the sensor "
                       "(--eeprom: load the EEPROM into RAM first) and write them as a "
                       "parameter file, to stdout when --out is not given. With --json the "
                       "words are printed as one object instead: memory, set, file (with --out), "
                       "parameters (the 17 words, each {word, tag, label, value}: its JSON name, "
                       "parameter file tag, page label and value) and teach (31 objects {row, "
                       "words}, words 0 to 6 of the vector the same way), schema 2."));
    AddTransferOptions(parser, QStringLiteral("Load the sensor's EEPROM into its RAM first and "
                                              "read that (RAM then holds the EEPROM's set)."));
    parser.addOption({QStringLiteral("out"), QStringLiteral("Parameter file to write."),
                      QStringLiteral("FILE")});
    ConnectionChoice choice;
    if (const auto end = ParseOrComplain(context, parser, arguments, choice))
        return *end;
    const int set = ParameterSetOption(context, parser);
    if (set < 0)
        return kUsageError;

    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return kFault;
    config::ConfigurationModel model;
    session.flags().LinkOk = true;
    const int read = config::Get(session.link(), model, MemoryOption(parser), set, {});
    // A read is finished before a stop: what was read is still written out.
    session.TellStopDuringStep(QStringLiteral("read"), read == 1);
    if (read != 1)
        return kFault;

    const bool toFile = parser.isSet(QStringLiteral("out"));
    const QString out = parser.value(QStringLiteral("out"));
    QString reason;
    if (toFile && !config::SaveParameterFile(out, model, &reason)) {
        context.PrintErr(QStringLiteral("Cannot write %1: %2\n").arg(out, reason));
        return kFault;
    }
    if (context.json()) {
        QJsonObject result = ConfigurationJson(model);
        result.insert(QStringLiteral("memory"), MemoryName(MemoryOption(parser)));
        result.insert(QStringLiteral("set"), set);
        if (toFile)
            result.insert(QStringLiteral("file"), out);
        context.PrintJson(result);
    } else if (!toFile) {
        const std::string bytes = config::ParameterFileObject(model).toBytes();
        context.WriteOut(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    return session.faults() == 0 ? 0 : kFault;
}

int RunSend(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Write a parameter file into one set of the sensor's RAM (--eeprom: and "
                       "store RAM into the EEPROM). The set is read first so that the words "
                       "the file does not hold go back unchanged. A file of another type or "
                       "version, or with items that cannot be read, is refused unless --force "
                       "is given; then the defaults are sent."));
    AddTransferOptions(parser, QStringLiteral("After writing RAM, store RAM into the sensor's "
                                              "EEPROM."));
    parser.addOption({QStringLiteral("force"),
                      QStringLiteral("Send even a file of another type or version, or one with "
                                     "unreadable items (these take their defaults).")});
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
    const QString file = parser.positionalArguments().front();
    const bool force = parser.isSet(QStringLiteral("force"));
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

    // Check the file before anything reaches the sensor: a tag given twice
    // would be sent one way silently.
    config::SettingsFile given = config::Ini_New(0);
    config::Ini_ReadFromFile(given, file);
    if (const QStringList twice = config::DuplicateItems(given); !twice.isEmpty()) {
        context.PrintErr(QStringLiteral("Parameter file %1 gives %2 twice. Nothing sent.\n")
                             .arg(file, twice.join(QStringLiteral(", "))));
        return kFault;
    }
    StderrDialogs dialogs(context, file, force);
    QString rememberedPath = file;
    config::ConfigurationModel fromFile;
    const config::LoadOutcome outcome =
        config::LoadParameterFileWithDialog(dialogs, rememberedPath, fromFile, {});
    const bool refused = outcome == config::LoadOutcome::NotSelected ||
                         outcome == config::LoadOutcome::Declined ||
                         (outcome == config::LoadOutcome::LoadedWithDefaults && !force);
    if (refused) {
        context.PrintErr(QStringLiteral("Nothing sent.\n"));
        return kFault;
    }

    CtlSession session(context, parser.isSet(QStringLiteral("verbose")));
    if (!session.Connect(choice.settings))
        return kFault;
    // The sensor's own set first, so that the spare words go back as it holds them.
    config::ConfigurationModel model;
    session.flags().LinkOk = true;
    if (config::Get(session.link(), model, config::Memory::Ram, set, {}) != 1)
        return kFault;
    config::SettingsFile object = config::Ini_New(0);
    config::Ini_ReadFromFile(object, file);
    config::ReadParameterFileItems(object, model); // reports were shown above
    if (session.StoppedBeforeStep(QStringLiteral("nothing was sent; the sensor keeps its set.")))
        return kFault;
    const int sent = config::Send(session.link(), model, MemoryOption(parser), set, {});
    session.TellStopDuringStep(QStringLiteral("send"), sent == 1);
    if (sent != 1)
        return kFault;
    if (context.json())
        context.PrintJson(
            {{QStringLiteral("file"), file},
             {QStringLiteral("memory"), MemoryName(MemoryOption(parser))},
             {QStringLiteral("set"), set},
             {QStringLiteral("sent"), true}}); // a notice of the sensor: see the exit code
    return session.faults() == 0 ? 0 : kFault;
}

} // namespace cli
