// Written form of the settings file: CR LF lines, one header per section,
// "TAG = value" items, long values as numbered 80-byte pieces, an empty line
// after every section. The file is replaced atomically.
#include "config/settings_file.h"

#include <QSaveFile>

#include <cstdio>

namespace config {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void AppendItemLine(std::string& out, std::string_view tag, std::string_view value, bool quoted) {
    out += tag;
    out += " = ";
    if (quoted) {
        out += '"';
    }
    out += value;
    if (quoted) {
        out += '"';
    }
    out += kLineEnd;
}

// Continuation tag of piece number (from 1): tag, " Line", four digits.
std::string PieceTag(std::string_view tag, std::size_t number) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%04zu", number);
    std::string pieceTag(tag);
    pieceTag += " Line";
    pieceTag += digits;
    return pieceTag;
}

void AppendItem(std::string& out, const SettingsItem& item) {
    const std::string_view value = item.value;
    if (value.size() <= kMaxPieceLength) {
        AppendItemLine(out, item.tag, value, item.quoted);
        return;
    }
    // Each piece is a line of its own and, for a string, quoted by itself.
    for (std::size_t start = 0, number = 1; start < value.size();
         start += kMaxPieceLength, ++number) {
        AppendItemLine(out, PieceTag(item.tag, number), value.substr(start, kMaxPieceLength),
                       item.quoted);
    }
}

} // namespace

std::string SettingsFile::toBytes() const {
    std::string out;
    for (const SettingsSection& section : sections_) {
        out += '[';
        out += section.name;
        out += ']';
        out += kLineEnd;
        for (const SettingsItem& item : section.items) {
            AppendItem(out, item);
        }
        out += kLineEnd;
    }
    return out;
}

int SettingsFile::writeToFile(const QString& path) const {
    // QSaveFile writes a temporary file in the target's directory and renames
    // it over the target only on a complete write; otherwise the old file stays.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return IniError::WriteFailed;
    }
    const std::string bytes = toBytes();
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return IniError::WriteFailed;
    }
    return file.commit() ? 0 : IniError::WriteFailed;
}

} // namespace config
