// kalvoro3ctl get: the parameter block and teach table of one set from the
// sensor into a parameter file of the desktop program's form.
#include "cli/ctl_commands.h"
#include "cli/ctl_json.h"
#include "cli/ctl_options.h"
#include "cli/ctl_session.h"
#include "cli/ctl_write_report.h"
#include "config/duplicate_items.h"
#include "config/eeprom_read.h"
#include "config/parameter_file.h"
#include "config/parameter_transfer.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

namespace cli {

// Reads one parameter set over a CtlSession into a ConfigurationModel and hands that model to the
// chosen output. Options are checked first, so a usage error ends the command before a connection
// is tried. The EEPROM goes through config::ReadEeprom and the RAM through config::Get, but both
// fill the same model, so the output code is shared. The firmware text is taken from the link
// after the read, and a file is saved before any JSON is printed. The exit code joins the
// session's fault count with whether RAM was put back.
int RunGet(CommandContext& context, const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Read the parameter block and teach table of one set from the sensor "
                       "and write them as a parameter file, to stdout when --out is not given; "
                       "the file's GENERAL INFO also names the sensor's firmware (FIRMWARE:). "
                       "--eeprom reads the RAM's sets first, loads the EEPROM into RAM, reads "
                       "the set, then writes the RAM's sets back and reads them back (RAM stays "
                       "as it was); with --load the RAM keeps the EEPROM's set. With --json the "
                       "words are printed as one object instead: memory, set, file (with --out), "
                       "parameters (the 17 words, each {word, tag, label, value}: its JSON name, "
                       "parameter file tag, page label and value) and teach (31 objects {row, "
                       "words}, words 0 to 6 of the vector the same way), schema 2."));
    AddTransferOptions(parser, QStringLiteral("Read the EEPROM's set: it is loaded into RAM and "
                                              "read, then RAM's own sets are written back "
                                              "(--load keeps the EEPROM's set in RAM)."));
    parser.addOption({QStringLiteral("out"), QStringLiteral("Parameter file to write."),
                      QStringLiteral("FILE")});
    parser.addOption(
        {QStringLiteral("load"), QStringLiteral("With --eeprom: leave the EEPROM's set in RAM.")});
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
    const int memory = MemoryOption(parser);
    const bool load = parser.isSet(QStringLiteral("load"));
    // Stays empty for a RAM read and for --eeprom with --load, where nothing is put back: the JSON
    // then has no ramKept key, and value_or(true) at the end does not count it as a failure.
    std::optional<bool> ramKept;
    if (memory == config::Memory::Eeprom) {
        const config::EepromRead read =
            config::ReadEeprom(session.link(), set, load, model,
                               CtlWriteObserver(context, parser.isSet(QStringLiteral("verbose"))));
        // Comes before the check of read.read, so a RAM that was not restored is told even when
        // the set itself could not be read.
        if (!load && !read.ramRestored)
            context.PrintErr(config::EepromReadText(read, false) + QLatin1Char('\n'));
        if (!read.read)
            return kFault;
        if (!load)
            ramKept = read.ramRestored;
        // A read is finished before a stop: what was read is still written out.
        session.TellStopDuringStep(QStringLiteral("read"), true);
    } else {
        const int read = config::Get(session.link(), model, memory, set, {});
        session.TellStopDuringStep(QStringLiteral("read"), read == 1);
        if (read != 1)
            return kFault;
    }
    const QString firmware = QString::fromLatin1(session.link().FirmwareVersion);

    const bool toFile = parser.isSet(QStringLiteral("out"));
    const QString out = parser.value(QStringLiteral("out"));
    QString reason;
    // A failed save returns here, ahead of the JSON, so a printed object with a file key means
    // that the file was written.
    if (toFile && !config::SaveParameterFile(out, model, firmware, &reason)) {
        context.PrintErr(QStringLiteral("Cannot write %1: %2\n").arg(out, reason));
        return kFault;
    }
    if (context.json()) {
        QJsonObject result = ConfigurationJson(model);
        result.insert(QStringLiteral("memory"), MemoryName(memory));
        result.insert(QStringLiteral("set"), set);
        result.insert(QStringLiteral("firmware"), firmware);
        if (ramKept)
            result.insert(QStringLiteral("ramKept"), *ramKept);
        if (toFile)
            result.insert(QStringLiteral("file"), out);
        context.PrintJson(result);
    } else if (!toFile) {
        // Reached with neither --json nor --out. The bytes go out with their explicit length, so
        // no terminating zero is looked for.
        const std::string bytes = config::ParameterFileObject(model, firmware).toBytes();
        context.WriteOut(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    // The whole && expression is the condition. Example: the EEPROM's set was read without a fault
    // but ramKept is false; the set has been written out by now, and the command still ends with
    // kFault.
    return session.faults() == 0 && ramKept.value_or(true) ? 0 : kFault;
}

} // namespace cli
