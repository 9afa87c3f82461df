#include "cli/ctl_json.h"

#include "config/parameter_file.h"

#include <QJsonDocument>

namespace cli {

namespace {

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QByteArray JsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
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
