/*
 * Turns change entries into JSON objects and back, and appends them to or reads them from a log
 * with one object a line. Writing and reading are mirror images: the keys and the defaults for
 * left-out keys must agree on both sides, or old entries read back differently. The reader judges
 * each line by itself, so a damaged line costs only that entry.
 */
#include "history/change_log.h"

#include "files/whole_lines.h"

#include "publish/json_schema.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace history {

namespace {

QJsonObject ChangeJson(const config::WordDifference& d) {
    QJsonObject change{{QStringLiteral("word"), config::DifferencePlace(d)},
                       {QStringLiteral("index"), d.word},
                       {QStringLiteral("old"), d.first},
                       {QStringLiteral("new"), d.second}};
    // A row below 0 and a column of 0 mean "none" and are left out; the reader's defaults of -1
    // and 0 bring them back.
    if (d.row >= 0)
        change.insert(QStringLiteral("row"), d.row);
    if (d.column > 0)
        change.insert(QStringLiteral("column"), d.column);
    return change;
}

config::WordDifference ChangeFromJson(const QJsonObject& o) {
    config::WordDifference d;
    d.row = o.value(QStringLiteral("row")).toInt(-1);
    d.word = o.value(QStringLiteral("index")).toInt();
    d.column = o.value(QStringLiteral("column")).toInt();
    // The place as written; the name is its last part ("row 3 column 3 CTO").
    const QString place = o.value(QStringLiteral("word")).toString();
    // Counts the parts between spaces from 0: "row 3 column 3 CTO" has its name at part 4, "row 3
    // CTO" at part 2. Taking everything up to the last part keeps a name that itself holds spaces.
    // Without a row the whole place is the name.
    d.name = d.row < 0 ? place : place.section(QLatin1Char(' '), d.column > 0 ? 4 : 2, -1);
    d.first = static_cast<std::uint16_t>(o.value(QStringLiteral("old")).toInt());
    d.second = static_cast<std::uint16_t>(o.value(QStringLiteral("new")).toInt());
    return d;
}

} // namespace

QJsonObject ChangeEntryJson(const ChangeEntry& e) {
    QJsonArray changes;
    for (const config::WordDifference& d : e.changes)
        changes.append(ChangeJson(d));
    // Milliseconds are kept because entries are later sorted by this time. The schema key is
    // written for other readers of the log; ChangeEntryFromJson does not look at it.
    return {{QStringLiteral("time"), e.time.toUTC().toString(Qt::ISODateWithMs)},
            {QStringLiteral("user"), e.user},
            {QStringLiteral("host"), e.host},
            {QStringLiteral("program"), e.program},
            {QStringLiteral("sensor"), e.sensor},
            {QStringLiteral("firmware"), e.firmware},
            {QStringLiteral("connection"), e.connection},
            {QStringLiteral("memory"), e.memory},
            {QStringLiteral("set"), e.set},
            {QStringLiteral("kept"), e.kept},
            {QStringLiteral("changes"), changes},
            {QStringLiteral("result"), e.result},
            {QStringLiteral("detail"), e.detail},
            {QStringLiteral("reason"), e.reason},
            {publish::kJsonSchemaKey, publish::kJsonSchema}};
}

ChangeEntry ChangeEntryFromJson(const QJsonObject& o) {
    ChangeEntry e;
    e.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    e.user = o.value(QStringLiteral("user")).toString();
    e.host = o.value(QStringLiteral("host")).toString();
    e.program = o.value(QStringLiteral("program")).toString();
    e.sensor = o.value(QStringLiteral("sensor")).toString();
    e.firmware = o.value(QStringLiteral("firmware")).toString();
    e.connection = o.value(QStringLiteral("connection")).toString();
    e.memory = o.value(QStringLiteral("memory")).toString();
    e.set = o.value(QStringLiteral("set")).toInt();
    e.kept = o.value(QStringLiteral("kept")).toString();
    for (const QJsonValue& change : o.value(QStringLiteral("changes")).toArray())
        e.changes.push_back(ChangeFromJson(change.toObject()));
    e.result = o.value(QStringLiteral("result")).toString();
    e.detail = o.value(QStringLiteral("detail")).toString();
    e.reason = o.value(QStringLiteral("reason")).toString();
    return e;
}

QString AppendChangeEntry(const QString& logPath, const ChangeEntry& entry) {
    // Compact JSON holds no line break, and one inside a text is escaped, so an entry with a
    // reason of several lines still takes one line.
    return files::AppendWholeLines(
        logPath, QJsonDocument(ChangeEntryJson(entry)).toJson(QJsonDocument::Compact) + '\n', "\n");
}

std::vector<ChangeEntry> ReadChangeLog(const QString& logPath) {
    std::vector<ChangeEntry> entries;
    QFile file(logPath);
    // A log that cannot be opened reads as empty, which is the normal case for a sensor not yet
    // written to; the caller cannot tell the two apart.
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject())
            continue;
        ChangeEntry entry = ChangeEntryFromJson(document.object());
        // A line may be a good JSON object and still no entry. The time decides, since other
        // missing keys just become empty texts or 0.
        if (entry.time.isValid())
            entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace history
