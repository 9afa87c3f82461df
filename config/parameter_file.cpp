#include "config/parameter_file.h"

#include <QFile>

#include <array>
#include <string>

namespace config {

namespace {

namespace Txt = ParameterFileText;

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

// One integer item into a word: its low 16 bits when readable, else the default.
bool ReadWord(const SettingsFile& object, std::string_view section, std::string_view tag,
              std::uint16_t fallback, std::uint16_t& word) {
    int value = 0;
    if (Ini_GetInt(object, section, tag, value) == 1) {
        word = static_cast<std::uint16_t>(value); // modulo 65536
        return true;
    }
    word = fallback;
    return false;
}

constexpr SettingsFileKind kParameterFileKind{Txt::DialogTitle, Txt::DefaultName,
                                              kParameterFileType, Txt::NotAParameterFile};

// Asks the header questions and reads the items; Declined when the operator
// said no to a question.
LoadOutcome ReadWithQuestions(toolkit::Dialogs& dialogs, const SettingsFile& object,
                              ConfigurationModel& model) {
    if (!AcceptFileHeader(dialogs, object, kParameterFileKind))
        return LoadOutcome::Declined;
    const ParameterFileReports reports = ReadParameterFileItems(object, model);
    if (!reports.parameters.isEmpty())
        dialogs.Message(Latin1(Txt::ReportTitle), reports.parameters);
    if (!reports.teach.isEmpty())
        dialogs.Message(Latin1(Txt::ReportTitle), reports.teach);
    return reports.clean() ? LoadOutcome::Loaded : LoadOutcome::LoadedWithDefaults;
}

} // namespace

std::string TeachVectorSectionName(int row) {
    return kTeachVectorSectionPrefix + std::to_string(row);
}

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

SettingsFile ParameterFileObject(const ConfigurationModel& model) {
    SettingsFile object = Ini_New(0);
    Ini_PutString(object, kGeneralInfoSection, kFileTypeTag, kParameterFileType);
    Ini_PutString(object, kGeneralInfoSection, kScopeVersionTag, kScopeVersion);
    WriteParameterSection(object, model.block);
    WriteTeachVectorSections(object, model.table);
    return object;
}

bool StartsWithByteOrderMark(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(3) == "\xEF\xBB\xBF";
}

bool SaveParameterFile(const QString& path, const ConfigurationModel& model, QString* reason) {
    return Ini_WriteToFile(ParameterFileObject(model), path, reason, files::NonRegular::Stream) ==
           0;
}

ParameterFileHeader CheckParameterFileHeader(const SettingsFile& object) {
    return {HeaderItemIs(object, kFileTypeTag, kParameterFileType),
            HeaderItemIs(object, kScopeVersionTag, kScopeVersion)};
}

ParameterFileReports ReadParameterFileItems(const SettingsFile& object, ConfigurationModel& model) {
    QString parameterLines;
    for (const sensor::ParameterWord& w : sensor::kParameterWordTable) {
        if (!ReadWord(object, kParameterSection, w.tag, w.fileDefault,
                      model.block[static_cast<std::size_t>(w.index)]))
            parameterLines += ReportName(w.index) + QLatin1Char('\n');
    }
    QString teachLines;
    for (int row = 0; row < kTeachRows; ++row) {
        const std::string section = TeachVectorSectionName(row);
        bool failed = false;
        for (int w = 0; w < kStoredTeachWords; ++w) {
            const std::size_t at = static_cast<std::size_t>(w);
            if (!ReadWord(object, section, kTeachVectorTags[at], kTeachDefaults[at],
                          model.table[static_cast<std::size_t>(row)][at]))
                failed = true;
        }
        if (failed)
            teachLines += QStringLiteral("TEACH VECTOR %1\n").arg(row);
    }
    ParameterFileReports reports;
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
    if (controlsToModel)
        controlsToModel();
    QString reason;
    if (SaveParameterFile(choice.path, model, &reason))
        return true;
    dialogs.Message(Latin1(Txt::Attention), FileNotWrittenText(choice.path, reason));
    return false;
}

LoadOutcome LoadParameterFileWithDialog(toolkit::Dialogs& dialogs, QString& rememberedPath,
                                        ConfigurationModel& model,
                                        const std::function<void()>& showModel) {
    const toolkit::FileChoice choice =
        AskForSettingsFile(dialogs, rememberedPath, kParameterFileKind, toolkit::FileMode::Load);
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
    const LoadOutcome outcome = ReadWithQuestions(dialogs, object, model);
    Ini_Dispose(object);
    if (showModel)
        showModel();
    return outcome;
}

} // namespace config
