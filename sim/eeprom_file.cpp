/*
 * Keeps the simulated sensor's memory in a text file and reads it back. Formatting writes one
 * keyed line per item; parsing starts from the factory contents and overlays each line that is
 * valid as a whole, so a damaged line costs only its own item. Loading creates a missing file from
 * the factory contents through the same save path.
 */
#include "sim/eeprom_file.h"

#include <QFile>
#include <QSaveFile>

#include <span>

namespace sim {
namespace {

// Parsing does not look for this line; it matches no key and is passed over like any unknown line.
constexpr const char* kMagic = "kalvoro3-sim eeprom 1";

void PutLine(QByteArray& out, const char* key, std::span<const std::uint16_t> words) {
    out += key;
    for (const auto word : words)
        out += ' ' + QByteArray::number(word);
    out += '\n';
}

// Takes a line whole or not at all. The count must be exact, with one field more for the key:
// three factors need four fields, so "factors 100 100" changes nothing.
void TakeWords(const QList<QByteArray>& fields, std::span<std::uint16_t> words) {
    if (fields.size() != static_cast<qsizetype>(words.size()) + 1)
        return;
    // Collected apart first, so a bad word in the middle cannot leave the item half overwritten.
    std::vector<std::uint16_t> parsed;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        bool ok = false;
        const uint value = fields[i].toUInt(&ok);
        // 65536 parses as a uint but does not fit a word, so it is refused here, as are negative
        // numbers and text.
        if (!ok || value > 0xFFFF)
            return;
        parsed.push_back(static_cast<std::uint16_t>(value));
    }
    std::copy(parsed.begin(), parsed.end(), words.begin());
}

} // namespace

QByteArray FormatEeprom(const SensorMemory& memory) {
    QByteArray out = QByteArray(kMagic) + '\n';
    PutLine(out, "set0.block", memory.sets[0].block);
    PutLine(out, "set0.table", memory.sets[0].table);
    PutLine(out, "set1.block", memory.sets[1].block);
    PutLine(out, "set1.table", memory.sets[1].table);
    PutLine(out, "factors", memory.factors);
    PutLine(out, "offsets", memory.offsets);
    return out;
}

SensorMemory ParseEeprom(const QByteArray& text) {
    SensorMemory memory = FactoryMemory();
    for (const QByteArray& line : text.split('\n')) {
        // simplified() trims the ends, including a carriage return, and reduces runs of blanks to
        // one, so stray spacing does not upset the field count. An empty line still yields one
        // empty field, which keeps front() valid. If a key occurs twice, the later valid line
        // wins.
        const QList<QByteArray> fields = line.simplified().split(' ');
        const QByteArray& key = fields.front();
        if (key == "set0.block")
            TakeWords(fields, memory.sets[0].block);
        else if (key == "set0.table")
            TakeWords(fields, memory.sets[0].table);
        else if (key == "set1.block")
            TakeWords(fields, memory.sets[1].block);
        else if (key == "set1.table")
            TakeWords(fields, memory.sets[1].table);
        else if (key == "factors")
            TakeWords(fields, memory.factors);
        else if (key == "offsets")
            TakeWords(fields, memory.offsets);
    }
    return memory;
}

bool SaveEeprom(const QString& path, const SensorMemory& memory, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure on
    // the way leaves the previous image in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(FormatEeprom(memory)) < 0 ||
        !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool LoadOrCreateEeprom(const QString& path, SensorMemory& memory, QString* error) {
    QFile file(path);
    if (!file.exists()) {
        // Set before saving, so the caller holds factory contents even when the file cannot be
        // created.
        memory = FactoryMemory();
        return SaveEeprom(path, memory, error);
    }
    // An existing file that cannot be opened also returns false, and memory then stays as the
    // caller passed it.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    memory = ParseEeprom(file.readAll());
    return true;
}

} // namespace sim
