/*
 * Builds the JSON objects of the commands and holds their error texts back until a command ends.
 * Results go straight to stdout through PrintJson, while CollectErrorText gathers texts that
 * FinishOutput turns into one report on stderr. The mode flag is shared by all threads but the
 * gathered text belongs to one, so FinishOutput has to run on the thread that ran the command.
 */
#include "cli/ctl_json.h"

#include "cli/ctl_output.h"
#include "config/parameter_file.h"

#include <QJsonDocument>

#include <atomic>

namespace cli {

namespace {

// Set by main and by each command's options; with --sensors every sensor's
// command on its thread sets the same value.
std::atomic<bool> gJson = false;
// The texts of the command that runs on this thread.
thread_local QString gErrorText;

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void SetJsonOutput(bool on) {
    gJson = on;
}

bool JsonOutput() {
    return gJson;
}

// Compact JSON escapes line breaks inside strings, so the newline added here is the only one and
// readers can split the output by line.
QByteArray JsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool PrintJson(const QJsonObject& object) {
    return WriteOut(JsonLine(object));
}

void CollectErrorText(const QString& text) {
    gErrorText += text;
}

int FinishOutput(int exitCode) {
    if (!gJson)
        return exitCode;
    const QString text = gErrorText.trimmed();
    // Emptied before the early return, so the next command on this thread starts without old
    // texts.
    gErrorText.clear();
    if (text.isEmpty()) // nothing went wrong, or a result such as "differs" on stdout
        return exitCode;
    // The code alone picks the key: a comparison that exits with 1 and also collected a warning
    // reports it as "error".
    const QJsonObject report{
        {exitCode != 0 ? QStringLiteral("error") : QStringLiteral("warning"), text},
        {QStringLiteral("exit"), exitCode}};
    // Written directly, because PrintErr would collect the text again in JSON mode.
    WriteErr(JsonLine(report));
    return exitCode;
}

QJsonArray TripleJson(const std::array<std::uint16_t, 3>& values) {
    return {values[0], values[1], values[2]};
}

QJsonObject ConfigurationJson(const config::ConfigurationModel& model) {
    QJsonObject parameters;
    for (int w = 0; w < config::kParameterWords; ++w)
        parameters.insert(Latin1(config::kParameterNames[static_cast<std::size_t>(w)]),
                          model.word(w));
    QJsonArray teach;
    for (int row = 0; row < config::kTeachRows; ++row) {
        QJsonObject vector;
        for (int w = 0; w < config::kStoredTeachWords; ++w)
            vector.insert(
                QString::fromLatin1(config::kTeachVectorTags[static_cast<std::size_t>(w)]),
                model.teach(row, w));
        teach.append(vector);
    }
    return {{QStringLiteral("parameters"), parameters}, {QStringLiteral("teach"), teach}};
}

QJsonObject ComparisonJson(const std::vector<config::WordDifference>& differences,
                           const QString& firstKey, const QString& secondKey) {
    QJsonArray list;
    for (const config::WordDifference& d : differences) {
        QJsonObject entry{{QStringLiteral("name"), d.name},
                          {QStringLiteral("word"), d.word},
                          {firstKey, d.first},
                          {secondKey, d.second}};
        // Row 0 is a real vector, so only a negative row means none; column 0 means no column.
        if (d.row >= 0)
            entry.insert(QStringLiteral("row"), d.row);
        if (d.column > 0)
            entry.insert(QStringLiteral("column"), d.column);
        list.append(entry);
    }
    return {{QStringLiteral("equal"), differences.empty()}, {QStringLiteral("differences"), list}};
}

QString MemoryName(int memoryTarget) {
    return memoryTarget == config::Memory::Eeprom ? QStringLiteral("eeprom")
                                                  : QStringLiteral("ram");
}

} // namespace cli
