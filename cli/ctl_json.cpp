#include "cli/ctl_json.h"

#include "config/parameter_file.h"

#include <QJsonDocument>
#include <cstdio>

namespace cli {

namespace {

// Set once by main before the command runs; read by every output path.
bool gJson = false;
QString gErrorText;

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

QByteArray JsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool PrintJson(const QJsonObject& object) {
    const QByteArray line = JsonLine(object);
    const bool written = std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()),
                                     stdout) == static_cast<std::size_t>(line.size());
    return std::fflush(stdout) == 0 && written;
}

void CollectErrorText(const QString& text) {
    gErrorText += text;
}

int FinishOutput(int exitCode) {
    if (!gJson)
        return exitCode;
    const QString text = gErrorText.trimmed();
    gErrorText.clear();
    if (text.isEmpty()) // nothing went wrong, or a result such as "differs" on stdout
        return exitCode;
    const QJsonObject report{
        {exitCode != 0 ? QStringLiteral("error") : QStringLiteral("warning"), text},
        {QStringLiteral("exit"), exitCode}};
    const QByteArray line = JsonLine(report);
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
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
