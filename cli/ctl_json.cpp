/*
 * Builds the JSON that commands print for parameter sets and their comparisons. ConfigurationJson
 * and ComparisonJson both take a word's names from WordNames, so a word is named alike in a dump
 * and in a difference list, and JsonLine turns a finished object into one output line. No state is
 * kept between calls.
 */
#include "cli/ctl_json.h"

#include "config/parameter_file.h"
#include "config/parameter_labels.h"
#include "sensor/parameter_words.h"

#include <QJsonDocument>

namespace cli {

QByteArray JsonLine(const QJsonObject& object) {
    // Compact form has no line breaks of its own, so the added newline ends the object and a
    // reader can split the stream by lines.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QJsonArray TripleJson(const std::array<std::uint16_t, 3>& values) {
    return {values[0], values[1], values[2]};
}

// Lower-cases the file tag and drops its spaces, so a tag "CELL 0" would give "cell0". The word
// indexes the tag table directly and must be one of the stored words.
QString TeachWordJsonName(int word) {
    QString name =
        QString::fromLatin1(config::kTeachVectorTags[static_cast<std::size_t>(word)]).toLower();
    name.remove(QLatin1Char(' '));
    return name;
}

namespace {

// A word's names: its JSON name, its parameter file tag and its label.
QJsonObject WordNames(int row, int word, const QString& label) {
    // A negative row marks a word of the parameter block; ConfigurationJson passes -1 for these.
    if (row < 0) {
        const sensor::ParameterWord& names = sensor::ParameterWordAt(word);
        return {{QStringLiteral("word"), config::TableText(names.json)},
                {QStringLiteral("tag"), config::TableText(names.tag)},
                {QStringLiteral("label"), label}};
    }
    // Must stay ahead of the tag lookups below, which index kTeachVectorTags by word. Word 7, for
    // example, becomes "spare7" and gets no tag.
    if (word >= config::kStoredTeachWords) // the spare word: in no file
        return {{QStringLiteral("word"), QStringLiteral("spare%1").arg(word)},
                {QStringLiteral("label"), label}};
    return {{QStringLiteral("word"), TeachWordJsonName(word)},
            {QStringLiteral("tag"),
             QString::fromLatin1(config::kTeachVectorTags[static_cast<std::size_t>(word)])},
            {QStringLiteral("label"), label}};
}

} // namespace

QJsonObject ConfigurationJson(const config::ConfigurationModel& model) {
    QJsonArray parameters;
    for (int w = 0; w < config::kParameterWords; ++w) {
        QJsonObject entry = WordNames(-1, w, config::ParameterLabel(w));
        entry.insert(QStringLiteral("value"), model.word(w));
        parameters.append(entry);
    }
    // What a teach word is called depends on the calculation mode, so the labels of every row
    // follow the mode of this same model.
    const int mode = model.word(config::Word::CalculationMode);
    QJsonArray teach;
    for (int row = 0; row < config::kTeachRows; ++row) {
        QJsonArray words;
        for (int w = 0; w < config::kStoredTeachWords; ++w) {
            QJsonObject entry = WordNames(row, w, config::TeachWordLabel(mode, w));
            entry.insert(QStringLiteral("value"), model.teach(row, w));
            words.append(entry);
        }
        teach.append(QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("words"), words}});
    }
    return {{QStringLiteral("parameters"), parameters}, {QStringLiteral("teach"), teach}};
}

QJsonObject ComparisonJson(const std::vector<config::WordDifference>& differences,
                           const QString& firstKey, const QString& secondKey) {
    QJsonArray list;
    for (const config::WordDifference& d : differences) {
        QJsonObject entry = WordNames(d.row, d.word, d.name);
        entry.insert(QStringLiteral("index"), d.word);
        const auto side = [&entry, &d](const QString& key, bool first) {
            const qint64 value = first ? d.first : d.second;
            entry.insert(key, value);
            // Returns before the ring text: with the key "file", a value of 70000 gives "file":
            // 70000 and "fileOutOfRange": true, but no "fileText".
            if (config::OutOfWordRange(value)) {
                entry.insert(key + QStringLiteral("OutOfRange"), true);
                return;
            }
            const QString ring = config::RingText(d, first);
            if (!ring.isEmpty())
                entry.insert(key + QStringLiteral("Text"), ring);
        };
        side(firstKey, true);
        side(secondKey, false);
        if (d.row >= 0)
            entry.insert(QStringLiteral("row"), d.row);
        if (d.column > 0)
            entry.insert(QStringLiteral("column"), d.column);
        list.append(entry);
    }
    return {{QStringLiteral("equal"), differences.empty()}, {QStringLiteral("differences"), list}};
}

QString MemoryName(int memoryTarget) {
    // Any target other than Eeprom reads as "ram".
    return memoryTarget == config::Memory::Eeprom ? QStringLiteral("eeprom")
                                                  : QStringLiteral("ram");
}

} // namespace cli
