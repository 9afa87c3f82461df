/*
 * Turns a configuration into a settings object and back, and runs the save and load dialogs around
 * that. Reading goes item by item into the model: an item that cannot be taken leaves the default
 * in its word and an entry in a report, so a read runs to its end and the reports tell what was
 * replaced. A load asks the header questions first, then reads, then shows the reports. The
 * callers' hooks move the values between the controls and the model.
 */
#include "config/parameter_file.h"
#include "config/parameter_labels.h"

#include <QFile>
#include <algorithm>

#include <array>
#include <string>

namespace config {

namespace {

namespace Txt = ParameterFileText;

// In the order of kTeachVectorTags: the reader uses one index for both arrays, so they have to
// change together.
constexpr std::array<std::uint16_t, kStoredTeachWords> kTeachDefaults{
    kCellDefault, kCellDefault,  kCellDefault, kCellDefault,
    kCellDefault, kGroupDefault, kHoldDefault};

QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

// The name a failed parameter has in the report: two words are listed by
// their short names.
QString ReportName(int index) {
    if (index == Word::DigitalOutmode)
        return QStringLiteral("OUTMODE");
    if (index == Word::ExternTeach)
        return QStringLiteral("EXTEACH");
    const std::string_view tag = sensor::ParameterWordAt(index).tag;
    return QString::fromLatin1(tag.data(), static_cast<qsizetype>(tag.size()));
}

// The two failures are kept apart because they are reported differently: an unreadable item has
// only its name to show, a value out of range also has its number.
enum class ItemRead { Read, Unreadable, OutOfRange };

// One integer item into a word; the default for a missing or unreadable
// item and for a value outside 0 to 65535 (kept in value).
ItemRead ReadWord(const SettingsFile& object, std::string_view section, std::string_view tag,
                  std::uint16_t fallback, std::uint16_t& word, int& value) {
    // The default goes in first, so both failure returns leave a valid word and nothing of what
    // the model held before.
    word = fallback;
    if (Ini_GetInt(object, section, tag, value) != 1)
        return ItemRead::Unreadable;
    // The int is tested before it is narrowed: 66036 cut to 16 bits would be stored as 500 and
    // look like a real setting.
    if (value < 0 || value > 0xFFFF)
        return ItemRead::OutOfRange;
    word = static_cast<std::uint16_t>(value);
    return ItemRead::Read;
}

constexpr SettingsFileKind kParameterFileKind{Txt::DialogTitle, Txt::DefaultName,
                                              kParameterFileType, Txt::NotAParameterFile};

// Asks the header questions and reads the items; Declined when the operator
// said no to a question.
LoadOutcome ReadWithQuestions(toolkit::Dialogs& dialogs, const SettingsFile& object,
                              ConfigurationModel& model) {
    // Comes before any item is read, so a refusal leaves the model untouched.
    if (!AcceptFileHeader(dialogs, object, kParameterFileKind))
        return LoadOutcome::Declined;
    const ParameterFileReports reports = ReadParameterFileItems(object, model);
    if (!reports.parameters.isEmpty())
        dialogs.Message(Latin1(Txt::ReportTitle), reports.parameters);
    if (!reports.teach.isEmpty())
        dialogs.Message(Latin1(Txt::ReportTitle), reports.teach);
    if (!reports.outOfRangeText.isEmpty())
        dialogs.Message(Latin1(Txt::ReportTitle), reports.outOfRangeText);
    // Values out of range alone also make this LoadedWithDefaults, since clean() tests their list
    // too.
    return reports.clean() ? LoadOutcome::Loaded : LoadOutcome::LoadedWithDefaults;
}

} // namespace

std::string TeachVectorSectionName(int row) {
    return kTeachVectorSectionPrefix + std::to_string(row);
}

// The table sets the order in the file; each value is found by the word's own index in the block.
void WriteParameterSection(SettingsFile& object, const ParameterBlock& block) {
    for (const sensor::ParameterWord& w : sensor::kParameterWordTable)
        Ini_PutInt(object, kParameterSection, w.tag, block[static_cast<std::size_t>(w.index)]);
}

void WriteTeachVectorSections(SettingsFile& object, const TeachTable& table) {
    for (int row = 0; row < kTeachRows; ++row) {
        const std::string section = TeachVectorSectionName(row);
        for (int w = 0; w < kStoredTeachWords; ++w)
            Ini_PutInt(object, section, kTeachVectorTags[static_cast<std::size_t>(w)],
                       table[static_cast<std::size_t>(row)][static_cast<std::size_t>(w)]);
    }
}

SettingsFile ParameterFileObject(const ConfigurationModel& model, const QString& firmware) {
    SettingsFile object = Ini_New(0);
    // CheckParameterFileHeader compares these two items on reading, so writer and reader have to
    // use the same tags and constants.
    Ini_PutString(object, kGeneralInfoSection, kFileTypeTag, kParameterFileType);
    Ini_PutString(object, kGeneralInfoSection, kScopeVersionTag, kScopeVersion);
    if (!firmware.isEmpty())
        PutText(object, kGeneralInfoSection, kFirmwareTag, firmware);
    WriteParameterSection(object, model.block);
    WriteTeachVectorSections(object, model.table);
    return object;
}

// Also false for a file that cannot be opened or is shorter than three bytes, so false does not
// mean that the file is readable.
bool StartsWithByteOrderMark(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(3) == "\xEF\xBB\xBF";
}

bool SaveParameterFile(const QString& path, const ConfigurationModel& model,
                       const QString& firmware, QString* reason) {
    // The writer returns 0 on success, which becomes true here.
    return Ini_WriteToFile(ParameterFileObject(model, firmware), path, reason,
                           files::NonRegular::Stream) == 0;
}

QString ParameterFileFirmware(const SettingsFile& object) {
    QString firmware;
    GetText(object, kGeneralInfoSection, kFirmwareTag, kMaxFirmwareChars, firmware);
    return firmware;
}

ConfigurationModel FileDefaultsModel() {
    ConfigurationModel model;
    model.block = kParameterFileDefaults;
    // Copies seven words; the spare word keeps the value a new ConfigurationModel gives it.
    for (auto& vector : model.table)
        std::copy(kTeachDefaults.begin(), kTeachDefaults.end(), vector.begin());
    return model;
}

QString OutOfRangePlace(const ValueOutOfRange& item) {
    if (item.row < 0)
        return TableText(sensor::ParameterWordAt(item.word).tag);
    return QString::fromStdString(TeachVectorSectionName(item.row)) + QLatin1Char(' ') +
           Latin1(kTeachVectorTags[static_cast<std::size_t>(item.word)]);
}

ParameterFileHeader CheckParameterFileHeader(const SettingsFile& object) {
    return {HeaderItemIs(object, kFileTypeTag, kParameterFileType),
            HeaderItemIs(object, kScopeVersionTag, kScopeVersion)};
}

ParameterFileReports ReadParameterFileItems(const SettingsFile& object, ConfigurationModel& model) {
    ParameterFileReports reports;
    QString outOfRangeLines;
    // The line is built from the entry just stored, so the list and its text stay in step.
    const auto outOfRange = [&](int row, int word, int value) {
        reports.outOfRange.push_back({row, word, value});
        outOfRangeLines +=
            QStringLiteral("%1 %2\n").arg(OutOfRangePlace(reports.outOfRange.back())).arg(value);
    };
    QString parameterLines;
    int value = 0;
    for (const sensor::ParameterWord& w : sensor::kParameterWordTable) {
        const ItemRead read = ReadWord(object, kParameterSection, w.tag, w.fileDefault,
                                       model.block[static_cast<std::size_t>(w.index)], value);
        if (read == ItemRead::Unreadable)
            parameterLines += ReportName(w.index) + QLatin1Char('\n');
        else if (read == ItemRead::OutOfRange)
            outOfRange(-1, w.index, value);
    }
    QString teachLines;
    for (int row = 0; row < kTeachRows; ++row) {
        const std::string section = TeachVectorSectionName(row);
        // One flag for the whole vector: three missing cells in vector 3 give the single line
        // TEACH VECTOR 3, while each value out of range in it gets a line of its own.
        bool failed = false;
        for (int w = 0; w < kStoredTeachWords; ++w) {
            const std::size_t at = static_cast<std::size_t>(w);
            const ItemRead read =
                ReadWord(object, section, kTeachVectorTags[at], kTeachDefaults[at],
                         model.table[static_cast<std::size_t>(row)][at], value);
            if (read == ItemRead::Unreadable)
                failed = true;
            else if (read == ItemRead::OutOfRange)
                outOfRange(row, w, value);
        }
        if (failed)
            teachLines += QStringLiteral("TEACH VECTOR %1\n").arg(row);
    }
    // The header goes only before a list that has lines: an empty text means nothing to report,
    // and both clean() and the messages of the load depend on that.
    if (!outOfRangeLines.isEmpty())
        reports.outOfRangeText = Latin1(Txt::OutOfRangeReportHeader) + outOfRangeLines;
    if (!parameterLines.isEmpty())
        reports.parameters = Latin1(Txt::ParameterReportHeader) + parameterLines;
    if (!teachLines.isEmpty())
        reports.teach = Latin1(Txt::TeachReportHeader) + teachLines;
    return reports;
}

bool SaveParameterFileWithDialog(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                 ConfigurationModel& model,
                                 const std::function<void()>& controlsToModel) {
    const toolkit::FileChoice choice =
        AskForSettingsFile(dialogs, rememberedPath, kParameterFileKind, toolkit::FileMode::Save);
    if (choice.result == 0) {
        dialogs.Message(Latin1(Txt::Attention), Latin1(Txt::NoFileSelected));
        return false;
    }
    // Runs after the path is chosen, so a cancelled dialog leaves the model as it was, and before
    // the write, so that the file gets what the hook takes from the controls.
    if (controlsToModel)
        controlsToModel();
    QString reason;
    if (SaveParameterFile(choice.path, model, {}, &reason))
        return true;
    // A failed write is shown with its path and reason. The model keeps the values taken from the
    // controls.
    dialogs.Message(Latin1(Txt::Attention), FileNotWrittenText(choice.path, reason));
    return false;
}

LoadOutcome LoadParameterFileWithDialog(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                        ConfigurationModel& model,
                                        const std::function<void()>& showModel) {
    const toolkit::FileChoice choice =
        AskForSettingsFile(dialogs, rememberedPath, kParameterFileKind, toolkit::FileMode::Load);
    // Stricter than saving, which stops only at 0: a load needs result 1, and any other result
    // counts as no selection.
    if (choice.result != 1) {
        dialogs.Message(Latin1(Txt::Attention), Latin1(Txt::NoFileSelected));
        return LoadOutcome::NotSelected;
    }
    return LoadParameterFileFrom(dialogs, choice.path, model, showModel);
}

LoadOutcome LoadParameterFileFrom(toolkit::Dialogs& dialogs, const QString& path,
                                  ConfigurationModel& model,
                                  const std::function<void()>& showModel) {
    SettingsFile object = Ini_New(0);
    Ini_ReadFromFile(object, path); // an unreadable file reads as one without items
    // Writes straight into the caller's model, with no way back once the items are read. A caller
    // that may still reject the set passes a copy, as LoadParameterFileAfterReview does.
    const LoadOutcome outcome = ReadWithQuestions(dialogs, object, model);
    Ini_Dispose(object);
    if (showModel)
        showModel();
    return outcome;
}

} // namespace config
